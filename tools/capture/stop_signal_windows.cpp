// The capture's Ctrl-C handling on Windows: the C runtime turns Ctrl-C into SIGINT; the first
// SIGINT or SIGTERM is noted for the capture loop.
#include "stop_signal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void NoteStop(int signal) {
  if (stopSignal == 0) stopSignal = signal;
  // NOTE: the runtime resets the handler before calling it, as SA_RESETHAND does on POSIX: a
  // second Ctrl-C, while the capture finishes its files, ends the process at once.
}

}  // namespace

void CaptureStopInstall() {
  std::signal(SIGINT, NoteStop);
  std::signal(SIGTERM, NoteStop);
}

int CaptureStopRequested() { return stopSignal; }

const char* CaptureStopName(int signal) {
  return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}
