// The page a browser build runs in: its parameters and what it may ask of the running show.
// On the desktop there is no page (platform/host.h): its parameters are empty and nothing here
// changes the run.
#pragma once

// Reads the page's parameters before the launcher opens: `from=song:order:row` makes "Run DEMO"
// start the show there (brought forward unseen, as the capture tool's --from does) and hands
// the first frame drawn to the page (Module.kestraluneFrame). A list of ascending positions,
// separated by commas, starts at the last; on the way the first frame at each of the others is
// drawn and handed over too (Module.kestraluneFrames keeps them all, in order). Also gives the
// page its view of the show's status.
void WebPageSetUp();
