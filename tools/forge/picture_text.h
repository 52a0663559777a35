// Text for the forge's pictures, rasterised from real typefaces with FreeType: coverage
// masks of words (logo, panels, launcher) and the show's 16 × 16 font grid.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "picture_core.h"

// The typefaces (Debian's fonts-dejavu-core).
constexpr const char* kFaceSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kFaceSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFaceMonoBold = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
constexpr const char* kFaceSerifBold = "/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed-Bold.ttf";

// How a line of text is set: the face, the pixel size per em horizontally and vertically
// (they differ when the picture is stretched on screen), and extra pixels between letters.
struct TextStyle {
  const char* face;
  int pixelWidth;
  int pixelHeight;
  float spacing;
};

// A rendered line: coverage 0..1 in a plane that holds the ink with `pad` black pixels
// around it, and where the baseline and the ink's top lie in it.
struct TextMask {
  Plane coverage;
  int baseline = 0;
  bool ok = false;
};

TextMask TextRender(const TextStyle& style, const std::string& text, int pad);

// The font picture (256 × 256 RGB): white glyphs on black; character c (32..126) of set 0
// in cell c − 32, of set 1 in cell c − 32 + 128, each glyph inside columns 0..9 and rows 1..14 of its cell.
// NOTE: the rows are stored bottom-up, as the font's display lists read them: grid row 0 is
// the last 16 rows of the file and a glyph's top is its cell's last file row.
// Empty when a typeface cannot be loaded.
std::vector<uint8_t> MakeFontPicture();

// Cell geometry shared with the tests.
constexpr int kFontCell = 16;
constexpr int kFontBaseline = 12;  // first cell row below the baseline (rows counted from the top)
constexpr int kFontGlyphWidth = 10;  // glyph ink stays inside columns 0 .. 9 and rows 1 .. 14
