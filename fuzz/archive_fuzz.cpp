// Fuzz target: the archive reader (LoadMember, GetMemberSize) against a fuzzed demo.qxd and a
// fuzzed loose file that overrides a member, in a scratch folder that is the data folder.
//
// Input: byte 0 holds flags (bit 0: write a loose file; bit 1: no demo.qxd at all). With a
// loose file, bytes 1-2 give its length L (LE, cut to what is left) and L bytes follow. The
// rest is demo.qxd. The loose file takes the name of the archive's first entry when that is a
// plain file name, else "loose.bin".
//
// Every name in the archive's directory (as is and lower-cased; a name with '/' is left out),
// the loose name and a name that is not there are looked up. Checks: each buffer LoadMember gives holds the
// GetMemberSize bytes (read through, so a shorter buffer is caught), and a loose file is
// returned as it is, or unpacked exactly as UnpackMember unpacks it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/archive.h"
#include "fuzz_support.h"

namespace {

constexpr size_t kMaxEntriesQueried = 16;

struct ArchiveFuzz {
  std::string looseName;  // loose file written by the previous input, removed by the next
};

ArchiveFuzz archiveFuzz;

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Letters, digits, '.', '_' and '-', not starting with '.', not the archive's own name.
bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name[0] == '.' || name == "demo.qxd") return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Names of the first directory entries that lie inside the archive's bytes: up to the NUL,
// or all 16 bytes when there is none (such an entry matches nothing).
std::vector<std::string> DirectoryNames(const uint8_t* archive, size_t size) {
  std::vector<std::string> names;
  if (size < 12) return names;
  const int32_t count = int32_t(ReadU32(archive + 8));
  for (int32_t i = 0; i < count && size_t(i) < kMaxEntriesQueried; ++i) {
    const size_t at = 12 + 24 * size_t(i);
    if (at + 24 > size) break;
    const char* raw = reinterpret_cast<const char*>(archive + at);
    names.emplace_back(raw, strnlen(raw, 16));
  }
  return names;
}

// Sum of every byte, so that each one is read.
uint32_t Touch(const uint8_t* data, uint32_t size) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < size; ++i) sum += data[i];
  return sum;
}

void LookUp(const std::string& name) {
  const uint32_t size = GetMemberSize(name.c_str());
  uint8_t* member = LoadMember(name.c_str());
  if (member) {
    volatile uint32_t sink = Touch(member, size);
    (void)sink;
    std::free(member);
  }
}

// A non-empty loose file is the member: its bytes as they are, or unpacked.
void CheckLooseFile(const std::string& name, const uint8_t* loose, size_t size) {
  if (size == 0) return;
  ArchiveDecoderReset();
  uint8_t* member = LoadMember(name.c_str());
  const uint32_t reported = GetMemberSize(name.c_str());
  ArchiveDecoderReset();
  const bool packed = size >= 4 && std::memcmp(loose, "QXPD", 4) == 0;
  if (!packed) {
    FuzzCheck(member != nullptr && reported == size && std::memcmp(member, loose, size) == 0,
              "a plain loose file is returned as it is");
  } else {
    uint8_t* expected = UnpackMember(loose, uint32_t(size));
    FuzzCheck((member != nullptr) == (expected != nullptr), "a packed loose file loads when it unpacks");
    if (member && expected) {
      FuzzCheck(std::memcmp(member, expected, reported) == 0, "a packed loose file is unpacked");
    }
    std::free(expected);
  }
  std::free(member);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzEnterScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEnterScratchDir();
  if (size == 0 || size > UINT32_MAX) return 0;
  const uint8_t flags = data[0];
  size_t pos = 1;
  const uint8_t* loose = nullptr;
  size_t looseSize = 0;
  if (flags & 1) {
    if (size - pos < 2) return 0;
    looseSize = size_t(data[pos] | data[pos + 1] << 8);
    pos += 2;
    if (looseSize > size - pos) looseSize = size - pos;
    loose = data + pos;
    pos += looseSize;
  }
  const uint8_t* archive = data + pos;
  const size_t archiveSize = size - pos;
  // Declared unpacked sizes are read from the input; keep them within what a run can clear.
  // NOTE: a limit of the fuzzer, not of the reader.
  for (size_t i = 0; i + 8 <= size; ++i) {
    if (std::memcmp(data + i, "QXPD", 4) == 0 && ReadU32(data + i + 4) > (4u << 20)) return 0;
  }

  if (!archiveFuzz.looseName.empty()) unlink(archiveFuzz.looseName.c_str());
  archiveFuzz.looseName.clear();
  unlink("demo.qxd");
  if (!(flags & 2)) FuzzCheck(FuzzWriteFile("demo.qxd", archive, archiveSize), "cannot write demo.qxd");

  std::vector<std::string> names = DirectoryNames(archive, archiveSize);
  if (loose) {
    archiveFuzz.looseName = !names.empty() && IsPlainFileName(names[0]) ? names[0] : "loose.bin";
    FuzzCheck(FuzzWriteFile(archiveFuzz.looseName.c_str(), loose, looseSize), "cannot write the loose file");
  }

  ArchiveDecoderReset();
  const size_t listed = names.size();
  for (size_t i = 0; i < listed; ++i) {
    std::string lower = names[i];
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    names.push_back(lower);
  }
  names.push_back("loose.bin");
  names.push_back("notthere.raw");
  for (const std::string& name : names) {
    // The program asks for plain names only; a path would read whatever the host has there.
    if (name.find('/') == std::string::npos) LookUp(name);
  }
  if (loose) CheckLooseFile(archiveFuzz.looseName, loose, looseSize);
  return 0;
}
