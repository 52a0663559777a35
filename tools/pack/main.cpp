// kestralune-pack: lists, extracts and builds demo.qxd archives.
// Packing compresses each member with the LZSS encoder where that saves space; extracting
// decodes members with the program's own UnpackMember. List and extract see an archive as the
// program does: of entries whose names differ only in letter case the first is the one read,
// and a packed member whose size claim the program refuses is not unpacked.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "data/archive.h"
#include "folders.h"
#include "lz_encoder.h"

namespace {

const char* const kUsage =
    "usage: kestralune-pack <command> ...\n"
    "  list <archive>                        members with stored and unpacked sizes; marks\n"
    "                                        the entries the program never reads (shadowed by\n"
    "                                        an earlier entry of the same name in any letter\n"
    "                                        case) and size claims it refuses\n"
    "  extract <archive> <outdir> [names...] write members (unpacked) into outdir: for each\n"
    "                                        name (any letter case), the entry the program\n"
    "                                        reads; shadowed entries are named on stderr and\n"
    "                                        left out. Files already in outdir are replaced,\n"
    "                                        never written through; outdir must not be a link\n"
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

// Unpacked size of stored member bytes, as GetMemberSize reports it.
uint32_t UnpackedSize(const uint8_t* stored, uint32_t size) {
  return StoredMemberSize(stored, std::min<uint32_t>(size, 20), size);
}

// Why the program refuses the unpacked size a packed member claims, or "" when it does not.
std::string RefusedClaim(const uint8_t* stored, uint32_t size) {
  return PackedClaimProblem(stored, std::min<uint32_t>(size, 20), size);
}

// Why the program never reads entry i, or "" when it is the entry read for its name.
std::string UnreadReason(const std::vector<ArchiveListing>& entries, size_t i) {
  if (entries[i].name.size() > kArchiveMaxName) return "never read: its name fills all 16 bytes";
  if (i >= size_t(kMaxArchiveEntries)) return "never read: past the entries the program scans";
  const int first = ArchiveFindEntry(entries, entries[i].name);
  if (first == int(i)) return "";
  return "shadowed by " + entries[size_t(first)].name + " (entry " + std::to_string(first + 1) + ")";
}

bool LoadArchive(const std::string& path, std::vector<uint8_t>* bytes,
                 std::vector<ArchiveListing>* entries, std::string* error) {
  std::string problem;
  if (!ReadFileBytes(path, bytes, kMaxArchiveSize, &problem)) {
    *error = "'" + path + "' " + problem;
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
  for (size_t i = 0; i < entries.size(); ++i) {
    const ArchiveListing& e = entries[i];
    const uint8_t* stored = bytes.data() + e.offset;
    const uint32_t unpacked = UnpackedSize(stored, e.storedSize);
    std::string kind = LzIsPacked(stored, e.storedSize) ? "packed" : "plain";
    const std::string refused = RefusedClaim(stored, e.storedSize);
    if (!refused.empty()) kind += ", refused: " + refused;
    const std::string unread = UnreadReason(entries, i);
    if (!unread.empty()) kind += ", " + unread;
    std::printf("%-15s %10u %10u  %s\n", e.name.c_str(), e.storedSize, unpacked, kind.c_str());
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
  // The entries to write: the one the program reads for each name asked for, or for every name.
  std::vector<bool> chosen(entries.size(), false);
  for (const std::string& name : names) {
    const int i = ArchiveFindEntry(entries, name);
    if (i < 0) return Fail("no member '" + name + "' in " + path);
    chosen[size_t(i)] = true;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string unread = UnreadReason(entries, i);
    if (names.empty() && unread.empty()) chosen[i] = true;
    if (unread.empty() || chosen[i]) continue;
    const int first = ArchiveFindEntry(entries, entries[i].name);
    if (names.empty() || (first >= 0 && chosen[size_t(first)])) {
      std::fprintf(stderr, "kestralune-pack: not extracting '%s' (entry %zu): %s\n",
                   entries[i].name.c_str(), i + 1, unread.c_str());
    }
  }
  const int dirFd = OpenOutputFolder(outDir, &error);
  if (dirFd < 0) return Fail(error);
  int result = 0;
  for (size_t i = 0; i < entries.size() && result == 0; ++i) {
    if (!chosen[i]) continue;
    const ArchiveListing& e = entries[i];
    // A member name becomes a file name inside outDir and nowhere else.
    if (e.name.empty() || e.name == "." || e.name == ".." ||
        e.name.find('/') != std::string::npos) {
      result = Fail("member name '" + e.name + "' is not a plain file name");
      break;
    }
    const uint8_t* stored = bytes.data() + e.offset;
    const uint8_t* data = stored;
    uint32_t size = e.storedSize;
    uint8_t* unpacked = nullptr;
    if (LzIsPacked(stored, e.storedSize)) {
      const std::string refused = RefusedClaim(stored, e.storedSize);
      if (!refused.empty()) {
        result = Fail("member '" + e.name + "' " + refused + "; the program cannot read it");
        break;
      }
      unpacked = UnpackMember(stored, e.storedSize);
      if (!unpacked) {
        result = Fail("member '" + e.name + "' does not decode");
        break;
      }
      data = unpacked;
      size = UnpackedSize(stored, e.storedSize);
    }
    const bool ok = WriteFileInFolder(dirFd, e.name, data, size);
    std::free(unpacked);
    if (!ok) result = Fail("cannot write '" + outDir + "/" + e.name + "': " + std::strerror(errno));
  }
  CloseOutputFolder(dirFd);
  return result;
}

int CommandPack(const std::string& path, const std::vector<std::string>& sources) {
  std::vector<std::string> files;
  std::string error;
  for (const std::string& src : sources) {
    bool folder = false;
    if (!IsFolder(src, &folder, &error)) return Fail(error);
    if (folder) {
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
    std::string unreadable;
    if (!ReadFileBytes(file, &m.data, kMaxMemberSize, &unreadable)) {
      return Fail("'" + file + "' " + unreadable);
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
