// Start-up with missing and damaged music, and with no usable archive: the real AppStartup
// (settings, the launcher in an offscreen window, the three modules) in a scratch working
// directory. Each module that cannot be read or that the library refuses gives one "Can't load
// music!" box and leaves its slot null; a damaged module that the library still takes plays
// without a fault; the launcher closes normally afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/settings.h"
#include "app/startup.h"
#include "archive_writer.h"
#include "built_archive.h"
#include "data/archive.h"
#include "demo/demo_state.h"
#include "platform/launcher_view.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace {

using namespace built_archive;

struct Box {
  std::string text, caption;
  uint32_t style;
};
std::vector<Box> boxes;

int RecordBox(Window*, const char* text, const char* caption, uint32_t style) {
  boxes.push_back({text, caption, style});
  return IDOK;
}

int MusicBoxes() {
  int n = 0;
  for (const Box& b : boxes) {
    EXPECT_EQ("Can't load music!", b.text);
    EXPECT_EQ("TEST SOUND", b.caption);
    EXPECT_EQ(0x1040u, b.style);
    if (b.text == "Can't load music!") ++n;
  }
  return n;
}

class StartupMusicGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Built().entries.empty()) << "no " KESTRALUNE_BUILD_DIR "/demo.qxd";
    ASSERT_NE(nullptr, getcwd(previousDir_, sizeof previousDir_));
    char pattern[] = "/tmp/kestralune-startup-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = pattern;
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    ASSERT_EQ(0, mkdir((dir_ + "/work").c_str(), 0755));
    ASSERT_EQ(0, chdir((dir_ + "/work").c_str()));
    MessageBoxSetHandler(RecordBox);
    const char* why = nullptr;
    ASSERT_TRUE(PlatformInit(&why)) << why;
  }
  void TearDown() override {
    MessageBoxSetHandler(nullptr);
    PlatformQuit();
    EXPECT_EQ(0, chdir(previousDir_));
    std::string cmd = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(0, std::system(cmd.c_str()));
  }

  static void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(WriteFileBytes(name, bytes.data(), bytes.size())) << name;
  }

  // AppStartup as the program runs it, with the sound rendered by the test.
  void Startup() {
    boxes.clear();
    SettingsReset();
    AppStateReset();
    ShowStateReset();
    SoundReset();
    SoundSetOutputMode(SoundOutputHost);
    AppStartup(nullptr, "");
    ASSERT_NE(nullptr, app.launcherWindow);
  }

  // Plays `slot` for `seconds` of host-rendered sound; the position must stay a real one.
  static void Play(int slot, int seconds) {
    MusicModule* song = show.songHandles[slot];
    ASSERT_NE(0, FMUSIC_PlaySong(song));
    std::vector<int16_t> buffer(2 * 4410);
    for (int chunk = 0; chunk < seconds * 10; ++chunk) {
      ASSERT_EQ(4410, SoundRender(buffer.data(), 4410));
      ASSERT_GE(FMUSIC_GetOrder(song), 0);
      ASSERT_GE(FMUSIC_GetRow(song), 0);
    }
    FMUSIC_StopSong(song);
  }

  // The launcher's close sequence (settings saved, modules freed, library closed), then the
  // launcher's window goes.
  static void CloseLauncher() {
    WindowSend(app.launcherWindow, WM_CLOSE);
    for (MusicModule* song : show.songHandles) EXPECT_EQ(nullptr, song);
    LauncherViewDestroy(app.launcherWindow);
    app.launcherWindow = nullptr;
    MessageQueueReset();
  }

  std::string dir_;

 private:
  char previousDir_[4096] = {};
};

TEST_F(StartupMusicGl, EachMissingModuleGivesOneMessageAndLeavesItsSlotEmpty) {
  const std::vector<std::vector<int>> cases = {{}, {0}, {1}, {2}, {0, 2}, {0, 1, 2}};
  for (const std::vector<int>& missing : cases) {
    std::vector<std::string> names;
    for (int slot : missing) names.push_back(kSongNames[slot]);
    SCOPED_TRACE("missing: " + std::to_string(names.size()) + " module(s)");
    WriteFile("demo.qxd", ArchiveWithout(names));
    Startup();
    EXPECT_EQ(static_cast<int>(missing.size()), MusicBoxes());
    for (int slot = 0; slot < 3; ++slot) {
      bool isMissing = false;
      for (int m : missing) isMissing = isMissing || m == slot;
      EXPECT_EQ(isMissing, show.songHandles[slot] == nullptr) << "slot " << slot;
    }
    CloseLauncher();
  }
}

// A module cut short, or random bytes in its place: either the library refuses it (one message,
// null slot) or it plays; either way nothing else breaks.
TEST_F(StartupMusicGl, DamagedModulesAreRefusedWithOneMessageOrPlay) {
  WriteFile("demo.qxd", Built().bytes);
  for (int slot = 0; slot < 3; ++slot) {
    const std::string name = kSongNames[slot];
    const std::vector<uint8_t> plain = PlainBytes(name);
    const std::vector<uint8_t> stored = StoredBytes(name);
    ASSERT_FALSE(plain.empty());
    const std::vector<uint8_t> randomPacked = RandomPacked(stored.size(), plain.size(), 99u + slot);
    struct Damage {
      const char* what;
      std::vector<uint8_t> bytes;
      bool mustFail;
    };
    const Damage damages[] = {
        {"first half of the plain bytes", {plain.begin(), plain.begin() + plain.size() / 2}, false},
        {"first 300 bytes", {plain.begin(), plain.begin() + 300}, false},
        {"first half of the packed bytes", {stored.begin(), stored.begin() + stored.size() / 2}, true},
        {"random bytes", RandomBytes(plain.size(), 7u + slot), true},
        {"packed header over a random stream", randomPacked, false},
    };
    for (const Damage& d : damages) {
      SCOPED_TRACE(name + ": " + d.what);
      WriteFile(name, d.bytes);
      Startup();
      const bool refused = show.songHandles[slot] == nullptr;
      if (d.mustFail) {
        EXPECT_TRUE(refused);
      }
      EXPECT_EQ(refused ? 1 : 0, MusicBoxes());
      for (int other = 0; other < 3; ++other) {
        if (other != slot) {
          EXPECT_NE(nullptr, show.songHandles[other]) << "slot " << other;
        }
      }
      if (!refused) Play(slot, 20);
      CloseLauncher();
      ASSERT_EQ(0, std::remove(name.c_str()));
    }
  }
}

// No archive, an archive that is a folder, an archive cut inside its directory, a loose module
// that is a folder: every module load fails alike.
TEST_F(StartupMusicGl, UnusableArchiveGivesThreeMessages) {
  struct Layout {
    const char* what;
    void (*make)();
    int boxes;
  };
  const Layout layouts[] = {
      {"no demo.qxd", [] {}, 3},
      {"demo.qxd is a folder", [] { ASSERT_EQ(0, mkdir("demo.qxd", 0755)); }, 3},
      {"demo.qxd is empty", [] { WriteFile("demo.qxd", {}); }, 3},
      {"demo.qxd cut inside its directory",
       [] { WriteFile("demo.qxd", {Built().bytes.begin(), Built().bytes.begin() + 12 + 24 * 20 + 7}); }, 3},
      {"demo.qxd is a dangling link", [] { ASSERT_EQ(0, symlink("nowhere/demo.qxd", "demo.qxd")); }, 3},
      {"demo.qxd links to itself", [] { ASSERT_EQ(0, symlink("demo.qxd", "demo.qxd")); }, 3},
      {"sredina.xm is a folder beside a good archive",
       [] {
         WriteFile("demo.qxd", Built().bytes);
         ASSERT_EQ(0, mkdir("sredina.xm", 0755));
       },
       0},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    const std::string work = dir_ + "/work/";
    ASSERT_EQ(0, std::system(("rm -rf '" + work + "demo.qxd' '" + work + "sredina.xm'").c_str()));
    layout.make();
    if (HasFatalFailure()) return;
    Startup();
    EXPECT_EQ(layout.boxes, MusicBoxes());
    CloseLauncher();
  }
}

}  // namespace
