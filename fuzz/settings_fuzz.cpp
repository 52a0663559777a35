// Fuzz target: the settings file reader. The input is settings.ini, read from a scratch
// $XDG_CONFIG_HOME; the launcher's seven values are looked up. Check: writing the values read
// and reading them back gives the same names and values in the same order (the reader keeps
// only what the writer can reproduce).
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/settings_file.h"

namespace {

// Inputs up to this size are written back and read again; a longer file could end past the
// 64 KiB the reader takes once rewritten.
constexpr size_t kRoundTripMaxSize = 60000;

const char* const kValueNames[7] = {"xpos", "ypos", "output", "driver", "mixer", "mulaw", "outputrate"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string scratch = FuzzEnterScratchDir();
  setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
  mkdir((scratch + "/kestralune").c_str(), 0755);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = SettingsFilePath();
  FuzzCheck(FuzzWriteFile(path.c_str(), data, size), "cannot write the settings file");
  SettingsFile file;
  FuzzCheck(SettingsFileRead(&file), "an existing settings file is read");
  for (const char* name : kValueNames) {
    int32_t value = -1;
    SettingsFileValue(file, name, &value);
  }
  if (size <= kRoundTripMaxSize) {
    FuzzCheck(SettingsFileWrite(file.values), "the values read are written");
    SettingsFile again;
    FuzzCheck(SettingsFileRead(&again), "a written settings file is read");
    FuzzCheck(again.values == file.values, "the values written are read back unchanged");
  }
  return 0;
}
