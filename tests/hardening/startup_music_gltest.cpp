// Start-up with missing and damaged music, and with no usable archive: the real AppStartup
// (settings, the launcher in an offscreen window, the three modules) in a scratch working
// directory. Each module that cannot be read or that the library refuses gives one "Can't load
// music!" box and leaves its slot null; a damaged module that the library still takes plays
// without a fault; the launcher closes normally afterwards. Standard error says what was found
// and what is wrong with it, and so does the capture tool.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
#include "demo/show_session.h"
#include "archive_writer.h"
#include "built_archive.h"
#include "data/archive.h"
#include "demo/demo_state.h"
#include "xm_writer.h"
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

  // Startup() with standard error going to a file; what it wrote there.
  std::string StartupStderr() {
    std::fflush(stderr);
    const int saved = dup(2);
    FILE* sink = std::tmpfile();
    EXPECT_NE(nullptr, sink);
    if (!sink) return "";
    dup2(fileno(sink), 2);
    Startup();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    std::rewind(sink);
    for (int c; (c = std::fgetc(sink)) != EOF;) text += static_cast<char>(c);
    std::fclose(sink);
    return text;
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

// A small module that plays: one looped wave held from the first row.
std::vector<uint8_t> AudibleModule() {
  XmModule m;
  m.name = "fixture";
  m.channels = 2;
  XmInstrument inst;
  inst.name = "wave";
  for (int i = 0; i < 256; ++i) inst.sample.pcm.push_back(static_cast<int16_t>(i % 64 < 32 ? 12000 : -12000));
  inst.sample.loopType = XmLoopForward;
  inst.sample.loopLength = 256;
  m.instruments.push_back(inst);
  XmPattern p;
  p.cells.assign(64 * m.channels, XmCell{});
  p.cells[0] = XmCell{49, 1, 0, 0, 0};
  m.patterns.push_back(p);
  m.orders = {0};
  return XmWrite(m);
}

// The archive with the packed stream of `name` overwritten by 0xFF: every item a 17-byte match,
// so it runs past its unpacked size long before its end.
std::vector<uint8_t> ArchiveWithBrokenStream(const std::string& name) {
  std::vector<uint8_t> bytes = Built().bytes;
  for (const ArchiveListing& e : Built().entries)
    if (e.name == name) std::memset(&bytes[e.offset + 20], 0xFF, e.storedSize - 20);
  return bytes;
}

// Each way a module can fail gives a line on stderr that names what was found and what is
// wrong with it (never the old blanket hint about demo.qxd), while the box keeps its text.
TEST_F(StartupMusicGl, StandardErrorSaysWhatWasFoundAndWhatIsWrong) {
  const std::vector<uint8_t> audible = AudibleModule();
  ASSERT_FALSE(audible.empty());
  struct Layout {
    const char* what;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;  // name, bytes
    int boxes;
    std::vector<std::string> lines;  // each printed line holds one of these, in order
  };
  const std::vector<uint8_t> garbage = RandomBytes(5000, 3);
  const std::vector<uint8_t> cutShort(audible.begin(), audible.end() - 2 * 256);
  const Layout layouts[] = {
      {"a corrupt loose sredina.xm beside a good archive",
       {{"demo.qxd", Built().bytes}, {"sredina.xm", garbage}},
       1,
       {"kestralune: cannot load the music module sredina.xm: the loose file sredina.xm (5000 bytes) "
        "is not a module the music library can read"}},
      {"a member that does not decode",
       {{"demo.qxd", ArchiveWithBrokenStream("njihanje.xm")}},
       1,
       {"kestralune: cannot load the music module njihanje.xm: the member njihanje.xm of demo.qxd is "
        "packed but its stream is damaged"}},
      {"an archive without one member",
       {{"demo.qxd", ArchiveWithout({"gipsi.xm"})}},
       1,
       {"kestralune: cannot load the music module gipsi.xm: demo.qxd holds no member gipsi.xm"}},
      {"no archive at all, one loose module",
       {{"njihanje.xm", audible}},
       2,
       {"cannot load the music module sredina.xm: there is no loose file sredina.xm and no demo.qxd in /tmp/",
        "cannot load the music module gipsi.xm: there is no loose file gipsi.xm and no demo.qxd in /tmp/"}},
      {"a loose module cut short before its samples",
       {{"demo.qxd", Built().bytes}, {"gipsi.xm", cutShort}},
       0,
       {"kestralune: warning: the music module gipsi.xm plays only silence; the loose file gipsi.xm (" +
        std::to_string(cutShort.size()) + " bytes) may be cut short"}},
      {"the whole small module", {{"demo.qxd", Built().bytes}, {"gipsi.xm", audible}}, 0, {}},
      {"the built archive", {{"demo.qxd", Built().bytes}}, 0, {}},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    ASSERT_EQ(0, std::system(("rm -rf '" + dir_ + "/work/'*").c_str()));
    for (const auto& file : layout.files) WriteFile(file.first, file.second);
    const std::string text = StartupStderr();
    EXPECT_EQ(layout.boxes, MusicBoxes());
    EXPECT_EQ(std::string::npos, text.find("is demo.qxd in")) << text;
    size_t lines = 0, at = 0;
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) ++lines;
    EXPECT_EQ(layout.lines.size(), lines) << text;
    at = 0;
    for (const std::string& line : layout.lines) {
      at = text.find(line, at);
      EXPECT_NE(std::string::npos, at) << "'" << line << "' in:\n" << text;
    }
    CloseLauncher();
  }
}

// The capture tool stops at the first module it cannot load with the same account.
TEST_F(StartupMusicGl, CaptureToolSaysWhatIsWrongWithAModule) {
  WriteFile("demo.qxd", Built().bytes);
  WriteFile("sredina.xm", RandomBytes(5000, 3));
  const std::string command = "'" KESTRALUNE_BUILD_DIR "/tools/capture/kestralune-capture' --data '" + dir_ +
                              "/work' --bench > out.txt 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(1, WEXITSTATUS(status));
  std::vector<uint8_t> out;
  ASSERT_TRUE(ReadFileBytes("out.txt", &out));
  const std::string text(out.begin(), out.end());
  EXPECT_NE(std::string::npos,
            text.find("kestralune-capture: cannot load the music module sredina.xm: the loose file sredina.xm "
                      "(5000 bytes) is not a module the music library can read"))
      << text;
}

}  // namespace
