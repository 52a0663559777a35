// Tests of the forge's pictures: every texture slot's member at its size, the same bytes on
// every run, the font grid's layout, seamless tiling, the particle dot, the titles on black
// and the launcher art compiled into the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/launcher_art.h"
#include "forge_members.h"
#include "picture_launcher.h"
#include "picture_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Slot {
  const char* name;
  int width, height;
  bool tiles;  // repeated or scrolled on its surfaces
};

// The texture table of the show, in slot order.
const Slot kSlots[] = {
    {"t_shar01.raw", 256, 256, true}, {"t_water.raw", 256, 256, true},  {"t_askin.raw", 256, 256, true},
    {"t_live.raw", 256, 256, true},   {"t_shar05.raw", 256, 256, true}, {"t_lava.raw", 256, 256, true},
    {"font.raw", 256, 256, false},    {"b_kl.raw", 128, 64, false},     {"particle.raw", 32, 32, false},
    {"qxlogo2.raw", 256, 128, false}, {"b_all.raw", 128, 256, false},   {"t_tun.raw", 256, 256, true},
    {"t_tun2.raw", 256, 256, true},   {"t_tun3.raw", 256, 256, true},   {"t_shar06.raw", 256, 256, true},
    {"envmap.raw", 256, 256, true},   {"t_land.raw", 256, 256, true},   {"b_end.raw", 128, 64, false},
    {"pglava.raw", 128, 128, false},  {"ptelo1.raw", 64, 64, true},     {"ptelo2.raw", 128, 128, true},
    {"t_sky.raw", 256, 256, true},    {"t_uwater.raw", 256, 256, true}, {"t_polen.raw", 64, 64, true},
    {"t_white.raw", 64, 64, true},    {"t_green.raw", 64, 64, true},    {"t_matrix.raw", 256, 256, true},
};

class ForgePictures : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    pictures_ = new std::map<std::string, Bytes>;
    for (const ForgeMember& m : ForgePictureMembers()) (*pictures_)[m.name] = m.generate();
  }
  static void TearDownTestSuite() {
    delete pictures_;
    pictures_ = nullptr;
  }
  static const Bytes& Picture(const char* name) { return (*pictures_)[name]; }
  static std::map<std::string, Bytes>* pictures_;
};
std::map<std::string, Bytes>* ForgePictures::pictures_ = nullptr;

int Luma(const Bytes& p, int width, int x, int y) {
  const uint8_t* px = &p[(static_cast<size_t>(y) * width + x) * 3];
  return (px[0] + px[1] + px[2]) / 3;
}

// Mean absolute difference of neighbouring pixels across the wrap seam, against the largest
// such difference between interior neighbours, along x (or along y when `rows`). A seam that
// stands out beyond every interior edge is a break in the pattern.
struct SeamStats {
  double seam, interior;
};
SeamStats Seam(const Bytes& p, int w, int h, bool rows) {
  double seam = 0, interior = 0;
  int along = rows ? h : w, across = rows ? w : h;
  for (int i = 0; i < along; ++i) {
    int next = (i + 1) % along;
    double sum = 0;
    for (int j = 0; j < across; ++j) {
      for (int c = 0; c < 3; ++c) {
        size_t a = rows ? (static_cast<size_t>(i) * w + j) * 3 + c : (static_cast<size_t>(j) * w + i) * 3 + c;
        size_t b = rows ? (static_cast<size_t>(next) * w + j) * 3 + c : (static_cast<size_t>(j) * w + next) * 3 + c;
        sum += std::abs(p[a] - p[b]);
      }
    }
    sum /= across * 3.0;
    if (next == 0) {
      seam = sum;
    } else {
      interior = std::max(interior, sum);
    }
  }
  return {seam, interior};
}

bool Seamless(const Bytes& p, int w, int h) {
  for (bool rows : {false, true}) {
    SeamStats s = Seam(p, w, h, rows);
    if (s.seam > 1.25 * s.interior + 1.0) return false;
  }
  return true;
}

TEST_F(ForgePictures, EveryTextureSlotIsAMemberOfItsSize) {
  std::vector<ForgeMember> members = ForgePictureMembers();
  ASSERT_EQ(members.size(), std::size(kSlots));
  for (size_t i = 0; i < members.size(); ++i) {
    const Slot& slot = kSlots[i];
    EXPECT_STREQ(members[i].name, slot.name) << "slot " << i;
    EXPECT_EQ(Picture(slot.name).size(), static_cast<size_t>(slot.width) * slot.height * 3) << slot.name;
  }
}

TEST_F(ForgePictures, GenerationIsDeterministic) {
  for (const ForgeMember& m : ForgePictureMembers()) EXPECT_EQ(m.generate(), Picture(m.name)) << m.name;
  LauncherArt a = MakeLauncherArt(), b = MakeLauncherArt();
  EXPECT_EQ(a.picture, b.picture);
  EXPECT_EQ(a.icon, b.icon);
}

TEST_F(ForgePictures, NoPictureIsFlat) {
  for (const Slot& slot : kSlots) {
    const Bytes& p = Picture(slot.name);
    ASSERT_FALSE(p.empty()) << slot.name;
    auto [lo, hi] = std::minmax_element(p.begin(), p.end());
    EXPECT_GT(*hi - *lo, 24) << slot.name;
  }
}

// The seam check itself: a ramp that does not wrap fails it, a sine of whole periods passes.
TEST(ForgePictureSeams, CheckTellsARampFromAWrappingPattern) {
  Bytes ramp(64 * 64 * 3), wave(64 * 64 * 3);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      for (int c = 0; c < 3; ++c) {
        ramp[(y * 64 + x) * 3 + c] = static_cast<uint8_t>(x * 4);
        wave[(y * 64 + x) * 3 + c] = static_cast<uint8_t>(128 + 100 * std::sin(x * 6.2831853 / 32) * std::cos(y * 6.2831853 / 64));
      }
    }
  }
  EXPECT_FALSE(Seamless(ramp, 64, 64));
  EXPECT_TRUE(Seamless(wave, 64, 64));
}

TEST_F(ForgePictures, RepeatedPicturesTileWithoutASeam) {
  for (const Slot& slot : kSlots) {
    if (!slot.tiles) continue;
    const Bytes& p = Picture(slot.name);
    for (bool rows : {false, true}) {
      SeamStats s = Seam(p, slot.width, slot.height, rows);
      EXPECT_LE(s.seam, 1.25 * s.interior + 1.0) << slot.name << (rows ? " rows" : " columns");
    }
  }
}

// Cell pixel (x, y) of glyph `cell`, y counted from the glyph's top: the picture is stored
// bottom-up, so row 0 of the grid is the last 16 rows of the file.
int FontPixel(const Bytes& font, int cell, int x, int y) {
  int fileRow = 255 - ((cell / 16) * kFontCell + y);
  return Luma(font, 256, (cell % 16) * kFontCell + x, fileRow);
}

TEST_F(ForgePictures, FontHasEveryPrintableGlyphInsideItsCell) {
  const Bytes& font = Picture("font.raw");
  for (int set = 0; set < 2; ++set) {
    for (int cell = set * 128; cell < set * 128 + 128; ++cell) {
      int c = cell - set * 128 + 32;
      int lit = 0, outside = 0;
      for (int y = 0; y < kFontCell; ++y) {
        for (int x = 0; x < kFontCell; ++x) {
          int v = FontPixel(font, cell, x, y);
          bool inBox = x < kFontGlyphWidth && y >= 1 && y < kFontCell - 1;
          if (v > 128 && inBox) ++lit;
          if (v > 0 && (!inBox || c == 32 || c >= 127)) ++outside;
        }
      }
      if (c > 32 && c < 127) {
        EXPECT_GT(lit, 0) << "set " << set << " char " << c;
      }
      EXPECT_EQ(outside, 0) << "set " << set << " cell " << cell;
    }
  }
  for (int cell : {96, 100, 127, 224, 255}) {  // unused rows of the grid
    for (int y = 0; y < kFontCell; ++y) {
      for (int x = 0; x < kFontCell; ++x) ASSERT_EQ(FontPixel(font, cell, x, y), 0) << cell;
    }
  }
}

// Mean row of a glyph's ink, counted from the cell's top.
double InkRow(const Bytes& font, int cell) {
  double sum = 0, weight = 0;
  for (int y = 0; y < kFontCell; ++y) {
    for (int x = 0; x < kFontCell; ++x) {
      int v = FontPixel(font, cell, x, y);
      sum += v * y;
      weight += v;
    }
  }
  return weight > 0 ? sum / weight : -1;
}

TEST_F(ForgePictures, FontGlyphsStandUprightAndTheSetsDiffer) {
  const Bytes& font = Picture("font.raw");
  for (int set = 0; set < 2; ++set) {
    int base = set * 128 - 32;
    EXPECT_GT(InkRow(font, base + '_'), InkRow(font, base + '^')) << "set " << set;
    EXPECT_GT(InkRow(font, base + '.'), InkRow(font, base + '\'')) << "set " << set;
    EXPECT_GT(InkRow(font, base + 'g'), InkRow(font, base + 'a')) << "set " << set;  // descender
  }
  int differing = 0;
  for (int y = 0; y < kFontCell; ++y) {
    for (int x = 0; x < kFontCell; ++x) {
      differing += std::abs(FontPixel(font, 'A' - 32, x, y) - FontPixel(font, 'A' - 32 + 128, x, y)) > 64;
    }
  }
  EXPECT_GT(differing, 5);
}

TEST_F(ForgePictures, ParticleDotIsBrightInTheMiddleAndBlackAtTheBorder) {
  const Bytes& p = Picture("particle.raw");
  int centre = Luma(p, 32, 16, 16);
  EXPECT_GT(centre, 200);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      EXPECT_LE(Luma(p, 32, x, y), centre);
      if (x == 0 || y == 0 || x == 31 || y == 31) {
        EXPECT_EQ(Luma(p, 32, x, y), 0) << x << "," << y;
      }
    }
  }
  for (int x = 16; x < 31; ++x) EXPECT_GE(Luma(p, 32, x, 16), Luma(p, 32, x + 1, 16)) << x;
}

// The logo and the panels are blended additively: mostly black, bright letters, and no
// ink cut off at the picture's edges.
TEST_F(ForgePictures, TitlesAreBrightLettersOnBlack) {
  for (const Slot& slot : kSlots) {
    std::string name = slot.name;
    if (name != "qxlogo2.raw" && name != "b_kl.raw" && name != "b_all.raw" && name != "b_end.raw") continue;
    const Bytes& p = Picture(slot.name);
    int dark = 0, bright = 0, edge = 0;
    for (int y = 0; y < slot.height; ++y) {
      for (int x = 0; x < slot.width; ++x) {
        int v = Luma(p, slot.width, x, y);
        dark += v < 16;
        bright += v > 200;
        if ((x == 0 || y == 0 || x == slot.width - 1 || y == slot.height - 1) && v > 60) ++edge;
      }
    }
    int total = slot.width * slot.height;
    EXPECT_GT(dark, total * 2 / 5) << name;
    EXPECT_GT(bright, total / 50) << name;
    EXPECT_EQ(edge, 0) << name;
  }
}

TEST_F(ForgePictures, GlyphRainIsGreen) {
  const Bytes& p = Picture("t_matrix.raw");
  double r = 0, g = 0, b = 0;
  for (size_t i = 0; i < p.size(); i += 3) r += p[i], g += p[i + 1], b += p[i + 2];
  EXPECT_GT(g, 2 * r);
  EXPECT_GT(g, 2 * b);
}

TEST(ForgeLauncherArt, ProgramCarriesTheForgedPictureAndIcon) {
  LauncherArt art = MakeLauncherArt();
  ASSERT_EQ(art.picture.size(), static_cast<size_t>(kLauncherPictureWidth) * kLauncherPictureHeight * 3);
  ASSERT_EQ(art.icon.size(), 32u * 32u * 4u);
  EXPECT_TRUE(std::equal(art.picture.begin(), art.picture.end(), LauncherPicture()));
  EXPECT_TRUE(std::equal(art.icon.begin(), art.icon.end(), LauncherIcon()));
  // The icon's corners are transparent and the bee in its middle is opaque.
  EXPECT_EQ(art.icon[3], 0);
  EXPECT_EQ(art.icon[(32 * 32 - 1) * 4 + 3], 0);
  EXPECT_EQ(art.icon[(19 * 32 + 20) * 4 + 3], 255);
  std::string source = LauncherArtSource(art);
  EXPECT_NE(source.find("kLauncherPictureData[105120]"), std::string::npos);
  EXPECT_NE(source.find("kLauncherIconData[4096]"), std::string::npos);
}

}  // namespace
