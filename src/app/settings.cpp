// Loading and saving the launcher's seven values; the music library's error texts.
#include "app/settings.h"

#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "platform/dialog.h"
#include "platform/settings_file.h"
#include "platform/window.h"

// Holds the launcher's values; it starts from the struct's member defaults and is refilled by
// SettingsLoad or SettingsReset.
LauncherSettings settings;

namespace {
// The value names, in the order they are read and written.
const char* const kValueNames[7] = {"xpos", "ypos", "output", "driver", "mixer", "mulaw", "outputrate"};

// Maps index i, which must be 0 to 6, to the field saved under kValueNames[i], so the two lists
// must stay in the same order.
int32_t* ValueSlots(int i) {
  int32_t* slots[7] = {&settings.xpos,  &settings.ypos,  &settings.output,    &settings.driver,
                       &settings.mixer, &settings.mulaw, &settings.outputrate};
  return slots[i];
}
}  // namespace

void SettingsReset() { settings = LauncherSettings{}; }

// The defaults are written before the file is read, so they stand when it cannot be read; xpos and
// ypos are not touched here and keep their earlier values in that case.
void SettingsLoad() {
  settings.output = 2;
  settings.driver = 0;
  settings.mixer = 0;
  settings.outputrate = 44100;
  settings.mulaw = 0;
  SettingsFile file;
  if (!SettingsFileRead(&file)) return;
  for (int i = 0; i < 7; ++i) SettingsFileValue(file, kValueNames[i], ValueSlots(i));
  // Corrections after reading: an output of 0 becomes 2, and a rate below 4000 becomes 44100, so
  // 3999 is replaced but 4000 is kept.
  if (settings.output == 0) settings.output = 2;
  if (settings.outputrate < 4000) settings.outputrate = 44100;
}

// Each axis is checked on its own, and a value equal to the size is kept. With w = 1920, an xpos
// of -5 or 2000 becomes 1920 / 2 - 320 = 640.
void PositionCheck(int32_t* xpos, int32_t* ypos, int32_t w, int32_t h) {
  if (*xpos > w || *xpos < 0) *xpos = w / 2 - 320;
  if (*ypos > h || *ypos < 0) *ypos = h / 2 - 140;
}

void SettingsSave() {
  // The position comes from the launcher's dialog only while it has one; otherwise the loaded
  // values are corrected and saved as they are.
  if (Dialog* dialog = WindowGetDialog(app.launcherWindow)) dialog->WindowPosition(&settings.xpos, &settings.ypos);
  int32_t w = 0, h = 0;
  DesktopSize(&w, &h);
  PositionCheck(&settings.xpos, &settings.ypos, w, h);
  std::vector<std::pair<std::string, int32_t>> values;
  // The pairs go out in kValueNames order, each name with its field's current value.
  for (int i = 0; i < 7; ++i) values.emplace_back(kValueNames[i], *ValueSlots(i));
  SettingsFileWrite(values);
}

const char* ErrorText(int code) {
  static const char* const kTexts[20] = {
      "No errors",
      "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
      "This command failed because FSOUND_Init was not called",
      "Error initializing output device.",
      "The output device is already in use and cannot be reused.",
      "Playing the sound failed.",
      "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
      "Error setting cooperative level for hardware.",
      "Error creating hardware sound buffer.",
      "File not found",
      "Unknown file format",
      "Error loading file",
      "Not enough memory ",
      "The version number of this file format is not supported",
      "Incorrect mixer selected",
      "An invalid parameter was passed to this function",
      "Tried to use an EAX command on a non EAX enabled channel or output.",
      "Tried to use an advanced EAX2 command on a non EAX2 enabled channel or output.",
      "Failed to allocate a new channel",
      "Recording not supported on this device",
  };
  // Codes 0 to 19 index the table; any other code, negative ones included, gets the fallback text.
  if (code < 0 || code >= 20) return "Unknown error";
  return kTexts[code];
}
