// The capture's SIGINT and SIGTERM handlers: the first of either is noted for the capture loop.
#include "stop_signal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void NoteStop(int signal) {
  if (stopSignal == 0) stopSignal = signal;
}

}  // namespace

void CaptureStopInstall() {
  struct sigaction action = {};
  action.sa_handler = NoteStop;
  sigemptyset(&action.sa_mask);
  // NOTE: SA_RESTART keeps reads and writes of files and pipes going; SA_RESETHAND makes a
  // second Ctrl-C, while the capture finishes its files, end the process at once.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int CaptureStopRequested() { return stopSignal; }

const char* CaptureStopName(int signal) {
  return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}
