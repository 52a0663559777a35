// Every test program runs headless: offscreen video and the dummy audio driver, unless the
// caller's environment already chose others.
#include <cstdlib>

namespace {
struct HeadlessEnvironment {
  HeadlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
};
const HeadlessEnvironment headlessEnvironment;
}  // namespace
