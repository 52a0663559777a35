// Every Windows test program runs without a sound device (Wine on a machine with no sound
// server has none), unless the caller's environment chose a driver. GL needs a display: the
// tests run on Xvfb, in hidden windows of SDL's windows driver.
#include "../test_env.h"

#include <cstdlib>

namespace {
struct SilentEnvironment {
  SilentEnvironment() {
    if (!std::getenv("SDL_AUDIODRIVER")) _putenv_s("SDL_AUDIODRIVER", "dummy");
  }
};
const SilentEnvironment silentEnvironment;
}  // namespace

// NOTE: an empty value removes the variable, as Windows' runtime does.
void TestEnvSet(const char* name, const char* value) { _putenv_s(name, value); }

void TestEnvClear(const char* name) { _putenv_s(name, ""); }
