// The launcher's logic against a fake dialog: opening on a first start and with stored
// values, every command, the test sound, "Run DEMO", "Exit", closing and the failure paths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/launcher.h"
#include "app/settings.h"
#include "demo/demo_state.h"
#include "fake_dialog.h"
#include "platform/dialog_template.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector, which
// LoadFirstSong turns into a failed assertion.
std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets its own temporary directory as XDG_CONFIG_HOME, so a settings file written by one
// test is never read by another, and SettingsSaved can check for it by path.
class LauncherTest : public ::testing::Test {
 protected:
  std::string dir;
  Window* window = nullptr;
  FakeDialog dialog;

  // The launcher window is made with LauncherProc and bound to the fake dialog, so every
  // WindowSend below runs the real launcher logic against recorded controls; sound output is
  // silent throughout.
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, not a string
    // literal.
    char pattern[] = "/tmp/kestralune-launcher-XXXXXX";
    dir = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    SettingsReset();
    AppStateReset();
    ShowStateReset();
    boxRecorder = BoxRecorder{};
    MessageBoxSetHandler(RecordBox);
    SoundSetOutputMode(SoundOutputSilent);
    window = WindowCreate(LauncherProc);
    WindowSetDialog(window, &dialog);
    app.launcherWindow = window;
  }
  // Frees every loaded song and nulls its slot before closing the library, so no handle outlives
  // the test.
  void TearDown() override {
    for (MusicModule*& m : show.songHandles) {
      FMUSIC_FreeSong(m);
      m = nullptr;
    }
    FSOUND_Close();
    MessageQueueReset();
    MessageBoxSetHandler(nullptr);
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Kept out of SetUp, because the no-timer test needs the platform shut down before the launcher
  // opens.
  void InitPlatform() {
    const char* why = nullptr;
    ASSERT_TRUE(PlatformInit(&why)) << why;
  }
  // Packs the control id into the low word and the notification code into the high word of wParam,
  // as WM_COMMAND carries them; buttons use the default BN_CLICKED.
  intptr_t Command(int id, int code = BN_CLICKED) {
    return WindowSend(window, WM_COMMAND, static_cast<uintptr_t>(MakeLong(id, code)), 0);
  }
  bool SettingsSaved() { return access((dir + "/kestralune/settings.ini").c_str(), F_OK) == 0; }
  // Empties the queue, throwing other messages away, and answers true at the first message that
  // MessageGet reports as the quit request.
  bool QuitPosted() {
    Message m{};
    while (MessagePeek()) {
      if (!MessageGet(&m)) return true;
    }
    return false;
  }
  // Loads the module from the build directory into slot 0, the slot that the test sound plays.
  void LoadFirstSong() {
    std::vector<char> xm = ReadBytes(std::string(KESTRALUNE_BUILD_DIR) + "/forge/sredina.xm");
    ASSERT_FALSE(xm.empty());
    show.songHandles[0] = FMUSIC_LoadSongMemory(xm.data(), static_cast<int>(xm.size()));
    ASSERT_NE(show.songHandles[0], nullptr);
  }
};

// With no settings file the launcher opens on its defaults: the first output, 44 kHz, fullscreen
// on, and the frame limit off with its list disabled.
TEST_F(LauncherTest, FirstStartOpening) {
  InitPlatform();
  EXPECT_EQ(WindowSend(window, WM_INITDIALOG), 1);
  EXPECT_TRUE(dialog.focused);
  EXPECT_TRUE(boxRecorder.boxes.empty());

  const FakeControl& output = dialog.controls[IDC_OUTPUT_LIST];
  EXPECT_EQ(output.entries, (std::vector<std::string>{"Direct Sound", "Windows Multimedia WaveOut", "A3D"}));
  EXPECT_EQ(output.selection, 0);
  const FakeControl& mixer = dialog.controls[IDC_MIXER_LIST];
  ASSERT_EQ(mixer.entries.size(), 8u);
  EXPECT_EQ(mixer.entries[4], "Interpolation - FPU ");
  EXPECT_EQ(mixer.entries[7], "Interpolation - FPU w/Volume Ramping ");
  EXPECT_EQ(mixer.selection, -1);  // mixer 0 matches no entry
  const FakeControl& driver = dialog.controls[IDC_DRIVER_LIST];
  ASSERT_EQ(static_cast<int>(driver.entries.size()), FSOUND_GetNumDrivers());
  EXPECT_EQ(driver.selection, driver.entries.empty() ? -1 : 0);

  EXPECT_TRUE(dialog.controls[IDC_RATE_44K].checked);
  EXPECT_TRUE(dialog.controls[IDC_FULLSCREEN].checked);
  EXPECT_FALSE(dialog.controls[IDC_LIMIT_FPS].checked);

  const FakeControl& rates = dialog.controls[IDC_FRAME_RATE_LIST];
  EXPECT_EQ(rates.entries, (std::vector<std::string>{"30", "40", "50", "60", "70", "80", "90", "100"}));
  // Entry 3 is "60", the default rate, even though the list stays disabled until the frame limit
  // is checked.
  EXPECT_EQ(rates.selection, 3);
  EXPECT_FALSE(rates.enabled);

  const FakeControl& modes = dialog.controls[IDC_DISPLAY_MODE_LIST];
  EXPECT_EQ(modes.entries,
            (std::vector<std::string>{"640 x 480 x 16", "640 x 480 x 32", "800 x 600 x 16", "800 x 600 x 32",
                                      "Desktop", "1280 x 720 x 32", "1920 x 1080 x 32"}));
  EXPECT_EQ(modes.selection, 0);
  // The mode table lines up with the list: entry 3, "800 x 600 x 32", is stored as 800, 600 and
  // 32.
  EXPECT_EQ(app.displayModes[3].width, 800);
  EXPECT_EQ(app.displayModes[3].height, 600);
  EXPECT_EQ(app.displayModes[3].bits, 32);
  EXPECT_FALSE(QuitPosted());
}

TEST_F(LauncherTest, OpeningShowsStoredValues) {
  InitPlatform();
  struct Case {
    int32_t output, mixer, outputrate;
    int outputEntry, mixerEntry, rateButton;
  };
  // Each case holds the stored values and the entries they should select; for example output 2
  // shows entry 0 and output 3 shows entry 2.
  const Case cases[] = {
      {1, 5, 22050, 1, 4, IDC_RATE_22K}, {3, 8, 11025, 2, 7, IDC_RATE_11K}, {2, 4, 8000, 0, 0, IDC_RATE_8K},
      {2, 1, 44100, 0, 1, IDC_RATE_44K},
      {9, 9, 32000, -1, -1, IDC_RATE_44K},  // unknown values select nothing; odd rates show 44khz
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    // A fresh dialog clears the previous case's entries, and closing the library makes the next
    // opening start it again with the new settings.
    dialog = FakeDialog{};
    settings.output = c.output;
    settings.mixer = c.mixer;
    settings.outputrate = c.outputrate;
    FSOUND_Close();
    WindowSend(window, WM_INITDIALOG);
    EXPECT_EQ(dialog.controls[IDC_OUTPUT_LIST].selection, c.outputEntry);
    EXPECT_EQ(dialog.controls[IDC_MIXER_LIST].selection, c.mixerEntry);
    for (int id : {IDC_RATE_44K, IDC_RATE_22K, IDC_RATE_11K, IDC_RATE_8K})
      EXPECT_EQ(dialog.controls[id].checked, id == c.rateButton) << id;
    EXPECT_EQ(settings.outputrate, c.outputrate);  // the stored rate is kept
  }
}

TEST_F(LauncherTest, Commands) {
  InitPlatform();
  WindowSend(window, WM_INITDIALOG);

  const struct {
    int id;
    int32_t rate;
  } rates[] = {{IDC_RATE_22K, 22050}, {IDC_RATE_11K, 11025}, {IDC_RATE_8K, 8000}, {IDC_RATE_44K, 44100}};
  for (const auto& r : rates) {
    Command(r.id);
    EXPECT_EQ(settings.outputrate, r.rate);
  }

  Command(IDC_FULLSCREEN);
  EXPECT_EQ(app.fullscreen, 0);
  Command(IDC_FULLSCREEN);
  EXPECT_EQ(app.fullscreen, 1);

  Command(IDC_LIMIT_FPS);
  EXPECT_EQ(app.limitFps, 1);
  EXPECT_TRUE(dialog.controls[IDC_FRAME_RATE_LIST].enabled);
  Command(IDC_LIMIT_FPS);
  EXPECT_EQ(app.limitFps, 0);
  EXPECT_TRUE(dialog.controls[IDC_FRAME_RATE_LIST].enabled);  // unchecking leaves it enabled

  // Each rate becomes a frame time of 1000 divided by the rate, with the fraction dropped: 1000 /
  // 60 gives 16 and 1000 / 70 gives 14.
  const int32_t frameMs[8] = {33, 25, 20, 16, 14, 12, 11, 10};
  for (int i = 0; i < 8; ++i) {
    dialog.ListSelect(IDC_FRAME_RATE_LIST, i);
    Command(IDC_FRAME_RATE_LIST, CBN_SELCHANGE);
    EXPECT_EQ(show.frameMs, frameMs[i]);
  }

  dialog.ListSelect(IDC_DISPLAY_MODE_LIST, 3);
  Command(IDC_DISPLAY_MODE_LIST, 0);  // not a selection change: ignored
  EXPECT_EQ(app.displayModeIndex, 0);
  Command(IDC_DISPLAY_MODE_LIST, CBN_SELCHANGE);
  EXPECT_EQ(app.displayModeIndex, 3);

  // A non-zero value shows that every mixer pick sets it back to 0.
  settings.mulaw = 7;
  for (int entry = 0; entry < 8; ++entry) {
    dialog.ListSelect(IDC_MIXER_LIST, entry);
    Command(IDC_MIXER_LIST, CBN_SELCHANGE);
    EXPECT_EQ(settings.mixer, kMixerTypes[entry]);
    EXPECT_EQ(settings.mulaw, 0);
  }

  // Entries are filled by hand so that index 2 exists whatever the number of drivers on this
  // machine; ListSelect would otherwise clear the pick to -1.
  dialog.controls[IDC_DRIVER_LIST].entries = {"a", "b", "c"};
  dialog.ListSelect(IDC_DRIVER_LIST, 2);
  Command(IDC_DRIVER_LIST, CBN_SELCHANGE);
  EXPECT_EQ(settings.driver, 2);

  // A new output type closes the library and refills the driver list at entry 0.
  dialog.ListSelect(IDC_OUTPUT_LIST, 1);
  Command(IDC_OUTPUT_LIST, CBN_SELCHANGE);
  EXPECT_EQ(settings.output, 1);
  const FakeControl& drivers = dialog.controls[IDC_DRIVER_LIST];
  EXPECT_EQ(static_cast<int>(drivers.entries.size()), FSOUND_GetNumDrivers());
  EXPECT_EQ(drivers.selection, drivers.entries.empty() ? -1 : 0);
  EXPECT_GE(drivers.repaints, 1);
  EXPECT_EQ(settings.driver, 2);  // the stored driver follows only the viewer's pick
  EXPECT_FALSE(QuitPosted());
  EXPECT_FALSE(SettingsSaved());
}

// "Run DEMO" ends the dialog with 1 and posts the quit request, but writes no settings file.
TEST_F(LauncherTest, RunDemoHidesAndQuitsWithoutSaving) {
  InitPlatform();
  WindowSend(window, WM_INITDIALOG);
  EXPECT_EQ(Command(IDC_RUN_DEMO), 1);
  EXPECT_EQ(app.runDemo, 1);
  EXPECT_TRUE(dialog.ended);
  EXPECT_TRUE(QuitPosted());
  EXPECT_FALSE(SettingsSaved());
}

TEST_F(LauncherTest, ExitAndCloseSaveFreeAndQuit) {
  InitPlatform();
  // Case 0 uses the Exit button and case 1 the close message; both must save, free the songs and
  // quit the same way.
  for (uint32_t how : {0u, 1u}) {
    SCOPED_TRACE(how);
    dialog = FakeDialog{};
    FSOUND_Close();
    WindowSend(window, WM_INITDIALOG);
    LoadFirstSong();
    // The position is read back through WindowPosition when saving, so setting it on the fake
    // checks that it reaches the file.
    dialog.x = 15;
    dialog.y = 25;
    settings.mixer = 6;
    intptr_t result = how == 0 ? Command(IDC_EXIT) : WindowSend(window, WM_CLOSE);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(dialog.ended);
    EXPECT_EQ(app.runDemo, 0);
    EXPECT_EQ(show.songHandles[0], nullptr);
    EXPECT_TRUE(QuitPosted());
    ASSERT_TRUE(SettingsSaved());
    // Resetting first ensures the values checked below come from the file, not from memory.
    SettingsReset();
    SettingsLoad();
    EXPECT_EQ(settings.xpos, 15);
    EXPECT_EQ(settings.ypos, 25);
    EXPECT_EQ(settings.mixer, 6);
    // The library is closed: a module cannot play until the next initialisation.
    EXPECT_EQ(FMUSIC_PlaySong(show.songHandles[0]), 0);
  }
}

TEST_F(LauncherTest, TestSoundPlaysTheFirstModuleWhileTheBoxIsOpen) {
  InitPlatform();
  WindowSend(window, WM_INITDIALOG);
  LoadFirstSong();
  Command(IDC_TEST_SOUND);
  ASSERT_EQ(boxRecorder.boxes.size(), 1u);
  EXPECT_EQ(boxRecorder.boxes[0].text, "Playing module...");
  EXPECT_EQ(boxRecorder.boxes[0].caption, "TEST SOUND");
  EXPECT_EQ(boxRecorder.boxes[0].style, 0x1040u);
  EXPECT_EQ(boxRecorder.boxes[0].owner, window);
  EXPECT_FALSE(QuitPosted());
}

TEST_F(LauncherTest, TestSoundWithoutModuleSaysItCannotPlay) {
  InitPlatform();
  WindowSend(window, WM_INITDIALOG);
  Command(IDC_TEST_SOUND);
  ASSERT_EQ(boxRecorder.boxes.size(), 1u);
  EXPECT_EQ(boxRecorder.boxes[0].text, "Can't play music!");
  EXPECT_EQ(boxRecorder.boxes[0].caption, "TEST SOUND");
  EXPECT_EQ(boxRecorder.boxes[0].style, 0x1040u);
  EXPECT_FALSE(dialog.ended);
}

// A rate of -1 makes the library refuse to start; the launcher then shows the library's own error
// text, saves the settings anyway, ends the dialog and quits.
TEST_F(LauncherTest, RefusedSoundSettingsCloseTheLauncher) {
  InitPlatform();
  // At opening, and again at "Test SND" after a good opening.
  for (bool atTest : {false, true}) {
    SCOPED_TRACE(atTest);
    dialog = FakeDialog{};
    boxRecorder.boxes.clear();
    FSOUND_Close();
    settings.outputrate = atTest ? 44100 : -1;
    intptr_t opened = WindowSend(window, WM_INITDIALOG);
    if (atTest) {
      ASSERT_EQ(opened, 1);
      settings.outputrate = -1;
      Command(IDC_TEST_SOUND);
    } else {
      EXPECT_EQ(opened, 1);
      EXPECT_TRUE(dialog.controls[IDC_OUTPUT_LIST].entries.empty());  // the rest was skipped
    }
    ASSERT_EQ(boxRecorder.boxes.size(), 1u);
    EXPECT_EQ(boxRecorder.boxes[0].caption, "FSOUND");
    EXPECT_EQ(boxRecorder.boxes[0].text, ErrorText(FSOUND_GetError()));
    EXPECT_NE(FSOUND_GetError(), 0);
    EXPECT_EQ(boxRecorder.boxes[0].style, 0x1010u);
    EXPECT_TRUE(dialog.ended);
    EXPECT_TRUE(QuitPosted());
    EXPECT_TRUE(SettingsSaved());
  }
}

// Here INITDIALOG returns 0 after a single error box, fills no control, and leaves the dialog open
// with no quit request.
TEST_F(LauncherTest, NoTimerLeavesTheLauncherOpenAndEmpty) {
  // Without the host's timer service no timer can be had.
  PlatformQuit();
  EXPECT_EQ(WindowSend(window, WM_INITDIALOG), 0);
  ASSERT_EQ(boxRecorder.boxes.size(), 1u);
  EXPECT_EQ(boxRecorder.boxes[0].text, "Too many timers in use");
  EXPECT_EQ(boxRecorder.boxes[0].caption, "Error");
  EXPECT_EQ(boxRecorder.boxes[0].style, 0x1010u);
  EXPECT_EQ(boxRecorder.boxes[0].owner, nullptr);
  EXPECT_TRUE(dialog.controls[IDC_OUTPUT_LIST].entries.empty());
  EXPECT_FALSE(dialog.controls[IDC_FULLSCREEN].checked);
  EXPECT_FALSE(dialog.ended);
  EXPECT_FALSE(QuitPosted());
}

// Codes the table does not hold, such as 20 or a negative code, give "Unknown error".
TEST(ErrorTextTest, CodesAndUnknown) {
  EXPECT_STREQ(ErrorText(0), "No errors");
  EXPECT_STREQ(ErrorText(1), "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.");
  EXPECT_STREQ(ErrorText(12), "Not enough memory ");
  EXPECT_STREQ(ErrorText(19), "Recording not supported on this device");
  EXPECT_STREQ(ErrorText(20), "Unknown error");
  EXPECT_STREQ(ErrorText(-1), "Unknown error");
}

}  // namespace
