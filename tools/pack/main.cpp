// kestralune-pack: lists, extracts and builds demo.qxd archives.
// Packing compresses each member with the LZSS encoder where that saves space; extracting
// decodes members with the program's own UnpackMember.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "data/archive.h"
#include "lz_encoder.h"

namespace {

const char* const kUsage =
    "usage: kestralune-pack <command> ...\n"
    "  list <archive>                        members with stored and unpacked sizes\n"
    "  extract <archive> <outdir> [names...] write members (unpacked) into outdir\n"
    "  pack <archive> <dir-or-files...>      build an archive; a directory adds all its\n"
    "                                        regular files sorted by name; a member is\n"
    "                                        named after the file (at most 15 characters)\n"
    "  --help                                this text\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "kestralune-pack: %s\n", message.c_str());
  return 1;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "kestralune-pack: %s\n%s", message.c_str(), kUsage);
  return 2;
}

std::string BaseName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Unpacked size of stored member bytes, as GetMemberSize reports it.
uint32_t UnpackedSize(const uint8_t* stored, uint32_t size) {
  if (!LzIsPacked(stored, size)) return size;
  if (size < 8) return 0;
  return uint32_t(stored[4]) | uint32_t(stored[5]) << 8 | uint32_t(stored[6]) << 16 |
         uint32_t(stored[7]) << 24;
}

bool LoadArchive(const std::string& path, std::vector<uint8_t>* bytes,
                 std::vector<ArchiveListing>* entries, std::string* error) {
  if (!ReadFileBytes(path, bytes)) {
    *error = "cannot read '" + path + "': " + std::strerror(errno);
    return false;
  }
  if (!ArchiveReadDirectory(*bytes, entries, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

int CommandList(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::vector<ArchiveListing> entries;
  std::string error;
  if (!LoadArchive(path, &bytes, &entries, &error)) return Fail(error);
  uint64_t totalStored = 0, totalUnpacked = 0;
  std::printf("%-15s %10s %10s  %s\n", "name", "stored", "unpacked", "kind");
  for (const ArchiveListing& e : entries) {
    const uint8_t* stored = bytes.data() + e.offset;
    const uint32_t unpacked = UnpackedSize(stored, e.storedSize);
    std::printf("%-15s %10u %10u  %s\n", e.name.c_str(), e.storedSize, unpacked,
                LzIsPacked(stored, e.storedSize) ? "packed" : "plain");
    totalStored += e.storedSize;
    totalUnpacked += unpacked;
  }
  std::printf("%zu members, %llu bytes stored, %llu bytes unpacked\n", entries.size(),
              static_cast<unsigned long long>(totalStored),
              static_cast<unsigned long long>(totalUnpacked));
  return 0;
}

int CommandExtract(const std::string& path, const std::string& outDir,
                   const std::vector<std::string>& names) {
  std::vector<uint8_t> bytes;
  std::vector<ArchiveListing> entries;
  std::string error;
  if (!LoadArchive(path, &bytes, &entries, &error)) return Fail(error);
  for (const std::string& name : names) {
    const bool present = std::any_of(entries.begin(), entries.end(),
                                     [&](const ArchiveListing& e) { return e.name == name; });
    if (!present) return Fail("no member '" + name + "' in " + path);
  }
  if (mkdir(outDir.c_str(), 0777) != 0 && errno != EEXIST) {
    return Fail("cannot create '" + outDir + "': " + std::strerror(errno));
  }
  for (const ArchiveListing& e : entries) {
    if (!names.empty() && std::find(names.begin(), names.end(), e.name) == names.end()) continue;
    // A member name becomes a file name inside outDir and nowhere else.
    if (e.name.empty() || e.name == "." || e.name == ".." ||
        e.name.find('/') != std::string::npos) {
      return Fail("member name '" + e.name + "' is not a plain file name");
    }
    const uint8_t* stored = bytes.data() + e.offset;
    const uint8_t* data = stored;
    uint32_t size = e.storedSize;
    uint8_t* unpacked = nullptr;
    if (LzIsPacked(stored, e.storedSize)) {
      unpacked = UnpackMember(stored, e.storedSize);
      if (!unpacked) return Fail("member '" + e.name + "' does not decode");
      data = unpacked;
      size = UnpackedSize(stored, e.storedSize);
    }
    const std::string target = outDir + "/" + e.name;
    const bool ok = WriteFileBytes(target, data, size);
    std::free(unpacked);
    if (!ok) return Fail("cannot write '" + target + "': " + std::strerror(errno));
  }
  return 0;
}

// Adds the regular files of `dir`, sorted by name, to `inputs`.
bool CollectDirectory(const std::string& dir, std::vector<std::string>* files, std::string* error) {
  DIR* d = opendir(dir.c_str());
  if (!d) {
    *error = "cannot open directory '" + dir + "': " + std::strerror(errno);
    return false;
  }
  std::vector<std::string> names;
  while (dirent* ent = readdir(d)) {
    const std::string full = dir + "/" + ent->d_name;
    struct stat st;
    if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(ent->d_name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) files->push_back(dir + "/" + n);
  return true;
}

int CommandPack(const std::string& path, const std::vector<std::string>& sources) {
  std::vector<std::string> files;
  std::string error;
  for (const std::string& src : sources) {
    struct stat st;
    if (stat(src.c_str(), &st) != 0) {
      return Fail("cannot find '" + src + "': " + std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) {
      if (!CollectDirectory(src, &files, &error)) return Fail(error);
    } else {
      files.push_back(src);
    }
  }
  std::vector<ArchiveInput> members;
  for (const std::string& file : files) {
    ArchiveInput m;
    m.name = BaseName(file);
    const std::string problem = ArchiveNameProblem(m.name);
    if (!problem.empty()) return Fail(file + ": " + problem);
    if (!ReadFileBytes(file, &m.data)) {
      return Fail("cannot read '" + file + "': " + std::strerror(errno));
    }
    members.push_back(std::move(m));
  }
  if (!ArchiveWrite(path, members, &error)) return Fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return UsageError("missing command");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "list") {
    if (args.size() != 2) return UsageError("list takes one archive");
    return CommandList(args[1]);
  }
  if (command == "extract") {
    if (args.size() < 3) return UsageError("extract takes an archive and an output directory");
    return CommandExtract(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
  }
  if (command == "pack") {
    if (args.size() < 3) return UsageError("pack takes an archive and at least one source");
    return CommandPack(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  }
  return UsageError("unknown command '" + command + "'");
}
