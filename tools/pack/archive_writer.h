// Writing demo.qxd archives (and reading their directory back for the packer's list and
// extract): header "QXDARCH\0", entry count, 24-byte entries, then the members in order.
#pragma once
#include "data/archive_format.h"
#include <cstdint>
#include <string>
#include <vector>

#include "data/archive.h"

// One member to store: its name (1 to 15 bytes, no NUL) and its plain contents.
struct ArchiveInput {
  std::string name;
  std::vector<uint8_t> data;
};

// One directory entry as read from an archive.
struct ArchiveListing {
  std::string name;
  uint32_t storedSize = 0;
  uint32_t offset = 0;
  // Why the program cannot read this entry's member, or "" when its bytes are all there:
  // "is cut short (...)", "lies past the end of the archive (...)", "is N bytes, more than ...".
  std::string damage;
  // Where the entry's own 24 bytes lie when that is inside another member's data (the
  // header counts more entries than the directory holds), or "".
  std::string readFromData;
};

// The directory of an archive as the program scans it.
struct ArchiveDirectory {
  std::vector<ArchiveListing> entries;  // every entry whose 24 bytes are in the file
  // When the file ends before the header's count of entries: "the header counts N entries,
  // the file ends inside entry M" (or "...after entry M"); otherwise "".
  std::string cutShort;
};

// Longest member name the directory holds (16 bytes with the terminating NUL).
constexpr size_t kArchiveMaxName = kArchiveMaxNameLength;

// Why `name` cannot be a member name, or empty when it can.
std::string ArchiveNameProblem(const std::string& name);

// The whole archive for `members`, in their order, each packed where that saves space.
// Deterministic: the same members give the same bytes. False (with *error) on a bad or
// duplicate name (names compare ASCII case-insensitively, as lookups do) or a member too big.
bool ArchiveBuild(const std::vector<ArchiveInput>& members, std::vector<uint8_t>* archive,
                  std::string* error);

// ArchiveBuild written to `path`.
bool ArchiveWrite(const std::string& path, const std::vector<ArchiveInput>& members,
                  std::string* error);

// The directory of the archive bytes as the program reads it: the entries it can scan, each
// with what keeps its member from being read, and where the directory is cut short. False
// (with *error) only when the 12-byte header itself is cut short.
bool ArchiveScanDirectory(const std::vector<uint8_t>& archive, ArchiveDirectory* directory,
                          std::string* error);

// The directory of the archive bytes; false (with *error) when the header or directory is
// cut short or a member lies past the end (what ArchiveScanDirectory reports first).
bool ArchiveReadDirectory(const std::vector<uint8_t>& archive, std::vector<ArchiveListing>* entries,
                          std::string* error);

// Index of the entry the program reads for `name`: the first whose name matches it ASCII
// case-insensitively (a name of 16 characters or more matches nothing), or -1.
int ArchiveFindEntry(const std::vector<ArchiveListing>& entries, const std::string& name);

// Whole contents of a file, false when it cannot be read. Only a regular file of at most
// `maxSize` bytes is read (nothing blocks on a FIFO); otherwise *problem (when given) says
// why, worded to follow the file's name ("is a FIFO, not a regular file").
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes,
                   uint64_t maxSize = kMaxArchiveSize, std::string* problem = nullptr);

// Writes a whole file, false on any failure.
bool WriteFileBytes(const std::string& path, const uint8_t* data, size_t size);
