// kestralune-capture: the show rendered frame-exactly to a video, PNG stills or a WAV, or
// measured section by section. See --help.
#include <cstdio>
#include <cstdlib>

#include "capture_options.h"
#include "capture_run.h"
#include "platform/headless_gl.h"

int main(int argc, char** argv) {
  CaptureOptions options;
  std::string error;
  if (!ParseCaptureOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "kestralune-capture: %s\nTry 'kestralune-capture --help'.\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(CaptureHelp().c_str(), stdout);
    return 0;
  }
  // Headless: the platform's headless video driver, and no sound device (the sound is
  // rendered here).
  HeadlessEnvironment();
  return RunCapture(options);
}
