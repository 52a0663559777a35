// kestralune-forge <outdir>: creates outdir and writes every member of demo.qxd into it.
// kestralune-forge --launcher-art <file.cpp>: writes the launcher's picture and icon as C++.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "forge_members.h"
#include "picture_launcher.h"

namespace {

// Creates each prefix of path that ends before a '/', then the whole path. An EEXIST result counts
// as success; any other mkdir error stops the loop with errno still set for the caller's message.
// For "out/a/b" it calls mkdir on "out", "out/a" and "out/a/b"; a leading '/' gives an empty
// prefix, which is skipped.
bool MakeDirectories(const std::string& path) {
  std::string partial;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (i < path.size()) partial += path[i];
  }
  return true;
}

// True only when every byte was written and fclose succeeded; fclose runs even after a short
// write, so the file is always closed.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Writes the C++ source of the launcher's art to `path`.
int WriteLauncherArt(const std::string& path) {
  LauncherArt art = MakeLauncherArt();
  std::string text = LauncherArtSource(art);
  // Short-circuits: an empty picture or icon is reported like a failed write, and no file is
  // written.
  if (art.picture.empty() || art.icon.empty() || !WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()))) {
    std::fprintf(stderr, "kestralune-forge: cannot make %s\n", path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Checked before the usage test, which would reject its three arguments.
  if (argc == 3 && std::strcmp(argv[1], "--launcher-art") == 0) return WriteLauncherArt(argv[2]);
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(stderr, "usage: kestralune-forge <outdir>\n"
                         "  writes every member of demo.qxd into outdir (created if missing)\n"
                         "       kestralune-forge --launcher-art <file.cpp>\n"
                         "  writes the launcher's picture and icon as C++ arrays\n");
    // --help exits 0; any other wrong call exits 2.
    return argc == 2 ? 0 : 2;
  }
  std::string dir = argv[1];
  if (!MakeDirectories(dir)) {
    std::fprintf(stderr, "kestralune-forge: cannot create %s: %s\n", dir.c_str(), std::strerror(errno));
    return 1;
  }
  for (const ForgeMember& member : ForgeMembers()) {
    std::vector<uint8_t> bytes = member.generate();
    std::string path = dir + "/" + member.name;
    // The first failure ends the run; members already written stay on disk.
    if (bytes.empty() || !WriteFile(path, bytes)) {
      std::fprintf(stderr, "kestralune-forge: cannot make %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
