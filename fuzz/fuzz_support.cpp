// Scratch folder, file writes and the failure check shared by the fuzz targets.
#include "fuzz_support.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// `path` stays empty until the scratch folder has been created and entered.
struct FuzzScratch {
  std::string path;
};

FuzzScratch fuzzScratch;

// Removes the files left in the scratch folder (it holds no subfolders but kestralune/),
// then the folder itself.
void RemoveTree(const std::string& path) {
  // lstat is used so a symbolic link to a folder is unlinked, not followed.
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string child = path + "/" + name;
      struct stat st;
      if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) RemoveTree(child);
      else unlink(child.c_str());
    }
    closedir(dir);
  }
  // The folder is removed once its entries are gone. Failures are ignored.
  rmdir(path.c_str());
}

void RemoveScratch() {
  if (!fuzzScratch.path.empty()) RemoveTree(fuzzScratch.path);
}

}  // namespace

const char* FuzzEnterScratchDir() {
  // Later calls return the same path and neither create a folder nor change directory.
  if (!fuzzScratch.path.empty()) return fuzzScratch.path.c_str();
  struct stat st;
  std::string base = "/tmp";
  // /dev/shm is used only when it is a writable folder. TMPDIR is taken only when it is an
  // absolute path.
  if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0) {
    base = "/dev/shm";
  } else if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/') {
    base = tmp;
  }
  std::string pattern = base + "/kestralune-fuzz-XXXXXX";
  // mkdtemp fills in the XXXXXX in place, so `pattern` becomes the real path.
  FuzzCheck(mkdtemp(&pattern[0]) != nullptr, "cannot create a scratch folder");
  FuzzCheck(chdir(pattern.c_str()) == 0, "cannot enter the scratch folder");
  fuzzScratch.path = pattern;
  // This is reached only on the first call, so the cleanup is registered once.
  std::atexit(RemoveScratch);
  return fuzzScratch.path.c_str();
}

bool FuzzWriteFile(const char* path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  // A zero-size write writes nothing and still succeeds. The fclose result is also checked, so a
  // failed flush returns false.
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

void FuzzCheck(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
