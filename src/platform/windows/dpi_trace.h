// What the trace says of the display's scaling on Windows (kept apart from the GL files, which
// cannot see windows.h beside the program's own names).
#pragma once

// Traces the system's DPI and the DPI awareness the process draws with.
void TraceDpiAwareness();
