// Stopping a capture early: SIGINT (Ctrl-C) and SIGTERM (kill, timeout) only note that a stop
// was asked for; the capture looks between frames, stops there and closes what it has written
// as whole files. A second signal of the same kind ends the process at once.
#pragma once

// Installs the handlers. NOTE: call it before SDL starts: SDL installs handlers of its own for
// these signals (posting a quit event the capture never reads) only where none is installed.
void CaptureStopInstall();
// The signal that asked for the stop (SIGINT or SIGTERM), or 0 while none has come.
int CaptureStopRequested();
// The name of a stop signal: "SIGINT", "SIGTERM".
const char* CaptureStopName(int signal);
