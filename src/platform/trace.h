// One trace switch for the whole program: with KESTRALUNE_TRACE set in the environment, each
// layer says on standard error, one line at a time, what it did that nobody can see (the frame
// size chosen, the pacing, the music pausing, the sound output lost and found, what the web GL
// layer ignores). Without it nothing is printed. The end-to-end tests read these lines.
#pragma once

// True when KESTRALUNE_TRACE is set (read at each call: tests switch it on and off).
bool TraceOn();
// With the trace on, prints the formatted text and a newline on standard error.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
