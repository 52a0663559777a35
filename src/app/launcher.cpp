// The launcher's logic. It talks to its window only through the Dialog interface, so the
// same code runs on the ImGui view and on the tests' fake dialog.
#include "app/launcher.h"

#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/settings.h"
#include "demo/demo_state.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/host.h"
#include "platform/sound.h"
#include "platform/window.h"

// The output list shows these names in this order, and kOutputTypes holds the setting for each row
// at the same index. Picking row 0 stores 2 in settings.output, and LauncherOpen selects the row
// whose type equals the saved setting.
const char* const kOutputNames[3] = {"Direct Sound", "Windows Multimedia WaveOut", "A3D"};
const int32_t kOutputTypes[3] = {2, 1, 3};
// The mixer list rows line up with kMixerTypes by index. For example, picking row 4 stores
// kMixerTypes[4] = 5 in settings.mixer.
const char* const kMixerNames[8] = {
    "Autodetect",
    "No Interpolation - Standard Blend Mode",
    "No Interpolation - Pentium Optimized MMX",
    "No Interpolation - PPro/P2/P3 Optimized MMX",
    "Interpolation - FPU ",
    "Interpolation - Pentium Optimized MMX",
    "Interpolation - PPro/P2/P3 Optimized MMX",
    "Interpolation - FPU w/Volume Ramping ",
};
const int32_t kMixerTypes[8] = {4, 1, 2, 3, 5, 6, 7, 8};

namespace {

// LauncherOpen starts this timer, and the close sequence from WM_CLOSE kills it.
constexpr uintptr_t kLauncherTimerId = 1;
// Row i shows (i + 3) * 10, and LauncherCommand depends on that to turn a row into a frame period.
// Row 3 ("60") gives 1000 / 60 = 16 ms, and row 0 gives 33 ms, with integer division.
const char* const kFrameRates[8] = {"30", "40", "50", "60", "70", "80", "90", "100"};
// LauncherCommand looks up kRates at id - IDC_RATE_44K. So these four control ids must be
// consecutive and in this order.
const int kRateButtons[4] = {IDC_RATE_44K, IDC_RATE_22K, IDC_RATE_11K, IDC_RATE_8K};
const int32_t kRates[4] = {44100, 22050, 11025, 8000};

// The display list: the four classic modes, then the screen's own size ("Desktop", the
// sharpest) and two widescreen sizes. In full screen the frame is drawn at the entry's size
// and scaled to the screen; a window opens at that client size.
struct DisplayModeEntry {
  int16_t width, height, bits;  // 0 x 0: the screen's own pixel size
};
// LauncherOpen copies this table into app.displayModes, so a row of the display list and
// app.displayModeIndex refer to the same entry.
constexpr DisplayModeEntry kDisplayModeEntries[kDisplayModeCount] = {
    {640, 480, 16},  {640, 480, 32}, {800, 600, 16}, {800, 600, 32},
    {0, 0, 32},      {1280, 720, 32}, {1920, 1080, 32},
};

void ShowSoundError(Window* owner) {
  MessageBoxShow(owner, ErrorText(FSOUND_GetError()), "FSOUND", MB_ICONERROR | MB_SYSTEMMODAL);
}

// Sets output, driver, mixer and owner, in the order the library expects before an init.
void SoundConfigure(Window* owner) {
  FSOUND_SetOutput(settings.output);
  FSOUND_SetDriver(settings.driver);
  FSOUND_SetMixer(settings.mixer);
  FSOUND_SetHWND(owner);
}

// A driver without a name is added as an empty row, so row i still stands for driver i.
void DriverListFill(Dialog* d) {
  for (int i = 0; i < FSOUND_GetNumDrivers(); ++i) {
    const char* name = FSOUND_GetDriverName(i);
    d->ListAdd(IDC_DRIVER_LIST, name ? name : "");
  }
}

int DriverListCount() { return FSOUND_GetNumDrivers(); }

// This runs on WM_INITDIALOG. If sound init fails, it sends WM_CLOSE, which runs the whole close
// sequence and saves the settings, and it still returns 1. If the timer fails, it returns 0 with
// the library already running.
intptr_t LauncherOpen(Window* window, Dialog* d) {
  d->Focus();
  FSOUND_SetBufferSize(500);
  // The fixed output is reset before SoundConfigure, so the first init already uses the defaults.
  if (HostSoundOutputFixed()) {
    // The host's own output (a browser's): the output type and the device mean nothing there.
    // They keep their defaults, shown but disabled (see below).
    settings.output = LauncherSettings{}.output;
    settings.driver = LauncherSettings{}.driver;
  }
  SoundConfigure(window);
  if (!FSOUND_Init(settings.outputrate, 64, 0)) {
    ShowSoundError(window);
    WindowSend(window, WM_CLOSE);
    return 1;
  }
  if (!TimerSet(window, kLauncherTimerId, 30)) {
    MessageBoxShow(nullptr, "Too many timers in use", "Error", MB_ICONERROR | MB_SYSTEMMODAL);
    return 0;
  }
  d->CheckSet(IDC_FULLSCREEN, true);
  d->CheckSet(IDC_LIMIT_FPS, false);

  for (const char* rate : kFrameRates) d->ListAdd(IDC_FRAME_RATE_LIST, rate);
  // The default is row 3, "60". The list stays disabled until the frame-rate limit box is ticked.
  d->ListSelect(IDC_FRAME_RATE_LIST, 3);
  d->ControlEnable(IDC_FRAME_RATE_LIST, false);

  for (int i = 0; i < kDisplayModeCount; ++i) {
    const DisplayModeEntry& entry = kDisplayModeEntries[i];
    DisplayMode& m = app.displayModes[i];
    m.width = entry.width;
    m.height = entry.height;
    m.bits = entry.bits;
    // The label is cut to fit the 24-byte field. The longest one, "1920 x 1080 x 32", is 16
    // characters, so none are cut today.
    char label[32];
    if (entry.width == 0) {
      std::snprintf(label, sizeof label, "Desktop");
    } else {
      std::snprintf(label, sizeof label, "%d x %d x %d", m.width, m.height, m.bits);
    }
    size_t length = std::strlen(label) < sizeof m.label ? std::strlen(label) : sizeof m.label - 1;
    std::memcpy(m.label, label, length);
    m.label[length] = '\0';
    d->ListAdd(IDC_DISPLAY_MODE_LIST, m.label);
  }
  d->ListSelect(IDC_DISPLAY_MODE_LIST, 0);

  for (int i = 0; i < 3; ++i) d->ListAdd(IDC_OUTPUT_LIST, kOutputNames[i]);
  // If the saved output or mixer matches no entry, that list is left with no selection.
  for (int i = 0; i < 3; ++i)
    if (kOutputTypes[i] == settings.output) d->ListSelect(IDC_OUTPUT_LIST, i);

  for (int i = 0; i < 8; ++i) d->ListAdd(IDC_MIXER_LIST, kMixerNames[i]);
  for (int i = 0; i < 8; ++i)
    if (kMixerTypes[i] == settings.mixer) d->ListSelect(IDC_MIXER_LIST, i);

  DriverListFill(d);
  // The saved driver is selected only when there is at least one driver.
  if (DriverListCount() > 0) d->ListSelect(IDC_DRIVER_LIST, settings.driver);
  if (HostSoundOutputFixed()) {
    d->ControlEnable(IDC_OUTPUT_LIST, false);
    d->ControlEnable(IDC_DRIVER_LIST, false);
  }

  // A saved rate that is none of the four falls back to the 44.1 kHz button.
  int rateButton = IDC_RATE_44K;
  for (int i = 0; i < 4; ++i)
    if (kRates[i] == settings.outputrate) rateButton = kRateButtons[i];
  d->CheckSet(rateButton, true);
  return 1;
}

// Closing and reinitialising first makes the test play with the choices currently made in the
// dialog. The modal box keeps the module playing until the viewer dismisses it. An init failure
// closes the whole launcher.
void TestSound(Window* window) {
  FSOUND_Close();
  SoundConfigure(window);
  if (!FSOUND_Init(settings.outputrate, 64, 0)) {
    ShowSoundError(window);
    WindowSend(window, WM_CLOSE);
    return;
  }
  FMUSIC_SetMasterVolume(show.songHandles[0], 150);
  if (!FMUSIC_PlaySong(show.songHandles[0])) {
    MessageBoxShow(window, "Can't play music!", "TEST SOUND", MB_ICONINFORMATION | MB_SYSTEMMODAL);
    return;
  }
  MessageBoxShow(window, "Playing module...", "TEST SOUND", MB_ICONINFORMATION | MB_SYSTEMMODAL);
  FMUSIC_StopSong(show.songHandles[0]);
}

// The close sequence; "Exit" runs it without killing the timer.
intptr_t LauncherCloseSequence(Window* window, Dialog* d, bool killTimer) {
  if (killTimer) TimerKill(window, kLauncherTimerId);
  SettingsSave();
  // Each slot is set to null after it is freed, so running the close sequence again skips it.
  for (MusicModule*& song : show.songHandles) {
    if (!song) continue;
    FMUSIC_StopSong(song);
    FMUSIC_FreeSong(song);
    song = nullptr;  // NOTE: a second close sequence must not free the module again
  }
  FSOUND_Close();
  d->End(0);
  MessagePostQuit(0);
  return 1;
}

// The library is closed and reconfigured but not reinitialised here; the next TestSound or the
// show's own start does that. The driver list is refilled for the new output and row 0 is
// selected.
void OutputChanged(Window* window, Dialog* d) {
  int index = d->ListSelection(IDC_OUTPUT_LIST);
  if (index >= 0 && index < 3) settings.output = kOutputTypes[index];
  FSOUND_Close();
  SoundConfigure(window);
  d->ListReset(IDC_DRIVER_LIST);
  DriverListFill(d);
  d->ListSelect(IDC_DRIVER_LIST, 0);
  d->ControlRepaint(IDC_DRIVER_LIST);
}

void MixerChanged(Dialog* d) {
  // mulaw is cleared on any selection change, even when the row index is out of range and the
  // mixer is kept.
  settings.mulaw = 0;
  int index = d->ListSelection(IDC_MIXER_LIST);
  if (index < 0 || index >= 8) return;
  settings.mixer = kMixerTypes[index];
  FSOUND_SetMixer(settings.mixer);
}

// Buttons are handled whatever the notification code is. List ids get through to the second switch
// only on CBN_SELCHANGE.
intptr_t LauncherCommand(Window* window, Dialog* d, int id, int code) {
  switch (id) {
    case IDC_RATE_44K:
    case IDC_RATE_22K:
    case IDC_RATE_11K:
    case IDC_RATE_8K: settings.outputrate = kRates[id - IDC_RATE_44K]; return 0;
    // This toggles rather than reading the box. It stays in step only because AppState starts at 1
    // and LauncherOpen ticks the box.
    case IDC_FULLSCREEN: app.fullscreen = !app.fullscreen; return 0;
    case IDC_LIMIT_FPS:
      app.limitFps = !app.limitFps;
      if (app.limitFps) d->ControlEnable(IDC_FRAME_RATE_LIST, true);
      return 0;
    case IDC_TEST_SOUND: TestSound(window); return 0;
    case IDC_RUN_DEMO:
      app.runDemo = 1;
      // Ending with 1 and setting runDemo lets the caller tell "Run DEMO" apart from "Exit", which
      // ends with 0.
      d->End(1);
      MessagePostQuit(0);
      return 1;
    case IDC_EXIT: return LauncherCloseSequence(window, d, false);
    default: break;
  }
  if (code != CBN_SELCHANGE) return 0;
  switch (id) {
    case IDC_FRAME_RATE_LIST: show.frameMs = 1000 / ((d->ListSelection(id) + 3) * 10); return 0;
    case IDC_DISPLAY_MODE_LIST: app.displayModeIndex = static_cast<int8_t>(d->ListSelection(id)); return 0;
    case IDC_DRIVER_LIST: settings.driver = static_cast<int8_t>(d->ListSelection(id)); return 0;
    case IDC_MIXER_LIST: MixerChanged(d); return 0;
    case IDC_OUTPUT_LIST: OutputChanged(window, d); return 0;
    default: return 0;
  }
}

}  // namespace

// Messages that arrive before a Dialog is attached to the window are ignored and return 0.
intptr_t LauncherProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  (void)lParam;
  Dialog* d = WindowGetDialog(window);
  if (!d) return 0;
  switch (message) {
    case WM_INITDIALOG: return LauncherOpen(window, d);
    case WM_COMMAND: return LauncherCommand(window, d, LowWord(wParam), HighWord(wParam));
    case WM_CLOSE: return LauncherCloseSequence(window, d, true);
    default: return 0;
  }
}
