// Tests of the packer: LZSS round trips through the program's own decoder, the stream rules
// the decoder relies on, plain storage, archives written then read back by LoadMember, and the
// command line's list and extract on archives the program would read differently or not at
// all (names that differ in case, refused size claims, links already in the output folder).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "data/archive.h"
#include "lz_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the string's characters, without a terminator, so test data and expected names can be
// written as literals.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Same seed, same bytes on every run: each byte is the low 8 bits of one mt19937 draw. Seeds are
// reused on purpose, so "random" and "random after the magic" in the store test share their 1000
// random bytes.
Bytes Random(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (uint8_t& x : b) x = uint8_t(rng());
  return b;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Draws from ten fixed words with a fixed seed, so the text is repetitive (it packs well) and
// identical on each call; it is cut to exactly n bytes, possibly mid-word.
Bytes Text(size_t n) {
  const char* words[] = {"the ", "demo ", "tunnel ", "flies ",    "through ",
                         "fog ", "and ",  "light, ", "morphing ", "greetings\n"};
  std::mt19937 rng(7);
  std::string s;
  while (s.size() < n) s += words[rng() % 10];
  s.resize(n);
  return B(s);
}

// Samples a slow sine scaled to ±40 as 4-byte floats in host byte order: a smooth series whose
// bytes are neither random nor plain repeats.
Bytes Floats(size_t count) {
  Bytes b(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const float v = std::sin(float(i) * 0.01f) * 40.0f;
    std::memcpy(&b[i * 4], &v, 4);
  }
  return b;
}

// Walks a coded stream and checks the rules the decoder depends on: every match lies within
// the data decoded so far, no match codes B1 = 0, and the end marker is the last byte.
// Returns the decoded length, or -1 with a failure recorded.
int64_t CheckStream(const Bytes& stream) {
  // ip walks the coded bytes; pos counts the bytes the decoder would have produced so far, which
  // is what a match distance is measured against.
  size_t ip = 0;
  int64_t pos = 0;
  while (ip < stream.size()) {
    // Each flag byte governs up to eight elements, read from its top bit down: a clear bit is one
    // literal byte, a set bit a two-byte match or the end marker.
    const uint8_t flags = stream[ip++];
    for (int bit = 7; bit >= 0; --bit) {
      // Checked before every element, so a stream that runs out mid-group, before any end marker,
      // is reported instead of read past its end.
      if (ip >= stream.size()) {
        ADD_FAILURE() << "stream ends without its end marker";
        return -1;
      }
      if (!(flags >> bit & 1)) {
        ++ip;
        ++pos;
        continue;
      }
      const uint8_t b1 = stream[ip++];
      // A set flag with B1 = 0 is the end marker, so no real match may code a zero first byte, and
      // the marker must be the stream's last byte.
      if (b1 == 0) {
        EXPECT_EQ(ip, stream.size()) << "bytes after the end marker";
        return pos;
      }
      const uint32_t b2 = stream[ip++];
      // The high nibble of B1 and all of B2 give a 12-bit distance, and 0 stands for 4096, so
      // distances run 1 to 4096. Example: B1 = 0x35, B2 = 0x10 is 3 * 256 + 16 = 784 back and 5 +
      // 2 = 7 bytes long.
      uint32_t dist = (b1 >> 4) * 256 + b2;
      if (dist == 0) dist = 4096;
      if (dist > pos) {
        ADD_FAILURE() << "match at " << pos << " reaches " << dist << " back, before the start";
        return -1;
      }
      // The low nibble gives lengths 2 to 17. A 2-byte match closer than 256 bytes (or exactly
      // 4096) would code B1 = 0 and be read as the end marker.
      pos += (b1 & 15) + 2;
    }
  }
  // Reached when the data ends right after a full group of eight elements with no marker.
  ADD_FAILURE() << "stream ends without its end marker";
  return -1;
}

// Hands the whole member, header included, to the program's decoder; its buffer is released with
// std::free. A null result is recorded as a failure and gives an empty vector.
Bytes Unpack(const Bytes& packed) {
  uint8_t* out = UnpackMember(packed.data(), uint32_t(packed.size()));
  EXPECT_NE(out, nullptr);
  if (!out) return {};
  // The unpacked length is the little-endian 32-bit value at bytes 4 to 7 of the 20-byte header
  // that precedes the stream.
  const uint32_t size = uint32_t(packed[4]) | uint32_t(packed[5]) << 8 | uint32_t(packed[6]) << 16 |
                        uint32_t(packed[7]) << 24;
  Bytes b(out, out + size);
  std::free(out);
  return b;
}

TEST(LzEncoder, RoundTripsAndKeepsTheStreamRules) {
  // 4095 and 4096 are the two largest distances a match can code, 4096 being the one written as 0;
  // the "beyond the window" copy starts 5000 bytes back, out of reach.
  const Bytes block4095 = Random(4095, 11), block4096 = Random(4096, 12);
  const Bytes far = Random(3000, 13);
  struct Case {
    const char* what;
    Bytes data;
  };
  // "short near pairs" repeats 2-byte pieces a few bytes apart, exactly the matches whose B1 would
  // be 0; "begins with the magic" starts with the member tag.
  const Case cases[] = {
      {"empty", {}},
      {"one byte", {0x42}},
      {"two equal bytes", {0, 0}},
      {"run", Bytes(10000, 'x')},
      {"zero run after a prefix", Concat({B("abc"), Bytes(5000, 0)})},
      {"random", Random(20000, 1)},
      {"text", Text(30000)},
      {"floats", Floats(6000)},
      {"repeat at distance 4095", Concat({block4095, block4095})},
      {"repeat at distance 4096", Concat({block4096, block4096})},
      {"repeat beyond the window", Concat({far, Random(2000, 14), far})},
      {"short near pairs", B("abXabYabZabWcdQcdR" + std::string(300, '-') + "ab..cd")},
      {"begins with the magic", Concat({B("QXPD"), Random(100, 2)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes packed = LzPackMember(c.data.data(), c.data.size());
    // Every packed member has at least its 20-byte header; CheckStream gets only what follows it,
    // and the length it decodes must equal the input's.
    ASSERT_GE(packed.size(), 20u);
    EXPECT_EQ(CheckStream(Bytes(packed.begin() + 20, packed.end())), int64_t(c.data.size()));
    // The stream stands alone: the same result over a zeroed ring and over earlier members.
    ArchiveDecoderReset();
    EXPECT_EQ(Unpack(packed), c.data);
    // Packing and unpacking 5000 random bytes leaves the decoder's ring full of other data before
    // the second decode of the same member.
    const Bytes noise = Random(5000, 99);
    Unpack(LzPackMember(noise.data(), noise.size()));
    EXPECT_EQ(Unpack(packed), c.data);
  }
}

TEST(LzEncoder, FindsMatchesAcrossTheWholeWindow) {
  // Random data does not pack; its repeat at distance 4095 or 4096 must come out as
  // matches, so the second copy costs about 2 bytes per 17 instead of 9 bits a byte.
  for (size_t n : {size_t(4095), size_t(4096)}) {
    SCOPED_TRACE(n);
    const Bytes block = Random(n, 3);
    const Bytes data = Concat({block, block});
    const size_t packed = LzPackMember(data.data(), data.size()).size();
    // Bound for n = 4096: 4608 for the first copy as 9-bit literals, plus 512 and 40 of slack,
    // 5160 in all, against about 9216 if both copies were literals.
    EXPECT_LT(packed, n * 9 / 8 + n / 8 + 40);
  }
  const Bytes run(17 * 1000, 'r');
  // A match covers at most 17 bytes, so 17000 bytes need at least 1000 matches: the bound is the
  // 20-byte header, one literal, 1000 two-byte matches, 125 flag bytes and 2 bytes for the end
  // marker, 2148 in all.
  EXPECT_LE(LzPackMember(run.data(), run.size()).size(), 20 + 1 + 1000 * 2 + 1000 / 8 + 2);
}

TEST(LzEncoder, IsDeterministic) {
  const Bytes data = Concat({Text(9000), Floats(3000), Random(3000, 5), Text(2000)});
  // Identical input must give identical bytes; the archive test below compares a written file with
  // a rebuilt one byte for byte.
  EXPECT_EQ(LzPackMember(data.data(), data.size()), LzPackMember(data.data(), data.size()));
}

TEST(LzEncoder, StoresPlainWhenPackingDoesNotHelp) {
  struct Case {
    const char* what;
    Bytes data;
    bool packed;
  };
  const Case cases[] = {
      {"random", Random(1000, 4), false},
      {"three bytes", B("abc"), false},
      {"empty", {}, false},
      {"text", Text(1000), true},
      // Stored plain, these would be read back as packed members.
      {"random after the magic", Concat({B("QXPD"), Random(1000, 4)}), true},
      {"the magic alone", B("QXPD"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // LzStoreMember picks packed or plain; a plain result carries no header and is the input byte
    // for byte, as the else branch checks.
    const Bytes stored = LzStoreMember(c.data.data(), c.data.size());
    EXPECT_EQ(LzIsPacked(stored.data(), stored.size()), c.packed);
    if (c.packed) {
      EXPECT_EQ(Unpack(stored), c.data);
    } else {
      EXPECT_EQ(stored, c.data);
    }
  }
}

// Runs a test in a fresh temporary directory.
class PackArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The working directory is saved so TearDown can return to it; mkdtemp replaces the XXXXXX
    // with a unique suffix and creates the folder.
    ASSERT_NE(getcwd(oldDir_, sizeof oldDir_), nullptr);
    char tmpl[] = "/tmp/pack_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // LoadMember and GetMemberSize read demo.qxd from the working directory, as the command-line
    // test shows when out.qxd is renamed, so each test gets its own archive.
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    // Leaves the folder before deleting it, so the process never sits in a removed directory; the
    // removal's result is not checked.
    ASSERT_EQ(chdir(oldDir_), 0);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  char oldDir_[PATH_MAX];
  std::string dir_;
};

TEST_F(PackArchiveTest, WrittenArchiveReadsBackThroughLoadMember) {
  const std::vector<ArchiveInput> members = {
      {"sredina.xm", Concat({Text(5000), Random(500, 8), Text(5000)})},
      {"Noise.RAW", Random(3000, 9)},
      {"empty.bin", {}},
      {"fifteen_chars.q", Floats(2000)},
      {"magic.bin", B("QXPD")},
  };
  std::string error;
  ASSERT_TRUE(ArchiveWrite("demo.qxd", members, &error)) << error;
  for (const ArchiveInput& m : members) {
    SCOPED_TRACE(m.name);
    // GetMemberSize reports the unpacked size, so the empty member must give 0 and still load as a
    // non-null buffer.
    EXPECT_EQ(GetMemberSize(m.name.c_str()), m.data.size());
    uint8_t* p = LoadMember(m.name.c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Bytes(p, p + m.data.size()), m.data);
    std::free(p);
  }
  // Lookup ignores case: the lowercase spelling finds the member stored as Noise.RAW.
  EXPECT_EQ(GetMemberSize("noise.raw"), 3000u);

  Bytes archive, again;
  ASSERT_TRUE(ReadFileBytes("demo.qxd", &archive));
  ASSERT_TRUE(ArchiveBuild(members, &again, &error));
  // ArchiveBuild in memory and ArchiveWrite on disk produce the same bytes.
  EXPECT_EQ(archive, again) << "same members, same bytes";
  std::vector<ArchiveListing> entries;
  ASSERT_TRUE(ArchiveReadDirectory(archive, &entries, &error)) << error;
  ASSERT_EQ(entries.size(), members.size());
  EXPECT_EQ(entries[0].name, "sredina.xm");
  // Entries keep the input order; the text member packs below its size, the random one stays plain
  // at exactly 3000 bytes, and the empty one takes no space.
  EXPECT_LT(entries[0].storedSize, members[0].data.size());
  EXPECT_EQ(entries[1].storedSize, 3000u);  // random data stays plain
  EXPECT_EQ(entries[2].storedSize, 0u);
}

TEST_F(PackArchiveTest, RefusesNamesThatCannotBeLookedUp) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
  };
  // A 15-character name is accepted above and 16 is refused; an empty name and a repeat, in either
  // case, are refused too, each with an error message.
  const Case cases[] = {
      {"sixteen characters", {"sixteen_chars.xm"}},
      {"empty name", {""}},
      {"duplicate", {"a.raw", "b.raw", "a.raw"}},
      {"duplicate in another case", {"Logo.raw", "LOGO.RAW"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ArchiveInput> members;
    for (const std::string& n : c.names) members.push_back({n, B("data")});
    std::string error;
    EXPECT_FALSE(ArchiveWrite("demo.qxd", members, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(PackArchiveTest, CommandLinePacksListsAndExtracts) {
  const std::string tool = std::string(KESTRALUNE_BUILD_DIR) + "/tools/pack/kestralune-pack";
  // in/ holds b.txt of 5 bytes and a.raw of 3000 zeros.
  ASSERT_EQ(system("mkdir -p in && printf hello > in/b.txt && head -c 3000 /dev/zero > in/a.raw"),
            0);
  ASSERT_EQ(system((tool + " pack out.qxd in > /dev/null").c_str()), 0);
  // Only an archive named demo.qxd is read, and a member not found reports size 0.
  EXPECT_EQ(GetMemberSize("a.raw"), 0u);  // out.qxd is not demo.qxd
  ASSERT_EQ(rename("out.qxd", "demo.qxd"), 0);
  EXPECT_EQ(GetMemberSize("a.raw"), 3000u);
  EXPECT_EQ(GetMemberSize("b.txt"), 5u);
  ASSERT_EQ(system((tool + " list demo.qxd > listing.txt").c_str()), 0);
  Bytes listing;
  ASSERT_TRUE(ReadFileBytes("listing.txt", &listing));
  const std::string text(listing.begin(), listing.end());
  EXPECT_LT(text.find("a.raw"), text.find("b.txt")) << "a directory packs in name order\n" << text;
  EXPECT_NE(text.find("packed"), std::string::npos) << text;
  // Naming a member extracts only that one, so b.txt must be absent.
  ASSERT_EQ(system((tool + " extract demo.qxd out a.raw").c_str()), 0);
  EXPECT_EQ(system("cmp -s in/a.raw out/a.raw && test ! -e out/b.txt"), 0);

  // A 19-character file name is over the limit, so packing the folder now exits nonzero.
  ASSERT_EQ(system("printf x > in/a_name_too_long.raw"), 0);
  EXPECT_NE(system((tool + " pack bad.qxd in 2> /dev/null").c_str()), 0);
  EXPECT_NE(system((tool + " extract demo.qxd out nosuch 2> /dev/null").c_str()), 0);
  EXPECT_NE(system((tool + " list missing.qxd 2> /dev/null").c_str()), 0);
  EXPECT_NE(system((tool + " frobnicate 2> /dev/null").c_str()), 0);
}

const std::string kPackTool = std::string(KESTRALUNE_BUILD_DIR) + "/tools/pack/kestralune-pack";

// Runs the packer with `args` (shell words); its exit status, its stdout and its stderr. A
// packer stuck on a FIFO is killed after a minute (status 137) instead of stalling the suite.
struct ToolRun {
  int status = -1;
  std::string out, err;
};
ToolRun RunPackTool(const std::string& args) {
  ToolRun run;
  // system returns only a status, so both streams go to files in the temporary folder and are read
  // back; a run that does not exit normally gives status -1.
  const int raw = std::system(("timeout -s KILL 60 " + kPackTool + " " + args + " > tool.out 2> tool.err").c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  Bytes out, err;
  ReadFileBytes("tool.out", &out);
  ReadFileBytes("tool.err", &err);
  run.out.assign(out.begin(), out.end());
  run.err.assign(err.begin(), err.end());
  return run;
}

std::string FileText(const std::string& path) {
  Bytes b;
  // The marker text lets a caller tell a missing file from an empty one, as the b.raw check does.
  return ReadFileBytes(path, &b) ? std::string(b.begin(), b.end()) : "<unreadable>";
}

// An archive whose entries carry `names` in order, each with its own contents ("<name>#<i>").
// ArchiveBuild refuses names that repeat, so the names are set in the directory afterwards.
Bytes ArchiveWithNames(const std::vector<std::string>& names) {
  std::vector<ArchiveInput> members;
  // Placeholder names m0, m1, … keep ArchiveBuild from refusing repeats; each member's contents
  // hold its real name and index, so the bytes read show which entry was taken, e.g. the third of
  // {"a.raw", "A.RAW", "a.raw", "b.raw"} holds "a.raw#2".
  for (size_t i = 0; i < names.size(); ++i) members.push_back({"m" + std::to_string(i), B(names[i] + "#" + std::to_string(i))});
  Bytes archive;
  std::string error;
  EXPECT_TRUE(ArchiveBuild(members, &archive, &error)) << error;
  for (size_t i = 0; i < names.size(); ++i) {
    // Entries follow the 12-byte header, 24 bytes each, with a 16-byte name field first; clearing
    // the field leaves zeros after a shorter name.
    std::memset(&archive[12 + 24 * i], 0, 16);
    std::memcpy(&archive[12 + 24 * i], names[i].data(), names[i].size());
  }
  return archive;
}

TEST_F(PackArchiveTest, ListAndExtractReadNamesThatDifferInCaseAsTheProgramDoes) {
  // Entries 1 and 3 are spelt alike and entry 2 differs only in case, so three entries fall under
  // one lookup name.
  const Bytes archive = ArchiveWithNames({"a.raw", "A.RAW", "a.raw", "b.raw"});
  ASSERT_TRUE(WriteFileBytes("demo.qxd", archive.data(), archive.size()));
  uint8_t* read = LoadMember("A.RAW");
  ASSERT_NE(read, nullptr);
  // Whatever LoadMember returns for this name is the reference for every extraction below, rather
  // than a chosen entry.
  const std::string programReads(read, read + GetMemberSize("A.RAW"));
  std::free(read);

  struct Case {
    const char* what;
    std::string names;  // extract's name arguments
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"every member", "", {"a.raw", "b.raw"}},
      {"asked for in upper case", "A.RAW", {"a.raw"}},
      {"asked for as the third entry is spelt", "a.raw", {"a.raw"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty out folder, so files from an earlier case cannot satisfy it.
    ASSERT_EQ(std::system("rm -rf out"), 0);
    const ToolRun run = RunPackTool("extract demo.qxd out " + c.names);
    EXPECT_EQ(run.status, 0) << run.err;
    // Whichever spelling is asked for, the one file written is out/a.raw with the program's bytes.
    EXPECT_EQ(FileText("out/a.raw"), programReads);
    EXPECT_EQ(FileText("out/b.raw") != "<unreadable>", c.files.size() == 2);
    EXPECT_NE(access("out/A.RAW", F_OK), 0) << "a shadowed entry is not written";
    EXPECT_NE(run.err.find("'A.RAW' (entry 2): shadowed by a.raw (entry 1)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("'a.raw' (entry 3): shadowed by a.raw (entry 1)"), std::string::npos) << run.err;
  }

  const ToolRun list = RunPackTool("list demo.qxd");
  EXPECT_EQ(list.status, 0);
  size_t shadowed = 0;
  // at moves past each hit so each is counted once; list must mark entries 2 and 3 and nothing
  // else.
  for (size_t at = 0; (at = list.out.find("shadowed by a.raw (entry 1)", at)) != std::string::npos; ++at) ++shadowed;
  EXPECT_EQ(shadowed, 2u) << list.out;
}

TEST_F(PackArchiveTest, SizeClaimsTheProgramRefusesAreNeitherUnpackedNorWritten) {
  // 12-byte header, one entry, a 31-byte member claiming 4 GiB over a valid stream that ends
  // at once (so that a decoder trusting the claim would fill 4 GiB with zeros).
  Bytes member(20, 0);
  std::memcpy(member.data(), "QXPD", 4);
  // Bytes 4 to 7, little-endian, make the claim 0xFFFFFFF0 = 4294967280.
  member[4] = 0xF0, member[5] = member[6] = member[7] = 0xFF;
  member[10] = 2;
  // A flag byte with its top bit set followed by B1 = 0: the first element is already the end
  // marker. The 9 zeros after it bring the member to 31 bytes.
  member.insert(member.end(), {0x80, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Bytes archive(12 + 24, 0);
  // Archive header: the 8-byte tag with its terminator, then the entry count at byte 8.
  std::memcpy(archive.data(), "QXDARCH", 8);
  archive[8] = 1;
  std::memcpy(&archive[12], "huge.raw", 8);
  // The stored size at +16 is 31 and the offset at +20 is 36, right after the one-entry directory;
  // 36 + 31 = 67.
  archive[12 + 16] = uint8_t(member.size());
  archive[12 + 20] = uint8_t(archive.size());
  archive.insert(archive.end(), member.begin(), member.end());
  ASSERT_EQ(archive.size(), 67u);
  ASSERT_TRUE(WriteFileBytes("big.qxd", archive.data(), archive.size()));

  const ToolRun extract = RunPackTool("extract big.qxd out");
  EXPECT_EQ(extract.status, 1);
  EXPECT_NE(extract.err.find("member 'huge.raw' claims 4294967280 unpacked bytes"), std::string::npos)
      << extract.err;
  EXPECT_NE(access("out/huge.raw", F_OK), 0);
  const ToolRun list = RunPackTool("list big.qxd");
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("refused: claims 4294967280"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("0 bytes unpacked"), std::string::npos) << "as GetMemberSize reports it\n" << list.out;
  struct rusage usage;
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  // ru_maxrss for children is the peak resident size, in kilobytes on Linux, of the largest
  // waited-for child; under 256 MiB shows neither run filled memory toward the claim.
  EXPECT_LT(usage.ru_maxrss, 256 * 1024) << "kilobytes at the packer's peak";
}

// Damaged archives: list and extract give what LoadMember reads and name what is wrong with
// the rest. The first member is packed, so an entry read past the directory starts "QXPD".
TEST_F(PackArchiveTest, DamagedArchivesGiveWhatTheProgramReadsAndNameTheRest) {
  const std::vector<ArchiveInput> members = {
      {"first.txt", Text(3000)}, {"second.raw", Random(500, 3)}, {"third.raw", Random(400, 5)}};
  Bytes good;
  std::string error;
  ASSERT_TRUE(ArchiveBuild(members, &good, &error)) << error;
  // Member data begins at 12 + 24 * 3 = 84; with the count raised to 4, the fourth entry is read
  // from first.txt's data, so its name starts with the magic.
  ASSERT_EQ(std::memcmp(&good[12 + 24 * 3 + 0], "QXPD", 4), 0) << "member data follows the directory";
  struct Case {
    const char* what;
    std::function<void(Bytes*)> damage;
    std::vector<std::string> programReads;
    std::vector<std::string> listSays;     // pieces of list's stdout
    std::vector<std::string> extractSays;  // pieces of extract's stderr
  };
  const auto setCount = [](uint32_t n) {
    // Writes the entry count little-endian into bytes 8 to 11.
    return [n](Bytes* a) { for (int b = 0; b < 4; ++b) (*a)[8 + b] = uint8_t(n >> (8 * b)); };
  };
  // Dropping 10 bytes leaves the plain 400-byte third member with 390. Byte 12 + 24 * 2 + 23 is
  // the top byte of the third entry's offset; 0x10 there adds 268435456, which is why that message
  // is matched only up to "268".
  const Case cases[] = {
      {"a count one above the directory", setCount(4), {"first.txt", "second.raw", "third.raw"},
       {"QXPD", "not an entry: read from the data of first.txt (entry 1), not from the directory: "
                "the header counts 4 entries, the directory has room for 3",
        "3 members,", "1 entry the program cannot read"},
       {"not extracting 'QXPD", "(entry 4): not an entry: read from the data of first.txt"}},
      {"a count past the end of the file", setCount(100000), {"first.txt", "second.raw", "third.raw"},
       {"3 members,", "the directory is cut short: the header counts 100000 entries, the file ends"},
       {"the directory is cut short: the header counts 100000 entries"}},
      {"the last member cut short", [](Bytes* a) { a->resize(a->size() - 10); },
       {"first.txt", "second.raw"},
       {"third.raw", "cannot be read: it is cut short (the archive holds 390 of its 400 bytes",
        "2 members,"},
       {"not extracting 'third.raw' (entry 3): cannot be read: it is cut short (the archive holds 390 of its 400"}},
      {"the last member's offset past the end", [](Bytes* a) { (*a)[12 + 24 * 2 + 23] = 0x10; },
       {"first.txt", "second.raw"},
       {"cannot be read: it lies past the end of the archive (its 400 bytes would start at byte 268"},
       {"not extracting 'third.raw' (entry 3): cannot be read: it lies past the end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes archive = good;
    c.damage(&archive);
    ASSERT_TRUE(WriteFileBytes("demo.qxd", archive.data(), archive.size()));
    ASSERT_EQ(std::system("rm -rf out"), 0);
    const ToolRun list = RunPackTool("list demo.qxd");
    EXPECT_EQ(list.status, 0) << list.err;
    for (const std::string& piece : c.listSays) EXPECT_NE(list.out.find(piece), std::string::npos) << piece << "\n" << list.out;
    const ToolRun extract = RunPackTool("extract demo.qxd out");
    // Every damage makes extract exit 1, even where the program still reads all three members.
    EXPECT_EQ(extract.status, 1) << "the damage makes extract fail\n" << extract.err;
    for (const std::string& piece : c.extractSays) EXPECT_NE(extract.err.find(piece), std::string::npos) << piece << "\n" << extract.err;
    for (const ArchiveInput& m : members) {
      SCOPED_TRACE(m.name);
      uint8_t* read = LoadMember(m.name.c_str());
      // programReads lists what LoadMember returns in this case; extract must write exactly those
      // with the same bytes, and no file for the rest.
      const bool reads = std::find(c.programReads.begin(), c.programReads.end(), m.name) != c.programReads.end();
      EXPECT_EQ(read != nullptr, reads);
      if (read) {
        EXPECT_EQ(FileText("out/" + m.name), std::string(read, read + GetMemberSize(m.name.c_str())));
      } else {
        EXPECT_NE(access(("out/" + m.name).c_str(), F_OK), 0);
      }
      std::free(read);
      EXPECT_NE(list.out.find(m.name), std::string::npos) << "every entry is listed";
    }
    const std::string count = std::to_string(c.programReads.size());
    // Counts everything in out, hidden entries included, so a stray temporary or partial file
    // raises the count.
    EXPECT_EQ(std::system(("test \"$(ls -A out | wc -l)\" -eq " + count).c_str()), 0)
        << "nothing but the members the program reads is written";
  }
}

TEST_F(PackArchiveTest, ExtractNeverWritesThroughWhatStandsInTheOutputFolder) {
  std::string error;
  ASSERT_TRUE(ArchiveWrite("demo.qxd", {{"a.raw", B("member bytes")}}, &error)) << error;
  struct Case {
    const char* what;
    const char* setUp;    // shell commands run before the extraction
    const char* outDir;
    bool extracts;
    const char* says;     // a piece of stderr
  };
  // For both links, the hard link and the FIFO, extract must end with a new regular file in place
  // of what stood there; the last four cases must fail with the message given.
  const Case cases[] = {
      {"a link to a file outside", "mkdir out && ln -s ../victim out/a.raw", "out", true, ""},
      {"a hard link to a file outside", "mkdir out && ln victim out/a.raw", "out", true, ""},
      {"a link to nowhere", "mkdir out && ln -s ../created out/a.raw", "out", true, ""},
      {"a FIFO", "mkdir out && mkfifo out/a.raw", "out", true, ""},
      {"a folder of the member's name", "mkdir -p out/a.raw", "out", false, "cannot write 'out/a.raw'"},
      {"an output folder that is a link", "mkdir real && ln -s real out", "out", false,
       "'out' is a symbolic link"},
      {"an output folder that is a link, with a slash", "mkdir real && ln -s real out", "out/", false,
       "'out' is a symbolic link"},
      {"an output folder that is a file", "printf x > out", "out", false, "'out' is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // victim is recreated each time as the outside file that no extraction may change.
    ASSERT_EQ(std::system("rm -rf out real victim created && printf 'keep me' > victim"), 0);
    ASSERT_EQ(std::system(c.setUp), 0);
    const ToolRun run = RunPackTool(std::string("extract demo.qxd ") + c.outDir);
    EXPECT_EQ(run.status == 0, c.extracts) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(FileText("victim"), "keep me");
    // created is where the dangling link points and real is the linked folder; neither may receive
    // the member.
    EXPECT_NE(access("created", F_OK), 0);
    EXPECT_NE(access("real/a.raw", F_OK), 0);
    struct stat st;
    if (c.extracts) {
      ASSERT_EQ(lstat("out/a.raw", &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      // A link count of 1 shows the hard link to victim was replaced, not written into.
      EXPECT_EQ(st.st_nlink, 1u);
      EXPECT_EQ(FileText("out/a.raw"), "member bytes");
    }
    // The slash lists the folder's contents even when out is a link; errors are silenced for the
    // case where out is a plain file.
    EXPECT_EQ(std::system("test -z \"$(ls -A out/ 2>/dev/null | grep -v '^a.raw$')\""), 0)
        << "no temporary file is left behind";
  }
}

}  // namespace
