// kestralune-capture: the show rendered frame-exactly to a video, PNG stills or a WAV, or
// measured section by section. See --help.
#include <cstdio>
#include <cstdlib>

#include "capture_options.h"
#include "capture_run.h"
#include "stop_signal.h"
#include "platform/headless_gl.h"

int main(int argc, char** argv) {
  CaptureOptions options;
  std::string error;
  if (!ParseCaptureOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "kestralune-capture: %s\n%sTry 'kestralune-capture --help' for the options.\n",
                 error.c_str(), CaptureUsage());
    return 2;
  }
  if (options.help) {
    std::fputs(CaptureHelp().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("kestralune-capture %s\n", KESTRALUNE_VERSION);
    return 0;
  }
  // Ctrl-C and SIGTERM stop the capture between two frames with its files closed whole.
  CaptureStopInstall();
  // Headless: the platform's headless video driver, and no sound device (the sound is
  // rendered here).
  HeadlessEnvironment();
  return RunCapture(options);
}
