// Replays inputs through a fuzz target's entry function without libFuzzer: every regular file
// named on the command line, or found in a folder named there, in sorted order. A crash, a
// sanitizer report or a failed check stops it like the fuzzer would; otherwise it exits 0.
// Usage: fuzz-replay-<target> <file-or-folder>...
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// Regular files of `given`: the file itself, or a folder's files (not recursive), sorted.
// The paths are made absolute.
bool CollectInputs(const std::string& given, std::vector<std::string>* files) {
  char resolved[PATH_MAX];
  if (!realpath(given.c_str(), resolved)) return false;
  const std::string path = resolved;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  if (S_ISREG(st.st_mode)) {
    files->push_back(path);
    return true;
  }
  DIR* dir = opendir(path.c_str());
  if (!dir) return false;
  std::vector<std::string> found;
  while (dirent* entry = readdir(dir)) {
    const std::string child = path + "/" + entry->d_name;
    if (entry->d_name[0] != '.' && stat(child.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      found.push_back(child);
  }
  closedir(dir);
  std::sort(found.begin(), found.end());
  files->insert(files->end(), found.begin(), found.end());
  return true;
}

bool ReadInput(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes->clear();
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <file-or-folder>...\n", argv[0]);
    return 2;
  }
  // NOTE: the inputs are listed before the target's set-up, which may change the current folder.
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    // A folder that does not exist (no regressions yet) is not an error.
    CollectInputs(argv[i], &files);
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<uint8_t> bytes;
  for (const std::string& file : files) {
    if (!ReadInput(file, &bytes)) {
      std::fprintf(stderr, "cannot read %s\n", file.c_str());
      return 1;
    }
    // A copy of exactly the input's size, so that a read past its end is caught when sanitized.
    // An empty input still gets a valid pointer, as libFuzzer gives it.
    std::vector<uint8_t> input(bytes);
    static const uint8_t kEmpty = 0;
    LLVMFuzzerTestOneInput(input.empty() ? &kEmpty : input.data(), input.size());
  }
  std::printf("%zu inputs replayed\n", files.size());
  return files.empty() ? 1 : 0;
}
