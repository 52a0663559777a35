// Archive writer and directory reader for the packer: lays out the header, the directory
// and the members (packed where that saves space), and parses a directory back.
#include "archive_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lz_encoder.h"

namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kEntrySize = 24;

void PutU32(uint8_t* p, uint32_t v) {
  for (int b = 0; b < 4; ++b) p[b] = uint8_t(v >> (8 * b));
}

uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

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
  if (name.find('\0') != std::string::npos) return "member name contains a NUL byte";
  return "";
}

bool ArchiveBuild(const std::vector<ArchiveInput>& members, std::vector<uint8_t>* archive,
                  std::string* error) {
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
  if (members.size() > uint64_t(INT32_MAX) / kEntrySize) {
    *error = "too many members";
    return false;
  }

  std::vector<uint8_t>& out = *archive;
  out.assign(kHeaderSize + kEntrySize * members.size(), 0);
  std::memcpy(out.data(), "QXDARCH", 8);
  PutU32(&out[8], uint32_t(members.size()));
  for (size_t i = 0; i < members.size(); ++i) {
    const ArchiveInput& m = members[i];
    const std::vector<uint8_t> stored = LzStoreMember(m.data.data(), m.data.size());
    if (m.data.size() > UINT32_MAX || out.size() + stored.size() > UINT32_MAX) {
      *error = "member '" + m.name + "' does not fit in a 4 GB archive";
      return false;
    }
    uint8_t* entry = &out[kHeaderSize + kEntrySize * i];
    std::memcpy(entry, m.name.data(), m.name.size());
    PutU32(entry + 16, uint32_t(stored.size()));
    PutU32(entry + 20, uint32_t(out.size()));
    out.insert(out.end(), stored.begin(), stored.end());
  }
  return true;
}

bool ArchiveWrite(const std::string& path, const std::vector<ArchiveInput>& members,
                  std::string* error) {
  std::vector<uint8_t> archive;
  if (!ArchiveBuild(members, &archive, error)) return false;
  if (!WriteFileBytes(path, archive.data(), archive.size())) {
    *error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

bool ArchiveReadDirectory(const std::vector<uint8_t>& archive, std::vector<ArchiveListing>* entries,
                          std::string* error) {
  entries->clear();
  if (archive.size() < kHeaderSize) {
    *error = "archive header is cut short";
    return false;
  }
  const int32_t count = int32_t(GetU32(&archive[8]));
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = kHeaderSize + kEntrySize * size_t(i);
    if (at + kEntrySize > archive.size()) {
      *error = "archive directory is cut short";
      return false;
    }
    const uint8_t* raw = &archive[at];
    ArchiveListing e;
    e.name.assign(reinterpret_cast<const char*>(raw),
                  strnlen(reinterpret_cast<const char*>(raw), 16));
    e.storedSize = GetU32(raw + 16);
    e.offset = GetU32(raw + 20);
    if (uint64_t(e.offset) + e.storedSize > archive.size()) {
      *error = "member '" + e.name + "' lies past the end of the archive";
      return false;
    }
    entries->push_back(e);
  }
  return true;
}

int ArchiveFindEntry(const std::vector<ArchiveListing>& entries, const std::string& name) {
  if (name.size() > kArchiveMaxName) return -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (FoldName(entries[i].name) == FoldName(name)) return int(i);
  }
  return -1;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes, uint64_t maxSize,
                   std::string* problem) {
  uint64_t size = 0;
  const int fd = DataFileOpen(path.c_str(), maxSize, &size, problem);
  if (fd < 0) return false;
  bytes->assign(size_t(size), 0);
  size_t got = 0;
  while (got < bytes->size()) {
    const ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (problem) *problem = std::string("cannot be read: ") + std::strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;  // the file shrank since it was opened: what is there
    got += size_t(n);
  }
  bytes->resize(got);
  close(fd);
  return true;
}

bool WriteFileBytes(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool wrote = size == 0 || std::fwrite(data, 1, size, f) == size;
  const bool closed = std::fclose(f) == 0;
  return wrote && closed;
}
