// The web build's page: its parameters and what it may ask of the running show. Nothing here
// on the desktop.
#pragma once

#ifdef __EMSCRIPTEN__
// Reads the page's parameters before the launcher opens: `from=song:order:row` makes "Run DEMO"
// start the show there (brought forward unseen, as the capture tool's --from does) and hands
// the first frame drawn to the page (Module.kestraluneFrame). A list of ascending positions,
// separated by commas, starts at the last; on the way the first frame at each of the others is
// drawn and handed over too (Module.kestraluneFrames keeps them all, in order).
void WebPageSetUp();
#endif
