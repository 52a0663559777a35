// The settings file and the launcher's saved values: defaults, corrections, the position
// check, atomic saving and silent failures.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app_state.h"
#include "app/settings.h"
#include "fake_dialog.h"
#include "platform/settings_file.h"
#include "platform/window.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    char pattern[] = "/tmp/kestralune-settings-XXXXXX";
    dir = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    SettingsReset();
    AppStateReset();
  }
  void TearDown() override {
    std::string cmd = "chmod -R u+w '" + dir + "' && rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    unsetenv("XDG_CONFIG_HOME");
  }
  void WriteFile(const std::string& text) {
    mkdir((dir + "/kestralune").c_str(), 0755);
    std::ofstream(dir + "/kestralune/settings.ini") << text;
  }
  std::string ReadFile() {
    std::ifstream in(dir + "/kestralune/settings.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(SettingsTest, NoFileGivesDefaultsAndKeepsPosition) {
  settings.xpos = 33;
  settings.ypos = 44;
  settings.output = 7;
  settings.outputrate = 1;
  SettingsLoad();
  EXPECT_EQ(settings.output, 2);
  EXPECT_EQ(settings.driver, 0);
  EXPECT_EQ(settings.mixer, 0);
  EXPECT_EQ(settings.mulaw, 0);
  EXPECT_EQ(settings.outputrate, 44100);
  EXPECT_EQ(settings.xpos, 33);
  EXPECT_EQ(settings.ypos, 44);
}

TEST_F(SettingsTest, StoredValuesAndCorrections) {
  struct Case {
    const char* text;
    int32_t output, driver, mixer, mulaw, outputrate, xpos;
  };
  const Case cases[] = {
      {"[Settings]\nxpos=10\nypos=20\noutput=1\ndriver=3\nmixer=8\nmulaw=1\noutputrate=22050\n", 1, 3, 8, 1, 22050, 10},
      // output 0 becomes 2; a rate below 4000 becomes 44100; 4000 itself stays.
      {"[Settings]\noutput=0\noutputrate=3999\n", 2, 0, 0, 0, 44100, 0},
      {"[Settings]\noutputrate=4000\n", 2, 0, 0, 0, 4000, 0},
      // A rate that matches no button is kept as stored.
      {"[Settings]\noutputrate=32000\n", 2, 0, 0, 0, 32000, 0},
      // Garbage, values out of 32-bit range and values outside the section count as missing.
      {"\x01\x02garbage\n[Settings]\nxpos=abc\noutput=99999999999\ndriver=2x\nmixer= 5 \n", 2, 0, 5, 0, 44100, 0},
      {"output=3\n[Other]\ndriver=4\n[Settings]\nmulaw=-1\n", 2, 0, 0, -1, 44100, 0},
      {"[Settings]\nxpos=-2147483648\n", 2, 0, 0, 0, 44100, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SettingsReset();
    WriteFile(c.text);
    SettingsLoad();
    EXPECT_EQ(settings.output, c.output);
    EXPECT_EQ(settings.driver, c.driver);
    EXPECT_EQ(settings.mixer, c.mixer);
    EXPECT_EQ(settings.mulaw, c.mulaw);
    EXPECT_EQ(settings.outputrate, c.outputrate);
    EXPECT_EQ(settings.xpos, c.xpos);
  }
}

TEST_F(SettingsTest, PositionCheck) {
  struct Case {
    int32_t x, y, w, h, wantX, wantY;
  };
  const Case cases[] = {
      {0, 0, 1920, 1080, 0, 0},          // first start: top-left corner
      {1920, 1080, 1920, 1080, 1920, 1080},  // equal to the size stays
      {1921, 1081, 1920, 1080, 640, 400},    // one more moves toward the middle
      {-1, -1, 1920, 1080, 640, 400},
      {-5, 5, 1001, 501, 180, 5},            // integer division truncates
      {5, 5, 100, 100, 5, 5},
      {200, 200, 100, 100, -270, -90},       // a small desktop puts it off the left/top
  };
  for (const Case& c : cases) {
    int32_t x = c.x, y = c.y;
    PositionCheck(&x, &y, c.w, c.h);
    EXPECT_EQ(x, c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(y, c.wantY) << c.x << "," << c.y;
  }
}

TEST_F(SettingsTest, SaveWritesSevenValuesFromLauncherPosition) {
  Window* window = WindowCreate(nullptr);
  FakeDialog dialog;
  WindowSetDialog(window, &dialog);
  app.launcherWindow = window;
  dialog.x = 12;
  dialog.y = 34;
  settings = LauncherSettings{0, 0, 1, 2, 5, 1, 22050};
  SettingsSave();
  EXPECT_EQ(ReadFile(),
            "[Settings]\nxpos=12\nypos=34\noutput=1\ndriver=2\nmixer=5\nmulaw=1\noutputrate=22050\n");
  // And back.
  SettingsReset();
  SettingsLoad();
  EXPECT_EQ(settings.xpos, 12);
  EXPECT_EQ(settings.ypos, 34);
  EXPECT_EQ(settings.mixer, 5);
  EXPECT_EQ(settings.outputrate, 22050);
  MessageQueueReset();
}

TEST_F(SettingsTest, SaveCorrectsAnOffscreenPosition) {
  Window* window = WindowCreate(nullptr);
  FakeDialog dialog;
  WindowSetDialog(window, &dialog);
  app.launcherWindow = window;
  dialog.x = -50;
  dialog.y = 10;
  SettingsSave();
  int32_t w = 0, h = 0;
  DesktopSize(&w, &h);
  EXPECT_NE(ReadFile().find("xpos=" + std::to_string(w / 2 - 320) + "\n"), std::string::npos);
  EXPECT_NE(ReadFile().find("ypos=10\n"), std::string::npos);
  MessageQueueReset();
}

TEST_F(SettingsTest, UnwritableLocationFailsSilently) {
  // A plain file where the settings folder belongs: nothing can be created there, even as root.
  std::ofstream(dir + "/kestralune") << "not a folder";
  EXPECT_FALSE(SettingsFileWrite({{"output", 1}}));
  SettingsSave();  // nothing reported, nothing thrown
  SettingsFile file;
  EXPECT_FALSE(SettingsFileRead(&file));
}

TEST_F(SettingsTest, WriteLeavesNoTemporaryFiles) {
  ASSERT_TRUE(SettingsFileWrite({{"xpos", 1}, {"ypos", 2}}));
  ASSERT_TRUE(SettingsFileWrite({{"xpos", 3}, {"ypos", 4}}));
  std::string cmd = "test $(ls '" + dir + "/kestralune' | wc -l) -eq 1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  SettingsFile file;
  ASSERT_TRUE(SettingsFileRead(&file));
  int32_t v = 0;
  EXPECT_TRUE(SettingsFileValue(file, "xpos", &v));
  EXPECT_EQ(v, 3);
}

// A disk that fills up while the settings are written: the write fails quietly, the settings
// already on disk stay whole and no temporary file is left behind. The file-size limit makes
// every write past 16 bytes fail as a full disk would (EFBIG instead of ENOSPC).
TEST_F(SettingsTest, FullDiskKeepsTheOldFile) {
  const std::string old = "[Settings]\nxpos=1\nypos=2\noutput=1\ndriver=0\nmixer=0\nmulaw=0\noutputrate=22050\n";
  WriteFile(old);
  struct rlimit saved;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 16;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  const bool written = SettingsFileWrite({{"xpos", 5}, {"ypos", 6}, {"output", 2}, {"outputrate", 44100}});
  SettingsSave();  // nothing reported, nothing thrown
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &saved));
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFile(), old);
  std::string cmd = "test $(ls '" + dir + "/kestralune' | wc -l) -eq 1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  SettingsLoad();
  EXPECT_EQ(settings.outputrate, 22050);
}

TEST_F(SettingsTest, FolderInPlaceOfTheFileReadsAsMissing) {
  mkdir((dir + "/kestralune").c_str(), 0755);
  mkdir((dir + "/kestralune/settings.ini").c_str(), 0755);
  SettingsFile file;
  EXPECT_FALSE(SettingsFileRead(&file));
  EXPECT_FALSE(SettingsFileWrite({{"xpos", 1}}));
}

}  // namespace
