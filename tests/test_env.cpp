// Every test program runs headless: offscreen video and the dummy audio driver, unless the
// caller's environment already chose others.
#include "test_env.h"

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

void TestEnvSet(const char* name, const char* value) { setenv(name, value, 1); }

void TestEnvClear(const char* name) { unsetenv(name); }
