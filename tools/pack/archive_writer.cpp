// Archive writer and directory reader for the packer: lays out the header, the directory
// and the members (packed where that saves space), and parses a directory back.
#include "archive_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/archive_format.h"
#include "data/byte_order.h"
#include "lz_encoder.h"

namespace {

// Upper-cases only ASCII a–z and leaves other bytes as they are, so "Intro.bin" and "INTRO.BIN"
// fold alike.
std::string FoldName(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return folded;
}

}  // namespace

std::string ArchiveNameProblem(const std::string& name) {
  if (name.empty()) return "empty member name";
  if (name.size() > kArchiveMaxName) {
    return "member name '" + name + "' is longer than 15 characters";
  }
  // A NUL would end the name early, since the directory reader stops at the first NUL.
  if (name.find('\0') != std::string::npos) return "member name contains a NUL byte";
  return "";
}

bool ArchiveBuild(const std::vector<ArchiveInput>& members, std::vector<uint8_t>* archive,
                  std::string* error) {
  // Each accepted name has been checked against the earlier ones, so at most one earlier name can
  // match a new one; the comparison is quadratic in the member count.
  std::vector<std::string> seen;
  for (const ArchiveInput& m : members) {
    std::string problem = ArchiveNameProblem(m.name);
    if (problem.empty()) {
      for (const std::string& other : seen) {
        if (FoldName(other) == FoldName(m.name)) {
          problem = "member name '" + m.name + "' duplicates '" + other + "'";
        }
      }
    }
    if (!problem.empty()) {
      *error = problem;
      return false;
    }
    seen.push_back(m.name);
  }
  // Bounds the directory size, in entries, below INT32_MAX, because the reader takes the count as
  // a signed 32-bit value.
  if (members.size() > uint64_t(INT32_MAX) / kArchiveEntrySize) {
    *error = "too many members";
    return false;
  }

  std::vector<uint8_t>& out = *archive;
  // Header and directory are zero-filled first, so name bytes past a name stay zero and end it;
  // member data is appended after them.
  out.assign(kArchiveHeaderSize + kArchiveEntrySize * members.size(), 0);
  std::memcpy(out.data(), kArchiveMagic, sizeof kArchiveMagic);
  WriteLe32(&out[kArchiveCountAt], uint32_t(members.size()));
  for (size_t i = 0; i < members.size(); ++i) {
    const ArchiveInput& m = members[i];
    const std::vector<uint8_t> stored = LzStoreMember(m.data.data(), m.data.size());
    // Both the plain size and the archive's end after this member must fit the 32-bit fields; this
    // is checked before anything is appended.
    if (m.data.size() > UINT32_MAX || out.size() + stored.size() > UINT32_MAX) {
      *error = "member '" + m.name + "' does not fit in a 4 GB archive";
      return false;
    }
    uint8_t* entry = &out[kArchiveHeaderSize + kArchiveEntrySize * i];
    std::memcpy(entry, m.name.data(), m.name.size());
    WriteLe32(entry + kArchiveEntryStoredSizeAt, uint32_t(stored.size()));
    // The offset is the current size, where the stored bytes are about to go, so members follow
    // the directory in input order.
    WriteLe32(entry + kArchiveEntryOffsetAt, uint32_t(out.size()));
    out.insert(out.end(), stored.begin(), stored.end());
  }
  return true;
}

bool ArchiveWrite(const std::string& path, const std::vector<ArchiveInput>& members,
                  std::string* error) {
  std::vector<uint8_t> archive;
  // Nothing is written to `path` when building fails.
  if (!ArchiveBuild(members, &archive, error)) return false;
  if (!WriteFileBytes(path, archive.data(), archive.size())) {
    *error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

namespace {

// Why the program cannot read a member of `size` bytes at `offset` in an archive of
// `archiveSize` bytes, or "" (the order of the program's own checks).
std::string MemberDamage(uint64_t offset, uint64_t size, uint64_t archiveSize) {
  // Both the start and the end lie past the file; offset 500, size 10 in 400 bytes lies past the
  // end, while offset 395 is cut short, holding 5 of its 10 bytes.
  if (offset + size > archiveSize && offset >= archiveSize) {
    return "lies past the end of the archive (its " + std::to_string(size) + " bytes would start at byte " +
           std::to_string(offset) + ", the archive has " + std::to_string(archiveSize) + ")";
  }
  if (offset + size > archiveSize) {
    return "is cut short (the archive holds " + std::to_string(archiveSize - offset) + " of its " +
           std::to_string(size) + " bytes, from byte " + std::to_string(offset) + " to its end at " +
           std::to_string(archiveSize) + ")";
  }
  // The size limit is tested only after both position tests, so a member that is both too big and
  // out of bounds is reported by its position.
  if (size > kMaxMemberSize) {
    return "is " + std::to_string(size) + " bytes, more than any member may hold";
  }
  return "";
}

// Marks the entries that the header's count makes the program read out of member data: those
// whose 24 bytes reach past the first byte of member data (of a whole member lying after its
// own entry, as every member of a well-formed archive does).
void MarkEntriesReadFromData(ArchiveDirectory* directory, int32_t count) {
  std::vector<ArchiveListing>& entries = directory->entries;
  // The lowest offset of an undamaged, non-empty member that lies after its own entry marks where
  // member data begins; empty or damaged entries say nothing about that.
  uint64_t dataStart = UINT64_MAX;
  for (size_t i = 0; i < entries.size(); ++i) {
    const ArchiveListing& e = entries[i];
    if (e.damage.empty() && e.storedSize > 0 && e.offset >= kArchiveHeaderSize + kArchiveEntrySize * (i + 1)) {
      dataStart = std::min<uint64_t>(dataStart, e.offset);
    }
  }
  // With no such member, no entry is marked.
  if (dataStart == UINT64_MAX) return;
  // The members the directory really holds, by offset, to name the one an entry is read from.
  std::vector<size_t> members;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Only entries lying wholly before the data can name a member that holds a later entry.
    if (kArchiveHeaderSize + kArchiveEntrySize * (i + 1) > dataStart) break;
    if (entries[i].damage.empty() && entries[i].storedSize > 0) members.push_back(i);
  }
  // Sorted by offset, so upper_bound can find the last member starting at or before a position.
  std::stable_sort(members.begin(), members.end(),
                   [&](size_t a, size_t b) { return entries[a].offset < entries[b].offset; });
  // The number of whole entries between the header and the data: a 12-byte header, 24-byte entries
  // and data at 84 give (84 - 12) / 24 = 3.
  const uint64_t room = (dataStart - kArchiveHeaderSize) / kArchiveEntrySize;
  for (size_t i = room; i < entries.size(); ++i) {
    const uint64_t at = kArchiveHeaderSize + kArchiveEntrySize * i;
    // The member before the first one starting after `at` holds the entry only if `at` lies before
    // that member's end; otherwise the plain "member data" wording stays.
    auto holder = std::upper_bound(members.begin(), members.end(), at,
                                   [&](uint64_t pos, size_t m) { return pos < entries[m].offset; });
    std::string where = "member data";
    if (holder != members.begin()) {
      const ArchiveListing& m = entries[*(holder - 1)];
      if (at < uint64_t(m.offset) + m.storedSize) {
        where = "the data of " + m.name + " (entry " + std::to_string(*(holder - 1) + 1) + ")";
      }
    }
    entries[i].readFromData = "read from " + where + ", not from the directory: the header counts " +
                              std::to_string(count) + " entries, the directory has room for " +
                              std::to_string(room) + " before the members begin";
  }
}

}  // namespace

bool ArchiveScanDirectory(const std::vector<uint8_t>& archive, ArchiveDirectory* directory,
                          std::string* error) {
  directory->entries.clear();
  directory->cutShort.clear();
  // The header must be whole before the count can be read.
  if (archive.size() < kArchiveHeaderSize) {
    *error = "archive header is cut short";
    return false;
  }
  // The count is read as signed, so a value with the top bit set becomes negative and the loop
  // reads no entries.
  const int32_t count = int32_t(ReadLe32(&archive[kArchiveCountAt]));
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = kArchiveHeaderSize + kArchiveEntrySize * size_t(i);
    // Stops at the first entry not wholly in the file and keeps the ones before it; `at < size`
    // distinguishes a partial entry from a file ending exactly between entries.
    if (at + kArchiveEntrySize > archive.size()) {
      directory->cutShort = "the header counts " + std::to_string(count) + " entries, the file ends " +
                            (at < archive.size() ? "inside entry " + std::to_string(i + 1)
                                                 : "after entry " + std::to_string(i));
      break;
    }
    const uint8_t* raw = &archive[at];
    ArchiveListing e;
    // strnlen bounds the name by the name field, so a name that fills the field without a NUL is
    // taken whole.
    e.name.assign(reinterpret_cast<const char*>(raw),
                  strnlen(reinterpret_cast<const char*>(raw), kArchiveEntryNameSize));
    e.storedSize = ReadLe32(raw + kArchiveEntryStoredSizeAt);
    e.offset = ReadLe32(raw + kArchiveEntryOffsetAt);
    e.damage = MemberDamage(e.offset, e.storedSize, archive.size());
    directory->entries.push_back(e);
  }
  // Runs after every entry is read, because the start of member data depends on all of them.
  MarkEntriesReadFromData(directory, count);
  return true;
}

bool ArchiveReadDirectory(const std::vector<uint8_t>& archive, std::vector<ArchiveListing>* entries,
                          std::string* error) {
  ArchiveDirectory directory;
  entries->clear();
  if (!ArchiveScanDirectory(archive, &directory, error)) return false;
  // Scanning records a cut-short directory without failing; here it becomes a failure.
  if (!directory.cutShort.empty()) {
    *error = "archive directory is cut short: " + directory.cutShort;
    return false;
  }
  for (const ArchiveListing& e : directory.entries) {
    // The readFromData text takes precedence over damage, and entries are checked in order, so the
    // first problem found is the one reported.
    const std::string& problem = e.readFromData.empty() ? e.damage : e.readFromData;
    if (!problem.empty()) {
      *error = "entry '" + e.name + "' " + problem;
      return false;
    }
  }
  *entries = std::move(directory.entries);
  return true;
}

int ArchiveFindEntry(const std::vector<ArchiveListing>& entries, const std::string& name) {
  // A name longer than the field can never be stored, so it matches nothing; the first
  // case-insensitive match wins.
  if (name.size() > kArchiveMaxName) return -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (FoldName(entries[i].name) == FoldName(name)) return int(i);
  }
  return -1;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes, uint64_t maxSize,
                   std::string* problem) {
  uint64_t size = 0;
  // Opening, and the size and type limits, are left to DataFileOpen, which also gives the number
  // of bytes to read.
  const int fd = DataFileOpen(path.c_str(), maxSize, &size, problem);
  if (fd < 0) return false;
  bytes->assign(size_t(size), 0);
  size_t got = 0;
  while (got < bytes->size()) {
    const ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
    // A read interrupted by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (problem) *problem = std::string("cannot be read: ") + std::strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;  // the file shrank since it was opened: what is there
    got += size_t(n);
  }
  // Trims to the bytes actually read, so a file that shrank gives its shorter contents.
  bytes->resize(got);
  close(fd);
  return true;
}

bool WriteFileBytes(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // With size 0 the fwrite is skipped, so an empty file counts as written whatever `data` is.
  const bool wrote = size == 0 || std::fwrite(data, 1, size, f) == size;
  // The file is closed even when writing failed, and a failing fclose, which can mean buffered
  // bytes were lost, also fails the call.
  const bool closed = std::fclose(f) == 0;
  return wrote && closed;
}
