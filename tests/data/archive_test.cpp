// Tests of the archive lookup (loose files, directory scan, case folding), the LZSS decoder
// (items, ring carried across members, damaged streams), the bound on a packed member's size
// claim, and the account DescribeMember gives of a lookup, on fixtures built here.
#include "data/archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A packed member: header with the given unpacked size and method, then `stream` as is.
Bytes Packed(uint32_t unpackedSize, const Bytes& stream, uint16_t method = 2) {
  Bytes b(20, 0xEE);  // the bytes the decoder never reads are set, not zero
  std::memcpy(b.data(), "QXPD", 4);
  PutU32(b, 4, unpackedSize);
  b[10] = uint8_t(method);
  b[11] = uint8_t(method >> 8);
  b.insert(b.end(), stream.begin(), stream.end());
  return b;
}

struct FixtureMember {
  std::string name;  // copied into the 16 name bytes, NUL-padded (16 characters: no NUL)
  Bytes data;
  uint32_t storedSize = UINT32_MAX;  // UINT32_MAX: data.size()
  uint32_t offset = UINT32_MAX;      // UINT32_MAX: where the data is placed
};

// An archive laid out by hand: header, directory, then the members' data in order.
Bytes MakeArchive(const std::vector<FixtureMember>& members, int64_t count = -1000) {
  Bytes b(12 + 24 * members.size(), 0);
  std::memcpy(b.data(), "testarch", 8);
  PutU32(b, 8, uint32_t(int32_t(count == -1000 ? int64_t(members.size()) : count)));
  for (size_t i = 0; i < members.size(); ++i) {
    const FixtureMember& m = members[i];
    const size_t at = 12 + 24 * i;
    std::memcpy(&b[at], m.name.data(), std::min<size_t>(16, m.name.size()));
    PutU32(b, at + 16, m.storedSize == UINT32_MAX ? uint32_t(m.data.size()) : m.storedSize);
    PutU32(b, at + 20, m.offset == UINT32_MAX ? uint32_t(b.size()) : m.offset);
    b.insert(b.end(), m.data.begin(), m.data.end());
  }
  return b;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!bytes.empty()) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  }
  std::fclose(f);
}

struct Freer {
  void operator()(uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, Freer>;

// Decodes a whole packed buffer; empty optional-like result through `ok`.
Bytes Unpack(const Bytes& packed, bool* ok) {
  Buffer out(UnpackMember(packed.data(), uint32_t(packed.size())));
  *ok = out != nullptr;
  if (!out) return {};
  const uint32_t size = uint32_t(packed[4]) | uint32_t(packed[5]) << 8 | uint32_t(packed[6]) << 16 |
                        uint32_t(packed[7]) << 24;
  return Bytes(out.get(), out.get() + size);
}

// A stream of `n` literals of `pattern(i)` (flag byte 0 before every eight), unterminated.
template <typename F>
Bytes Literals(size_t n, F pattern) {
  Bytes s;
  for (size_t i = 0; i < n; ++i) {
    if (i % 8 == 0) s.push_back(0x00);
    s.push_back(pattern(i));
  }
  return s;
}

uint8_t Pattern(size_t i) { return uint8_t(i * 7 % 251 + 1); }

// Runs each test in a fresh temporary directory, with the decoder ring zeroed.
class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(oldDir_, sizeof oldDir_), nullptr);
    char tmpl[] = "/tmp/archive_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ArchiveDecoderReset();
  }
  void TearDown() override {
    ASSERT_EQ(chdir(oldDir_), 0);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  // LoadMember's bytes (size from GetMemberSize), and whether it returned a buffer.
  static Bytes Load(const char* name, bool* found) {
    Buffer p(LoadMember(name));
    *found = p != nullptr;
    return p ? Bytes(p.get(), p.get() + GetMemberSize(name)) : Bytes();
  }

  char oldDir_[PATH_MAX];
  std::string dir_;
};

const Bytes kText = B("plain member bytes");
// "ab" then a match of 6 at distance 2: "abababab".
const Bytes kPackedAb = Packed(8, {0x30, 'a', 'b', 0x04, 0x02, 0x00});

TEST_F(ArchiveTest, LooksUpMembersByName) {
  WriteFile("demo.qxd", MakeArchive({
                            {"alpha.bin", kText},
                            {"Packed.Q3D", kPackedAb},
                            {"dup", B("first")},
                            {"DUP", B("second")},
                            {"empty", {}},
                            {"badmethod", Packed(77, {0x80, 0x00}, 3)},
                            {"x[1]", B("bracket")},
                            {"sixteencharsname", B("no terminator")},
                            {"tiny", B("QXP")},
                            {"shortmagic", B("QXPD\x05")},
                        }));
  struct Case {
    const char* name;
    bool found;
    Bytes contents;
    uint32_t size;
  };
  const Case cases[] = {
      {"alpha.bin", true, kText, uint32_t(kText.size())},
      {"ALPHA.BIN", true, kText, uint32_t(kText.size())},
      {"packed.q3d", true, B("abababab"), 8},
      {"dUp", true, B("first"), 5},
      {"empty", true, {}, 0},
      {"badmethod", false, {}, 77},
      {"X[1]", true, B("bracket"), 7},
      {"x{1}", false, {}, 0},  // '[' and '{' differ by the case bit but are not letters
      {"sixteencharsname", false, {}, 0},
      {"tiny", true, B("QXP"), 3},
      {"shortmagic", false, {}, 0},
      {"alpha.bi", false, {}, 0},
      {"alpha.bin2", false, {}, 0},
      {"", false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool found = false;
    const Bytes got = Load(c.name, &found);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(GetMemberSize(c.name), c.size);
    if (c.found) {
      EXPECT_EQ(got, c.contents);
    }
  }
}

TEST_F(ArchiveTest, LooseFileTakesPrecedence) {
  WriteFile("demo.qxd", MakeArchive({{"plain.raw", B("archived")},
                                     {"packed.raw", B("archived too")},
                                     {"empty.raw", B("from archive")}}));
  WriteFile("plain.raw", B("loose"));
  WriteFile("packed.raw", kPackedAb);
  WriteFile("empty.raw", {});
  WriteFile("only.raw", B("loose only"));
  mkdir("adir", 0755);
  struct Case {
    const char* name;
    Bytes contents;
  };
  const Case cases[] = {
      {"plain.raw", B("loose")},
      {"packed.raw", B("abababab")},
      {"empty.raw", B("from archive")},
      {"only.raw", B("loose only")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool found = false;
    EXPECT_EQ(Load(c.name, &found), c.contents);
    EXPECT_TRUE(found);
    EXPECT_EQ(GetMemberSize(c.name), c.contents.size());
  }
  // A directory is not a loose file.
  bool found = true;
  Load("adir", &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(GetMemberSize("adir"), 0u);
}

TEST_F(ArchiveTest, MissingArchiveOrNonPositiveCountFindsNothing) {
  bool found = true;
  Load("a", &found);
  EXPECT_FALSE(found);
  for (int64_t count : {int64_t(0), int64_t(-1), int64_t(INT32_MIN)}) {
    SCOPED_TRACE(count);
    WriteFile("demo.qxd", MakeArchive({{"a", B("data")}}, count));
    Load("a", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(GetMemberSize("a"), 0u);
  }
}

TEST_F(ArchiveTest, DamagedArchivesFailWithoutReadingPastTheFile) {
  const Bytes good = MakeArchive({{"a", B("first member")}, {"b", B("second")}});
  Bytes cutHeader(good.begin(), good.begin() + 10);
  Bytes cutDirectory(good.begin(), good.begin() + 12 + 24 + 10);
  Bytes cutMember(good.begin(), good.end() - 1);  // "b" ends one byte past the file
  struct Case {
    const char* what;
    Bytes archive;
    const char* name;
  };
  const Case cases[] = {
      {"header cut short", cutHeader, "a"},
      {"directory cut short", cutDirectory, "b"},
      {"count beyond the directory", MakeArchive({{"a", B("x")}}, 5), "zzz"},
      {"member reaches past the end", cutMember, "b"},
      {"offset past the end", MakeArchive({{"a", B("xyz"), 3, 100000}}), "a"},
      {"offset + size wraps 32 bits", MakeArchive({{"a", B("xyz"), 0xFFFFFFF0u, 0x20}}), "a"},
      {"packed member runs off its stream", MakeArchive({{"a", Packed(4, {0x00, 'q'})}}), "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("demo.qxd", c.archive);
    Buffer p(LoadMember(c.name));
    EXPECT_EQ(p, nullptr);
  }
  WriteFile("demo.qxd", cutMember);
  EXPECT_EQ(GetMemberSize("b"), 0u);
  EXPECT_EQ(GetMemberSize("a"), 12u);  // entries before the damage still load
  bool found = false;
  EXPECT_EQ(Load("a", &found), B("first member"));
}

TEST_F(ArchiveTest, DecodesItems) {
  struct Case {
    const char* what;
    uint32_t unpackedSize;
    Bytes stream;
    Bytes expected;
  };
  const Case cases[] = {
      {"B1=0x0F B2=0x01 repeats the last byte 17 times",
       18,
       {0x60, 'A', 0x0F, 0x01, 0x00},
       Bytes(18, 'A')},
      {"flag 0x00 and eight literals",
       8,
       {0x00, '1', '2', '3', '4', '5', '6', '7', '8', 0x80, 0x00},
       B("12345678")},
      {"flag 0x80, B1 0 ends at once; the rest is zero", 5, {0x80, 0x00}, Bytes(5, 0)},
      {"distance below length repeats a pattern",
       7,
       {0x30, 'A', 'B', 0x03, 0x02, 0x00},
       B("ABABABA")},
      {"end marker inside a flag byte ends the stream",
       3,
       {0x10, 'x', 'y', 'z', 0x00, 'n', 'o'},
       B("xyz")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool ok = false;
    EXPECT_EQ(Unpack(Packed(c.unpackedSize, c.stream), &ok), c.expected);
    EXPECT_TRUE(ok);
  }
}

TEST_F(ArchiveTest, FarDistancesAddressTheLast4096Bytes) {
  // 4096 literals, then: distance 0 (= 4096) length 3, distance 4095 length 3, and a long
  // run of 17-byte matches at distance 256 (the unchecked fast path).
  Bytes stream = Literals(4096, Pattern);
  const Bytes items = {0x01, 0x00, 0xF1, 0xFF, 0x1F, 0x00, 0x1F, 0x00,
                       0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00};
  stream.push_back(0xFF);
  stream.insert(stream.end(), items.begin(), items.end());
  for (int i = 0; i < 40; ++i)
    stream.insert(stream.end(), {0xFF, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00,
                                 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00});
  stream.insert(stream.end(), {0x80, 0x00});
  Bytes expected;
  for (size_t i = 0; i < 4096; ++i) expected.push_back(Pattern(i));
  for (size_t k = 0; k < 3; ++k) expected.push_back(expected[k]);
  for (size_t k = 0; k < 3; ++k) expected.push_back(expected[expected.size() - 4095]);
  for (int i = 0; i < 6 * 17 + 40 * 8 * 17; ++i)
    expected.push_back(expected[expected.size() - 256]);
  bool ok = false;
  EXPECT_EQ(Unpack(Packed(uint32_t(expected.size()), stream), &ok), expected);
  EXPECT_TRUE(ok);
}

TEST_F(ArchiveTest, RingCarriesOverBetweenMembers) {
  // A stream that copies from before its own start: distance 0 (4096) length 3 reads ring
  // slots 0..2, then distance 1 at position 3 repeats the byte just written.
  const Bytes reader = Packed(6, {0xE0, 0x01, 0x00, 0x01, 0x01, 0x00});
  // ...and a match at distance 5 from position 0 reads slots 4091..4093.
  const Bytes tailReader = Packed(3, {0xC0, 0x01, 0x05, 0x00});
  bool ok = false;
  EXPECT_EQ(Unpack(reader, &ok), Bytes(6, 0)) << "ring starts zero-filled";

  // A short member overwrites slots 0..7 only.
  Unpack(Packed(8,
                [] {
                  Bytes s = Literals(8, [](size_t i) { return uint8_t('a' + i); });
                  s.insert(s.end(), {0x80, 0x00});
                  return s;
                }()),
         &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Unpack(reader, &ok), B("abcccc"));
  EXPECT_EQ(Unpack(tailReader, &ok), Bytes(3, 0));

  // A member longer than the ring leaves its last 4096 bytes, slot = position mod 4096.
  Bytes longStream = Literals(5000, Pattern);
  longStream.insert(longStream.end(), {0x80, 0x00});
  Unpack(Packed(5000, longStream), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Unpack(reader, &ok), (Bytes{Pattern(4096), Pattern(4097), Pattern(4098), Pattern(4098),
                                        Pattern(4098), Pattern(4098)}));
  EXPECT_EQ(Unpack(tailReader, &ok), (Bytes{Pattern(4091), Pattern(4092), Pattern(4093)}));

  ArchiveDecoderReset();
  EXPECT_EQ(Unpack(reader, &ok), Bytes(6, 0));
}

TEST_F(ArchiveTest, BrokenStreamsGiveNull) {
  Bytes runsOff = Literals(4096, Pattern);
  for (int i = 0; i < 30; ++i) runsOff.insert(runsOff.end(), {0x00, 1, 2, 3, 4, 5, 6, 7, 8});
  struct Case {
    const char* what;
    Bytes packed;
  };
  const Case cases[] = {
      {"header cut short",
       [] {
         Bytes b = Packed(4, {});
         b.resize(19);
         return b;
       }()},
      {"no magic",
       [] {
         Bytes b = Packed(4, {0x80, 0x00});
         b[0] = 'X';
         return b;
       }()},
      {"method 1", Packed(4, {0x80, 0x00}, 1)},
      {"method 0x0102", Packed(4, {0x80, 0x00}, 0x0102)},
      {"no stream at all", Packed(4, {})},
      {"flag byte only", Packed(4, {0x00})},
      {"literals run out", Packed(4, {0x00, 'a', 'b'})},
      {"match without B2", Packed(4, {0x40, 'a', 0x11})},
      {"long stream without end marker", Packed(uint32_t(4096 + 240), runsOff)},
      {"literals past the unpacked size", Packed(2, {0x10, 'a', 'b', 'c', 0x00})},
      {"match past the unpacked size", Packed(5, {0x40, 'a', 0x0F, 0x01, 0x80, 0x00})},
      {"zero unpacked size, one literal", Packed(0, {0x40, 'a', 0x00})},
      {"fast path past the unpacked size",
       [] {
         Bytes s = Literals(4096, Pattern);
         for (int i = 0; i < 30; ++i)
           s.insert(s.end(),
                    {0xFF, 0x1F, 0, 0x1F, 0, 0x1F, 0, 0x1F, 0, 0x1F, 0, 0x1F, 0, 0x1F, 0, 0x1F, 0});
         s.insert(s.end(), {0x80, 0x00});
         return Packed(4096 + 1000, s);
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Exact-size copies let AddressSanitizer catch any read past the input.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[c.packed.size()]);
    std::memcpy(exact.get(), c.packed.data(), c.packed.size());
    Buffer out(UnpackMember(exact.get(), uint32_t(c.packed.size())));
    EXPECT_EQ(out, nullptr);
  }
  bool ok = false;
  EXPECT_EQ(Unpack(Packed(0, {0x80, 0x00}), &ok), Bytes());
  EXPECT_TRUE(ok) << "an empty packed member decodes to an empty buffer";
}

// The most output any valid stream of exactly `n` bytes can give, found by trying every
// sequence of flag bytes, literals, matches and the end marker (dynamic programming over the
// bytes left and the items left under the current flag byte); -1 when none fits.
int64_t BestStreamOutput(size_t n) {
  constexpr int64_t kNone = -1;
  // best[b][r]: most output from b more bytes with r items left under the current flag byte.
  std::vector<std::vector<int64_t>> best(n + 1, std::vector<int64_t>(9, kNone));
  for (size_t b = 0; b <= n; ++b) {
    for (int r = 0; r <= 8; ++r) {
      int64_t most = kNone;
      if (r == 0) {
        if (b >= 1) most = best[b - 1][8];
      } else if (b >= 1) {
        most = 0;  // the end marker; any bytes after it are never read
        if (best[b - 1][r - 1] != kNone) most = std::max(most, 1 + best[b - 1][r - 1]);
        if (b >= 2 && best[b - 2][r - 1] != kNone) most = std::max(most, 17 + best[b - 2][r - 1]);
      }
      best[b][r] = most;
    }
  }
  return best[n][0];
}

// A stream of exactly 17k + 16 bytes giving the most it can: k flag bytes over eight 17-byte
// matches at distance 1, then a flag byte over seven of them and the end marker.
Bytes LongestStream(size_t k) {
  Bytes s;
  for (size_t g = 0; g <= k; ++g) {
    s.push_back(0xFF);
    for (int i = 0; i < (g < k ? 8 : 7); ++i) s.insert(s.end(), {0x0F, 0x01});
  }
  s.push_back(0x00);
  return s;
}

TEST(PackedSizeLimit, IsTheMostAStreamOfThatLengthCanProduce) {
  for (size_t n = 0; n <= 200; ++n) {
    SCOPED_TRACE("stream of " + std::to_string(n) + " bytes");
    const int64_t best = BestStreamOutput(n);
    const uint32_t limit = PackedSizeLimit(20 + n);
    if (best < 0) {
      EXPECT_EQ(limit, 0u);
      continue;
    }
    EXPECT_LE(best, int64_t(limit));
    if (n % 17 == 16) {
      EXPECT_EQ(best, int64_t(limit)) << "the bound is reached";
    }
  }
  // Far beyond any member of the show, the fixed cap takes over.
  EXPECT_EQ(PackedSizeLimit(20 + (kMaxMemberSize / 8) + 2), kMaxMemberSize);
  EXPECT_EQ(PackedSizeLimit(uint64_t(1) << 40), kMaxMemberSize);
}

TEST_F(ArchiveTest, SizeClaimsAboveTheStreamsBoundAreRefusedBeforeDecoding) {
  // The longest streams decode to exactly their bound, and a claim of one byte more is refused.
  for (size_t k : {size_t(0), size_t(1), size_t(300)}) {
    SCOPED_TRACE("stream of " + std::to_string(17 * k + 16) + " bytes");
    const Bytes stream = LongestStream(k);
    const uint32_t limit = PackedSizeLimit(20 + stream.size());
    bool ok = false;
    EXPECT_EQ(Unpack(Packed(limit, stream), &ok).size(), size_t(limit));
    EXPECT_TRUE(ok);
    Buffer refused(UnpackMember(Packed(limit + 1, stream).data(), uint32_t(20 + stream.size())));
    EXPECT_EQ(refused, nullptr);
  }

  // Lookups agree: LoadMember null and GetMemberSize 0 for a refused claim, loose or archived.
  const Bytes endsAtOnce = {0x80, 0x00};  // valid: everything after it would be zero-filled
  const Bytes longest = LongestStream(0);
  const uint32_t longestLimit = PackedSizeLimit(20 + longest.size());
  struct Case {
    const char* what;
    Bytes member;
    bool found;
    uint32_t size;
  };
  const Case cases[] = {
      {"4 GiB claimed by a 2-byte stream", Packed(0xFFFFFFF0u, endsAtOnce), false, 0},
      {"4 GiB claimed by an 11-byte stream", Packed(0xFFFFFFF0u, {0xFF, 0x0F, 1, 0x0F, 1, 0x0F, 1, 0x0F, 1, 0x0F, 1}),
       false, 0},
      {"one byte past the bound", Packed(longestLimit + 1, longest), false, 0},
      {"the bound itself", Packed(longestLimit, longest), true, longestLimit},
      {"above the cap, unknown method", Packed(kMaxMemberSize + 1, endsAtOnce, 3), false, 0},
      {"within the cap, unknown method", Packed(1000, endsAtOnce, 3), false, 1000},
  };
  for (const Case& c : cases) {
    for (bool loose : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (loose ? ", loose file" : ", archive member"));
      std::remove("m.raw");
      if (loose) {
        WriteFile("m.raw", c.member);
        WriteFile("demo.qxd", MakeArchive({}));
      } else {
        WriteFile("demo.qxd", MakeArchive({{"m.raw", c.member}}));
      }
      bool found = !c.found;
      const Bytes got = Load("m.raw", &found);
      EXPECT_EQ(found, c.found);
      EXPECT_EQ(GetMemberSize("m.raw"), c.size);
      if (c.found) {
        EXPECT_EQ(got, Bytes(c.size, 0));  // distance 1 from the start repeats the zeroed ring
      }
    }
  }
}

TEST_F(ArchiveTest, DescribeMemberSaysWhatTheLookupFinds) {
  const Bytes damaged = Packed(4, {0x00, 'q'});
  const Bytes good = MakeArchive({{"in.raw", kText}, {"packed.raw", kPackedAb}, {"bad.raw", damaged}});
  struct Case {
    const char* what;
    void (*make)(const Bytes& good, const Bytes& damaged);
    const char* name;
    MemberFinding finding;
    std::vector<std::string> says;  // pieces of the text, in order
  };
  const Case cases[] = {
      {"loose plain file", [](const Bytes&, const Bytes&) { WriteFile("x.raw", B("loose")); }, "x.raw",
       FoundLooseFile, {"the loose file x.raw (5 bytes)"}},
      {"loose packed file", [](const Bytes&, const Bytes&) { WriteFile("x.raw", kPackedAb); }, "x.raw",
       FoundLooseFile, {"the loose file x.raw (26 bytes packed, 8 unpacked)"}},
      {"loose file with a broken stream", [](const Bytes&, const Bytes& d) { WriteFile("x.raw", d); }, "x.raw",
       LooseFileDamaged, {"the loose file x.raw", "stream is damaged"}},
      {"loose file with a refused claim",
       [](const Bytes&, const Bytes&) { WriteFile("x.raw", Packed(0xFFFFFFF0u, {0x80, 0x00})); }, "x.raw",
       LooseFileDamaged, {"the loose file x.raw claims 4294967280", "more than any member may hold"}},
      {"folder in place of the loose file, member in the archive",
       [](const Bytes& g, const Bytes&) {
         WriteFile("demo.qxd", g);
         mkdir("IN.RAW", 0755);
       },
       "IN.RAW", FoundArchiveMember,
       {"the loose file IN.RAW is a directory, not a regular file, so it is passed over",
        "the member IN.RAW of demo.qxd (18 bytes)"}},
      {"member that decodes", [](const Bytes& g, const Bytes&) { WriteFile("demo.qxd", g); }, "packed.raw",
       FoundArchiveMember, {"the member packed.raw of demo.qxd (26 bytes packed, 8 unpacked)"}},
      {"member that does not decode", [](const Bytes& g, const Bytes&) { WriteFile("demo.qxd", g); }, "bad.raw",
       ArchiveMemberDamaged, {"the member bad.raw of demo.qxd", "stream is damaged"}},
      {"member past the end of the archive",
       [](const Bytes& g, const Bytes&) { WriteFile("demo.qxd", Bytes(g.begin(), g.end() - 1)); }, "bad.raw",
       ArchiveMemberDamaged, {"the member bad.raw of demo.qxd reaches past the end"}},
      {"archive without the member", [](const Bytes& g, const Bytes&) { WriteFile("demo.qxd", g); }, "gone.raw",
       NotInArchive, {"demo.qxd holds no member gone.raw"}},
      {"archive with no entries", [](const Bytes&, const Bytes&) { WriteFile("demo.qxd", MakeArchive({})); },
       "in.raw", NotInArchive, {"demo.qxd holds no members"}},
      {"no loose file and no archive", [](const Bytes&, const Bytes&) {}, "in.raw", NoUsableArchive,
       {"there is no loose file in.raw and no demo.qxd in /tmp/archive_test_"}},
      {"archive that is a dangling link",
       [](const Bytes&, const Bytes&) { ASSERT_EQ(symlink("nowhere", "demo.qxd"), 0); }, "in.raw",
       NoUsableArchive, {"demo.qxd is a symbolic link to nothing"}},
      {"archive that is a folder", [](const Bytes&, const Bytes&) { mkdir("demo.qxd", 0755); }, "in.raw",
       NoUsableArchive, {"demo.qxd is a directory, not a regular file"}},
  };
  // A member decoded before, whose bytes the ring holds for a stream that reads before its start.
  const Bytes reader = Packed(3, {0xC0, 0x01, 0x05, 0x00});  // distance 5: ring slots 4091..4093
  Bytes longStream = Literals(5000, Pattern);
  longStream.insert(longStream.end(), {0x80, 0x00});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(std::system("rm -rf ./* ./.[!.]*"), 0);
    c.make(good, damaged);
    bool ok = false;
    Unpack(Packed(5000, longStream), &ok);
    ASSERT_TRUE(ok);
    const MemberReport report = DescribeMember(c.name);
    EXPECT_EQ(report.finding, c.finding) << report.text;
    size_t at = 0;
    for (const std::string& piece : c.says) {
      at = report.text.find(piece, at);
      EXPECT_NE(at, std::string::npos) << "'" << piece << "' in: " << report.text;
    }
    EXPECT_EQ(Unpack(reader, &ok), (Bytes{Pattern(4091), Pattern(4092), Pattern(4093)}))
        << "the ring is as the last real decode left it";
    // LoadMember agrees on whether the asset loads.
    Buffer loaded(LoadMember(c.name));
    EXPECT_EQ(loaded != nullptr, c.finding == FoundLooseFile || c.finding == FoundArchiveMember);
  }
}

}  // namespace
