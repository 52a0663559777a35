// Hostile files where the data and the settings belong: a FIFO, a link to a device, a folder, an
// unreadable file and a sparse file of almost 4 GiB, each put in turn where every consumer looks
// (a loose asset beside demo.qxd, demo.qxd itself, settings.ini, the packer's archive and its
// inputs, the capture tool's data folder). Each is refused at once: nothing blocks, nothing
// reads more than a few kilobytes of it, and whoever tells the user names the file and what
// is wrong with it. Every cell runs in a child process, so one that blocks is killed and
// reported instead of stalling the suite.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/startup.h"
#include "demo/show_session.h"
#include "archive_writer.h"
#include "data/archive.h"
#include "platform/settings_file.h"

namespace {

constexpr uint64_t kSparseSize = (uint64_t(4) << 30) - 4096;
const std::string kBuild = KESTRALUNE_BUILD_DIR;

// A kind of hostile file, made at `path`; `says` is what the one who reports it must say.
struct HostileKind {
  const char* what;
  bool (*make)(const char* path);
  std::string says;
  bool isFolder;
  bool onlyBlocksNonRoot;  // chmod 000 does not stop root from reading
};

const HostileKind kKinds[] = {
    {"a FIFO", [](const char* p) { return mkfifo(p, 0644) == 0; }, "is a FIFO, not a regular file", false, false},
    {"a link to /dev/zero", [](const char* p) { return symlink("/dev/zero", p) == 0; },
     "is a character device, not a regular file", false, false},
    {"a folder", [](const char* p) { return mkdir(p, 0755) == 0; }, "is a directory, not a regular file", true, false},
    {"an unreadable file",
     [](const char* p) {
       const uint8_t bytes[] = {'Q', 'X', 'D', 'A', 'R', 'C', 'H', 0, 0, 0, 0, 0};
       return WriteFileBytes(p, bytes, sizeof bytes) && chmod(p, 0) == 0;
     },
     "cannot be opened: Permission denied", false, true},
    {"a sparse file of almost 4 GiB",
     [](const char* p) {
       const int fd = open(p, O_WRONLY | O_CREAT | O_TRUNC, 0644);
       const bool ok = fd >= 0 && ftruncate(fd, off_t(kSparseSize)) == 0;
       if (fd >= 0) close(fd);
       return ok;
     },
     "is " + std::to_string(kSparseSize) + " bytes, more than the", false, false},
};

// Bytes this process has read through read() and its kin so far.
uint64_t BytesRead() {
  FILE* f = std::fopen("/proc/self/io", "r");
  unsigned long long rchar = 0;
  if (f) {
    if (std::fscanf(f, "rchar: %llu", &rchar) != 1) rchar = 0;
    std::fclose(f);
  }
  return rchar;
}

// Runs a tool through the shell, killed after a minute; "" when it exits with `status` and its
// stderr holds `says`, else what it did instead. Its peak memory must stay small.
std::string RunTool(const std::string& command, int status, const std::string& says) {
  const int raw = std::system(("timeout -s KILL 60 " + command + " > tool.out 2> tool.err").c_str());
  std::vector<uint8_t> err;
  ReadFileBytes("tool.err", &err);
  const std::string text(err.begin(), err.end());
  struct rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  if (!WIFEXITED(raw)) return "the tool did not exit (blocked and killed?)";
  if (WEXITSTATUS(raw) == 137 || WEXITSTATUS(raw) == 124) return "the tool blocked and was killed";
  if (WEXITSTATUS(raw) != status) return "exit status " + std::to_string(WEXITSTATUS(raw)) + ": " + text;
  if (text.find(says) == std::string::npos) return "stderr lacks '" + says + "': " + text;
  if (usage.ru_maxrss > 256 * 1024) return "the tool grew to " + std::to_string(usage.ru_maxrss) + " KiB";
  return "";
}

const std::vector<uint8_t> kArchived = {'f', 'r', 'o', 'm', ' ', 't', 'h', 'e', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'};

void WriteGoodArchive() {
  std::string error;
  ArchiveWrite("demo.qxd", {{"t.raw", kArchived}}, &error);
}

// Where a consumer looks, what it needs besides, and its check of one kind there ("" = sound).
struct Consumer {
  const char* what;
  const char* place;
  void (*setUp)();
  std::string (*check)(const HostileKind& kind, const char* place);
};

const Consumer kConsumers[] = {
    {"a loose asset beside a good demo.qxd", "t.raw", WriteGoodArchive,
     [](const HostileKind&, const char*) -> std::string {
       uint8_t* data = LoadMember("t.raw");
       const uint32_t size = GetMemberSize("t.raw");
       const bool archived = data && std::vector<uint8_t>(data, data + size) == kArchived;
       std::free(data);
       return archived ? "" : "the archive's member was not read in its place";
     }},
    {"demo.qxd, at start-up", "demo.qxd", [] {},
     [](const HostileKind& kind, const char* place) -> std::string {
       uint8_t* data = LoadMember("t.raw");
       std::free(data);
       if (data || GetMemberSize("t.raw") != 0) return "a member was found";
       if (DataFileProblem(place, kMaxArchiveSize).find(kind.says) != 0) {
         return "DataFileProblem says: " + DataFileProblem(place, kMaxArchiveSize);
       }
       const std::string line = SongLoadReport("sredina.xm", nullptr, 0, false);
       if (line.find("demo.qxd " + kind.says) == std::string::npos) return "the start-up says: " + line;
       return "";
     }},
    {"settings.ini", "config/kestralune/settings.ini", [] {
       mkdir("config", 0755);
       mkdir("config/kestralune", 0755);
     },
     [](const HostileKind&, const char*) -> std::string {
       SettingsReset();
       SettingsLoad();
       if (settings.output != 2 || settings.outputrate != 44100 || settings.driver != 0 || settings.mixer != 0) {
         return "the settings are not the defaults";
       }
       if (SettingsFileWrite({{"output", 3}})) {
         SettingsFile file;
         int32_t output = 0;
         if (!SettingsFileRead(&file) || !SettingsFileValue(file, "output", &output) || output != 3) {
           return "a save that succeeded does not read back";
         }
       }
       return "";
     }},
    {"kestralune-pack list's archive", "hostile.qxd", [] {},
     [](const HostileKind& kind, const char* place) {
       return RunTool(kBuild + "/tools/pack/kestralune-pack list " + place, 1, "'" + std::string(place) + "' " + kind.says);
     }},
    {"kestralune-pack extract's archive", "hostile.qxd", [] {},
     [](const HostileKind& kind, const char* place) {
       return RunTool(kBuild + "/tools/pack/kestralune-pack extract " + place + " out", 1,
                      "'" + std::string(place) + "' " + kind.says);
     }},
    {"kestralune-pack pack's input", "input.raw", [] {},
     [](const HostileKind& kind, const char* place) {
       // A folder is a valid input: its regular files (none here) are packed.
       if (kind.isFolder) return RunTool(kBuild + "/tools/pack/kestralune-pack pack out.qxd " + place, 0, "");
       return RunTool(kBuild + "/tools/pack/kestralune-pack pack out.qxd " + place, 1,
                      "'" + std::string(place) + "' " + kind.says);
     }},
    {"kestralune-capture's data folder", "data/demo.qxd", [] { mkdir("data", 0755); },
     [](const HostileKind& kind, const char*) {
       return RunTool(kBuild + "/tools/capture/kestralune-capture --data data --bench", 1, "data/demo.qxd " + kind.says);
     }},
};

// Runs `check` in a child process with a watchdog; its verdict, or why there is none.
std::string RunGuarded(const Consumer& consumer, const HostileKind& kind) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    close(fds[0]);
    alarm(90);
    const uint64_t before = BytesRead();
    std::string verdict = consumer.check(kind, consumer.place);
    const uint64_t read = BytesRead() - before;
    if (verdict.empty() && read > (1u << 20)) verdict = "read " + std::to_string(read) + " bytes";
    if (write(fds[1], verdict.data(), verdict.size()) < 0) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  std::string verdict;
  char chunk[512];
  for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) verdict.append(chunk, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) {
    return WTERMSIG(status) == SIGALRM ? "blocked" : "died of signal " + std::to_string(WTERMSIG(status));
  }
  return verdict;
}

TEST(HostileFiles, AreRefusedAtOnceByEveryConsumer) {
  char oldDir[4096];
  ASSERT_NE(nullptr, getcwd(oldDir, sizeof oldDir));
  char pattern[] = "/tmp/kestralune-hostile-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string dir = pattern;
  ASSERT_EQ(0, chdir(dir.c_str()));
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  for (const HostileKind& kind : kKinds) {
    if (kind.onlyBlocksNonRoot && geteuid() == 0) {
      std::printf("[   NOTE   ] %s: skipped, running as root (chmod 000 does not stop root reading)\n",
                  kind.what);
      continue;
    }
    for (const Consumer& consumer : kConsumers) {
      SCOPED_TRACE(std::string(kind.what) + " as " + consumer.what);
      ASSERT_EQ(0, std::system("chmod -R u+rwx . && rm -rf ./*"));
      consumer.setUp();
      ASSERT_TRUE(kind.make(consumer.place));
      EXPECT_EQ("", RunGuarded(consumer, kind));
    }
  }
  unsetenv("XDG_CONFIG_HOME");
  ASSERT_EQ(0, chdir(oldDir));
  EXPECT_EQ(0, std::system(("chmod -R u+rwx '" + dir + "' && rm -rf '" + dir + "'").c_str()));
}

}  // namespace
