// The XM writer's bytes (header, pattern packing, instrument and sample headers, delta
// coding), its refusal of records the format cannot hold, and the forge's three modules as
// players see them: libopenmpt through the sound layer and, when installed, xmp.
#include "xm_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "music_compose.h"
#include "platform/sound.h"

namespace {

// Reads little-endian values; U32At joins two 16-bit reads, so for example bytes 14 01 00 00 give
// 0x114 = 276.
unsigned U16At(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) { return U16At(b, at) | (U16At(b, at + 2) << 16); }

// Builds a module that passes every check: 2 channels by 2 rows gives 4 cells, and one instrument
// holds 6 16-bit samples with a loop from 1 to 5. The refusal test breaks one field of it at a
// time.
XmModule SmallModule() {
  XmModule m;
  m.name = "tiny";
  m.channels = 2;
  m.speed = 5;
  m.bpm = 140;
  m.restart = 1;
  XmPattern p;
  p.rows = 2;
  p.cells.assign(4, XmCell{});
  // The cell fields are note, instrument, volume, effect and parameter. With all five present,
  // packing saves nothing, so the five raw bytes are written. Cell 1 packs to 0x81 then 61, empty
  // cell 2 packs to 0x80 alone, and cell 3 packs to 0x98 (0x80 | 0x08 | 0x10) then 0x0E and 0x93,
  // giving the 11 bytes below.
  p.cells[0] = {49, 1, 0x50, 0x0F, 0x07};  // every field: stored unpacked
  p.cells[1] = {61, 0, 0, 0, 0};           // note only
  p.cells[3] = {0, 0, 0, 0x0E, 0x93};      // effect and parameter
  m.patterns.push_back(p);
  m.orders = {0, 0, 0};
  XmInstrument inst;
  inst.name = "one";
  inst.sample.pcm = {0, 100, -100, 32767, -32768, 5};
  inst.sample.loopType = XmLoopForward;
  inst.sample.loopStart = 1;
  inst.sample.loopLength = 4;
  inst.sample.volume = 40;
  inst.sample.finetune = -3;
  inst.sample.relativeNote = 12;
  inst.volumeEnvelope = {{0, 0}, {4, 64}, {10, 32}};
  inst.volumeSustain = 2;
  inst.fadeout = 500;
  m.instruments.push_back(inst);
  return m;
}

TEST(XmWriterTest, HeaderPatternsAndInstrumentLayout) {
  std::vector<uint8_t> b = XmWrite(SmallModule());
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(std::string(b.begin(), b.begin() + 17), "Extended Module: ");
  EXPECT_EQ(std::string(b.begin() + 17, b.begin() + 21), "tiny");
  EXPECT_EQ(b[21], 0);
  EXPECT_EQ(b[37], 0x1A);
  // Format version 1.04 is stored as the little-endian word 0x0104.
  EXPECT_EQ(U16At(b, 58), 0x0104u);
  // The header size is counted from offset 60 itself, so the first pattern starts at 60 + 276 =
  // 336.
  EXPECT_EQ(U32At(b, 60), 276u);
  EXPECT_EQ(U16At(b, 64), 3u);    // song length
  EXPECT_EQ(U16At(b, 66), 1u);    // restart
  EXPECT_EQ(U16At(b, 68), 2u);    // channels
  EXPECT_EQ(U16At(b, 70), 1u);    // patterns
  EXPECT_EQ(U16At(b, 72), 1u);    // instruments
  EXPECT_EQ(U16At(b, 74), 1u);    // linear frequencies
  EXPECT_EQ(U16At(b, 76), 5u);
  EXPECT_EQ(U16At(b, 78), 140u);

  size_t at = 336;
  // The pattern header is 9 bytes: its own length, a packing byte of 0, the row count, and the
  // size of the packed data.
  EXPECT_EQ(U32At(b, at), 9u);
  EXPECT_EQ(b[at + 4], 0);
  EXPECT_EQ(U16At(b, at + 5), 2u);
  const std::vector<uint8_t> packed = {49, 1, 0x50, 0x0F, 0x07, 0x81, 61, 0x80, 0x98, 0x0E, 0x93};
  ASSERT_EQ(U16At(b, at + 7), packed.size());
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + at + 9, b.begin() + at + 9 + packed.size()), packed);

  at += 9 + packed.size();
  // The instrument header is 263 bytes. Its sample header size of 40 is at offset 29, and its
  // envelope points start at offset 129.
  EXPECT_EQ(U32At(b, at), 263u);
  EXPECT_EQ(std::string(b.begin() + at + 4, b.begin() + at + 7), "one");
  EXPECT_EQ(U16At(b, at + 27), 1u);  // samples
  EXPECT_EQ(U32At(b, at + 29), 40u);
  const size_t env = at + 129;
  // Each envelope point is an x and a y word, so offsets 4 and 6 hold the second point (4, 64).
  EXPECT_EQ(U16At(b, env + 4), 4u);
  EXPECT_EQ(U16At(b, env + 6), 64u);
  EXPECT_EQ(b[at + 225], 3);  // volume points
  EXPECT_EQ(b[at + 227], 2);  // sustain point
  EXPECT_EQ(b[at + 233], 3);  // envelope on, with sustain
  EXPECT_EQ(U16At(b, at + 239), 500u);

  const size_t s = at + 263;
  // Sample lengths are stored in bytes, so sample counts are doubled: 6 samples give 12, loop
  // start 1 gives 2, and loop length 4 gives 8.
  EXPECT_EQ(U32At(b, s), 12u);     // length in bytes
  EXPECT_EQ(U32At(b, s + 4), 2u);  // loop start in bytes
  EXPECT_EQ(U32At(b, s + 8), 8u);  // loop length in bytes
  EXPECT_EQ(b[s + 12], 40);
  EXPECT_EQ(static_cast<int8_t>(b[s + 13]), -3);
  // 0x01 marks a forward loop and 0x10 marks 16-bit data.
  EXPECT_EQ(b[s + 14], 0x11);  // forward loop, 16-bit
  EXPECT_EQ(static_cast<int8_t>(b[s + 16]), 12);
  // Each value is the sample minus the one before it, wrapped to 16 bits. For example, 32767 -
  // (-100) = 32867 wraps to -32669, and -32768 - 32767 = -65535 wraps to 1.
  const std::vector<int16_t> deltas = {0, 100, -200, -32669, 1, -32763};
  // The file ends right after the 40-byte sample header and its 12 data bytes.
  ASSERT_EQ(b.size(), s + 40 + 12);
  for (size_t i = 0; i < deltas.size(); ++i) {
    EXPECT_EQ(static_cast<int16_t>(U16At(b, s + 40 + 2 * i)), deltas[i]) << "sample " << i;
  }
}

// Each spoiler crosses one limit of SmallModule. Examples: a restart of 3 against 3 orders, a note
// above 97, instrument 2 when only one exists, and a loop of 1 + 6 past 6 samples. In every case
// the writer must return no bytes.
TEST(XmWriterTest, RefusesRecordsTheFormatCannotHold) {
  struct Case { const char* what; void (*spoil)(XmModule&); };
  const Case cases[] = {
      {"no channels", [](XmModule& m) { m.channels = 0; }},
      {"33 channels", [](XmModule& m) { m.channels = 33; }},
      {"no orders", [](XmModule& m) { m.orders.clear(); }},
      {"order past the patterns", [](XmModule& m) { m.orders[1] = 1; }},
      {"restart past the end", [](XmModule& m) { m.restart = 3; }},
      {"cells of the wrong count", [](XmModule& m) { m.patterns[0].cells.pop_back(); }},
      {"note 98", [](XmModule& m) { m.patterns[0].cells[1].note = 98; }},
      {"missing instrument", [](XmModule& m) { m.patterns[0].cells[0].instrument = 2; }},
      {"13 envelope points", [](XmModule& m) { m.instruments[0].volumeEnvelope.resize(13); }},
      {"loop past the end", [](XmModule& m) { m.instruments[0].sample.loopLength = 6; }},
      {"volume 65", [](XmModule& m) { m.instruments[0].sample.volume = 65; }},
  };
  for (const Case& c : cases) {
    XmModule m = SmallModule();
    c.spoil(m);
    EXPECT_TRUE(XmWrite(m).empty()) << c.what;
  }
}

// command -v exits with 0 only when xmp is on the path.
bool XmpInstalled() { return std::system("command -v xmp > /dev/null 2>&1") == 0; }

// xmp's order count of an .xm file, or -1 when xmp cannot load it.
int XmpOrderCount(const std::vector<uint8_t>& bytes, const std::string& name) {
  std::string path = ::testing::TempDir() + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return -1;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  FILE* p = popen(("xmp --load-only --nocmd \"" + path + "\" 2>&1").c_str(), "r");
  if (!p) return -1;
  int orders = -1;
  char line[512];
  while (std::fgets(line, sizeof line, p)) std::sscanf(line, "Module length: %d", &orders);
  pclose(p);
  std::remove(path.c_str());
  return orders;
}

TEST(XmWriterTest, PlayersLoadTheWrittenFile) {
  XmModule m = SmallModule();
  // Five orders, unlike SmallModule's three, show that the player reads the song length rather
  // than some other count.
  m.orders = {0, 0, 0, 0, 0};
  std::vector<uint8_t> bytes = XmWrite(m);
  // Resetting before and after keeps sound-layer state from leaking between tests.
  SoundReset();
  MusicModule* music = FMUSIC_LoadSongMemory(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(SoundModuleOrderCount(music), 5);
  EXPECT_EQ(SoundModuleChannelCount(music), 2);
  SoundReset();
  if (XmpInstalled()) {
    EXPECT_EQ(XmpOrderCount(bytes, "tiny.xm"), 5);
  }
}

// The forge's modules: shape, determinism, both players, length and level.
TEST(ForgeMusicTest, ModulesAreCompletePlayableAndBelowFullScale) {
  // Each composer must reach a minimum order count and play for a length inside the seconds
  // window.
  struct Case { const char* name; XmModule (*compose)(); int minOrders; double minSeconds, maxSeconds; };
  const Case cases[] = {
      {"sredina.xm", ComposeSredina, 36, 255, 290},
      {"njihanje.xm", ComposeNjihanje, 11, 80, 100},
      {"gipsi.xm", ComposeGipsi, 10, 60, 90},
  };
  const bool xmp = XmpInstalled();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmModule module = c.compose();
    ASSERT_GE(static_cast<int>(module.orders.size()), c.minOrders);
    for (const XmPattern& p : module.patterns) EXPECT_EQ(p.rows, 64);
    std::vector<uint8_t> bytes = XmWrite(module);
    ASSERT_FALSE(bytes.empty());
    // A second call to the composer must give byte-identical output.
    EXPECT_EQ(bytes, XmWrite(c.compose())) << "not deterministic";

    SoundReset();
    SoundSetOutputMode(SoundOutputHost);
    ASSERT_TRUE(FSOUND_Init(44100, 64, 0));
    MusicModule* music = FMUSIC_LoadSongMemory(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(SoundModuleOrderCount(music), static_cast<int>(module.orders.size()));
    EXPECT_EQ(SoundModuleChannelCount(music), module.channels);
    double seconds = SoundModuleDuration(music);
    EXPECT_GE(seconds, c.minSeconds);
    EXPECT_LE(seconds, c.maxSeconds);
    if (xmp) {
      EXPECT_EQ(XmpOrderCount(bytes, c.name), static_cast<int>(module.orders.size()));
    }

    // One pass at the show's level: never clipped, not too quiet, never silent for long.
    FMUSIC_SetMasterVolume(music, 150);
    FMUSIC_PlaySong(music);
    std::vector<int16_t> block(4410 * 2);
    // One block is 4410 stereo frames, which is 0.1 s at 44100 Hz, so seconds * 10 blocks cover
    // one pass. For example, 90 s gives 900 blocks.
    int peak = 0, silentBlocks = 0, blocks = static_cast<int>(seconds * 10);
    for (int i = 0; i < blocks; ++i) {
      SoundRender(block.data(), 4410);
      int blockPeak = 0;
      for (int16_t v : block) blockPeak = std::max(blockPeak, std::abs(static_cast<int>(v)));
      peak = std::max(peak, blockPeak);
      // A block with a peak under 100 counts as silent. The check below allows under 10 such
      // blocks across the whole pass, which is under a second in total.
      if (blockPeak < 100) ++silentBlocks;
    }
    // The peak must stay below 32767 full scale with headroom, yet rise above 14000.
    EXPECT_LT(peak, 31000);
    EXPECT_GT(peak, 14000);
    EXPECT_LT(silentBlocks, 10) << "more than a second of silence";
    SoundReset();
  }
}

TEST(ForgeMusicTest, SredinaReachesTheSongSwitch) {
  // The show switches songs at order 35, row 17 of the first module: it must get there.
  XmModule m = ComposeSredina();
  ASSERT_GT(m.orders.size(), 35u);
  // Rows count from 0, so reaching row 17 needs at least 18 rows in the pattern at order 35.
  EXPECT_GE(m.patterns[m.orders[35]].rows, 18);
  XmModule n = ComposeNjihanje();
  ASSERT_GT(n.orders.size(), 10u);
  // The same check for this module: order 10 must exist and its pattern must have at least 3 rows.
  EXPECT_GE(n.patterns[n.orders[10]].rows, 3);
}

}  // namespace
