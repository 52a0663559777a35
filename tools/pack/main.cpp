// kestralune-pack: lists, extracts and builds demo.qxd archives.
// Packing compresses each member with the LZSS encoder where that saves space; extracting
// decodes members with the program's own UnpackMember. List and extract see an archive as the
// program does: of entries whose names differ only in letter case the first is the one read,
// a packed member whose size claim the program refuses is not unpacked, and a damaged archive
// (a directory cut short, a count that runs into member data, a member cut short) still gives
// every member the program reads, with what is wrong with the rest.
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
    "                                        case), size claims it refuses and damage (a\n"
    "                                        member cut short, a directory cut short)\n"
    "  extract <archive> <outdir> [names...] write members (unpacked) into outdir: for each\n"
    "                                        name (any letter case), the entry the program\n"
    "                                        reads; shadowed entries are named on stderr and\n"
    "                                        left out, and so are damaged members (exit 1).\n"
    "                                        Files already in outdir are replaced,\n"
    "                                        never written through; outdir must not be a link\n"
    "  pack <archive> <dir-or-files...>      build an archive; a directory adds all its\n"
    "                                        regular files sorted by name; a member is\n"
    "                                        named after the file (at most 15 characters)\n"
    "  --help                                this text\n"
    "  --version                             the program's version\n";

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

// A member name as it can be shown: bytes outside printable ASCII as \xNN.
std::string ShownName(const std::string& name) {
  std::string shown;
  for (const char c : name) {
    if (c >= 0x20 && c < 0x7f) {
      shown += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(uint8_t(c)));
      shown += hex;
    }
  }
  return shown;
}

// Why the program can never read entry i's member, or "" when it can.
std::string DamageReason(const ArchiveListing& e) {
  if (!e.readFromData.empty()) return "not an entry: " + e.readFromData;
  if (!e.damage.empty()) return "cannot be read: it " + e.damage;
  return "";
}

// Why the program never reads entry i, or "" when it is the entry read for its name.
std::string UnreadReason(const std::vector<ArchiveListing>& entries, size_t i) {
  const std::string damage = DamageReason(entries[i]);
  if (!damage.empty()) return damage;
  if (entries[i].name.size() > kArchiveMaxName) return "never read: its name fills all 16 bytes";
  if (i >= size_t(kMaxArchiveEntries)) return "never read: past the entries the program scans";
  const int first = ArchiveFindEntry(entries, entries[i].name);
  if (first == int(i)) return "";
  return "shadowed by " + ShownName(entries[size_t(first)].name) + " (entry " + std::to_string(first + 1) + ")";
}

bool LoadArchive(const std::string& path, std::vector<uint8_t>* bytes, ArchiveDirectory* directory,
                 std::string* error) {
  std::string problem;
  if (!ReadFileBytes(path, bytes, kMaxArchiveSize, &problem)) {
    *error = "'" + path + "' " + problem;
    return false;
  }
  if (!ArchiveScanDirectory(*bytes, directory, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

// What follows the last entry the program can scan when the directory is cut short.
std::string CutShortNote(const ArchiveDirectory& directory) {
  return "the directory is cut short: " + directory.cutShort + "; no entry after that is read";
}

int CommandList(const std::string& path) {
  std::vector<uint8_t> bytes;
  ArchiveDirectory directory;
  std::string error;
  if (!LoadArchive(path, &bytes, &directory, &error)) return Fail(error);
  const std::vector<ArchiveListing>& entries = directory.entries;
  uint64_t totalStored = 0, totalUnpacked = 0;
  size_t members = 0, unreadable = 0;
  std::printf("%-15s %10s %10s  %s\n", "name", "stored", "unpacked", "kind");
  for (size_t i = 0; i < entries.size(); ++i) {
    const ArchiveListing& e = entries[i];
    const std::string name = ShownName(e.name);
    const std::string damage = DamageReason(e);
    if (!damage.empty()) {
      std::printf("%-15s %10u %10s  %s\n", name.c_str(), e.storedSize, "-", damage.c_str());
      ++unreadable;
      continue;
    }
    const uint8_t* stored = bytes.data() + e.offset;
    const uint32_t unpacked = UnpackedSize(stored, e.storedSize);
    std::string kind = LzIsPacked(stored, e.storedSize) ? "packed" : "plain";
    const std::string refused = RefusedClaim(stored, e.storedSize);
    if (!refused.empty()) kind += ", refused: " + refused;
    const std::string unread = UnreadReason(entries, i);
    if (!unread.empty()) kind += ", " + unread;
    std::printf("%-15s %10u %10u  %s\n", name.c_str(), e.storedSize, unpacked, kind.c_str());
    totalStored += e.storedSize;
    totalUnpacked += unpacked;
    ++members;
  }
  std::printf("%zu members, %llu bytes stored, %llu bytes unpacked\n", members,
              static_cast<unsigned long long>(totalStored),
              static_cast<unsigned long long>(totalUnpacked));
  if (unreadable) {
    std::printf("%zu %s the program cannot read (marked above)\n", unreadable, unreadable == 1 ? "entry" : "entries");
  }
  if (!directory.cutShort.empty()) std::printf("%s\n", CutShortNote(directory).c_str());
  return 0;
}

// Writes entry e's member, unpacked, into the open folder; "" or what went wrong.
std::string ExtractMember(int dirFd, const std::string& outDir, const std::vector<uint8_t>& bytes,
                          const ArchiveListing& e) {
  const std::string name = ShownName(e.name);
  // A member name becomes a file name inside outDir and nowhere else.
  if (e.name.empty() || e.name == "." || e.name == ".." || e.name.find('/') != std::string::npos) {
    return "member name '" + name + "' is not a plain file name";
  }
  const uint8_t* stored = bytes.data() + e.offset;
  const uint8_t* data = stored;
  uint32_t size = e.storedSize;
  uint8_t* unpacked = nullptr;
  if (LzIsPacked(stored, e.storedSize)) {
    const std::string refused = RefusedClaim(stored, e.storedSize);
    if (!refused.empty()) return "member '" + name + "' " + refused + "; the program cannot read it";
    unpacked = UnpackMember(stored, e.storedSize);
    if (!unpacked) return "member '" + name + "' does not decode";
    data = unpacked;
    size = UnpackedSize(stored, e.storedSize);
  }
  const bool ok = WriteFileInFolder(dirFd, e.name, data, size);
  const int writeError = errno;
  std::free(unpacked);
  if (!ok) return "cannot write '" + outDir + "/" + e.name + "': " + std::strerror(writeError);
  return "";
}

// Writes every member the program reads (or those of `names`) and says on stderr what it leaves
// out and why. Exits 1 when a member asked for, or one that the archive lists, cannot be
// written; the others are written all the same.
int CommandExtract(const std::string& path, const std::string& outDir,
                   const std::vector<std::string>& names) {
  std::vector<uint8_t> bytes;
  ArchiveDirectory directory;
  std::string error;
  if (!LoadArchive(path, &bytes, &directory, &error)) return Fail(error);
  const std::vector<ArchiveListing>& entries = directory.entries;
  // The entries to write: the one the program reads for each name asked for, or for every name.
  std::vector<bool> chosen(entries.size(), false);
  for (const std::string& name : names) {
    const int i = ArchiveFindEntry(entries, name);
    if (i < 0 && !directory.cutShort.empty()) {
      return Fail("no member '" + name + "' in " + path + " (" + CutShortNote(directory) + ")");
    }
    if (i < 0) return Fail("no member '" + name + "' in " + path);
    chosen[size_t(i)] = true;
  }
  int result = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string unread = UnreadReason(entries, i);
    if (names.empty() && unread.empty()) chosen[i] = true;
    if (unread.empty()) continue;
    const int first = ArchiveFindEntry(entries, entries[i].name);
    if (names.empty() || chosen[i] || (first >= 0 && chosen[size_t(first)])) {
      std::fprintf(stderr, "kestralune-pack: not extracting '%s' (entry %zu): %s\n",
                   ShownName(entries[i].name).c_str(), i + 1, unread.c_str());
      if (!DamageReason(entries[i]).empty()) result = 1;
    }
    chosen[i] = false;
  }
  if (names.empty() && !directory.cutShort.empty()) {
    std::fprintf(stderr, "kestralune-pack: %s: %s\n", path.c_str(), CutShortNote(directory).c_str());
    result = 1;
  }
  const int dirFd = OpenOutputFolder(outDir, &error);
  if (dirFd < 0) return Fail(error);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!chosen[i]) continue;
    const std::string problem = ExtractMember(dirFd, outDir, bytes, entries[i]);
    if (!problem.empty()) result = Fail(problem);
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
  if (command == "--version") {
    std::printf("kestralune-pack %s\n", KESTRALUNE_VERSION);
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
  if (command[0] == '-') return UsageError("unknown option '" + command + "'");
  return UsageError("unknown command '" + command + "'");
}
