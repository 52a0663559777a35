// kestralune-capture run as the user runs it, from a directory of their own with --data naming
// another: a relative output path lands where the user started, not in the data directory the
// tool changes into. The data directory holds a link to the built demo.qxd.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kCaptureProgram = KESTRALUNE_BUILD_DIR "/tools/capture/kestralune-capture";

// Runs the capture tool in `dir` with `args`, its output and messages going to `log`; its exit
// status, or -1 when it did not exit.
int RunCaptureIn(const fs::path& dir, const std::vector<std::string>& args, const fs::path& log) {
  std::vector<char*> argv = {const_cast<char*>(kCaptureProgram)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0 && dup2(out, 1) >= 0 && dup2(out, 2) >= 0 && chdir(dir.c_str()) == 0)
      execv(kCaptureProgram, argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The size of the file at `path`, 0 when there is none.
uintmax_t SizeOf(const fs::path& path) {
  std::error_code error;
  const uintmax_t size = fs::file_size(path, error);
  return error ? 0 : size;
}

// A temporary tree: data/ with the built archive linked in, and work/ (with work/out/) where
// the user runs the tool.
class CapturePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestralune-paths-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    root = pattern;
    fs::create_directories(root / "data");
    fs::create_directories(root / "work" / "out");
    fs::create_symlink(KESTRALUNE_BUILD_DIR "/demo.qxd", root / "data" / "demo.qxd");
    ASSERT_TRUE(fs::exists(root / "data" / "demo.qxd")) << "no built demo.qxd in " KESTRALUNE_BUILD_DIR;
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(root, error);
  }
  int Run(const std::vector<std::string>& args) { return RunCaptureIn(root / "work", args, root / "capture.log"); }
  std::string Messages() const {
    std::ifstream in(root / "capture.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path root;
};

struct PathCase {
  std::vector<std::string> args;  // besides --data
  const char* written;            // the output, relative to work/
};

TEST_F(CapturePaths, RelativeOutputsLandInTheDirectoryTheToolWasStartedIn) {
  const PathCase cases[] = {
      {{"--frame", "0", "-o", "still.png"}, "still.png"},
      {{"--frame", "1", "--output=out/still.png"}, "out/still.png"},
      {{"--wav", "out/sound.wav", "--to", "1:0:2"}, "out/sound.wav"},
  };
  for (const std::string& data : {std::string("../data"), (root / "data").string()}) {
    for (const PathCase& c : cases) {
      SCOPED_TRACE(std::string("--data ") + data + ", " + c.written);
      std::vector<std::string> args = {"--data", data};
      args.insert(args.end(), c.args.begin(), c.args.end());
      ASSERT_EQ(0, Run(args)) << Messages();
      EXPECT_GT(SizeOf(root / "work" / c.written), 0u);
      EXPECT_FALSE(fs::exists(root / "data" / c.written));
      fs::remove(root / "work" / c.written);
    }
  }
}

// An absolute output stays where it is named, and a failure names the output as it was given.
TEST_F(CapturePaths, AbsoluteOutputsAndMessagesKeepTheirPaths) {
  const fs::path absolute = root / "elsewhere.png";
  ASSERT_EQ(0, Run({"--data", "../data", "--frame", "0", "-o", absolute.string()})) << Messages();
  EXPECT_GT(SizeOf(absolute), 0u);

  fs::create_directories(root / "data" / "missing");  // would take the still if it went there
  EXPECT_EQ(1, Run({"--data", "../data", "--frame", "0", "-o", "missing/still.png"}));
  EXPECT_EQ("kestralune-capture: cannot write missing/still.png: No such file or directory\n", Messages());
  EXPECT_FALSE(fs::exists(root / "data" / "missing" / "still.png"));
  EXPECT_EQ(1, Run({"--data", "../data", "--wav", "missing/sound.wav", "--to", "1:0:2"}));
  EXPECT_EQ("kestralune-capture: cannot write missing/sound.wav: No such file or directory\n", Messages());
}

}  // namespace
