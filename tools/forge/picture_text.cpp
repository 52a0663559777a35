// Text rasterised with FreeType: word masks for the titles and the 16 × 16 font grid.
// NOTE: each call opens and closes its own FreeType library and face; nothing is kept.
#include "picture_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace {

// An open face, closed on scope exit.
struct FaceHandle {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~FaceHandle() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  // When a step fails partway, whatever was already created is still released by the destructor,
  // so callers can simply return.
  bool Open(const char* path, int pixelWidth, int pixelHeight) {
    if (FT_Init_FreeType(&library) != 0) return false;
    if (FT_New_Face(library, path, 0, &face) != 0) return false;
    return FT_Set_Pixel_Sizes(face, pixelWidth, pixelHeight) == 0;
  }
};

// Holds its own copy of the bitmap, because FreeType reuses the glyph slot and overwrites it on
// the next load.
struct PlacedGlyph {
  std::vector<uint8_t> bits;
  int width, rows, left, top;  // ink box: left edge and top row relative to pen and baseline
};

bool RenderGlyph(FT_Face face, unsigned code, PlacedGlyph* g) {
  if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) return false;
  const FT_Bitmap& bm = face->glyph->bitmap;
  g->width = static_cast<int>(bm.width);
  g->rows = static_cast<int>(bm.rows);
  g->left = face->glyph->bitmap_left;
  g->top = face->glyph->bitmap_top;
  g->bits.assign(static_cast<size_t>(g->width) * g->rows, 0);
  // Copies row by row through `pitch`, since FreeType rows may be padded, leaving `bits` tightly
  // packed at `width` bytes per row.
  for (int y = 0; y < g->rows; ++y) {
    for (int x = 0; x < g->width; ++x) g->bits[y * g->width + x] = bm.buffer[y * bm.pitch + x];
  }
  return true;
}

// Draws one set of the font grid into `grid` (rows top-down, flipped later).
bool DrawFontSet(Plane& grid, const char* path, int pixelWidth, int pixelHeight, int firstCell) {
  // Only codes 33..126 are drawn, so the space's cell stays black. For example, 'A' (65) in set 0
  // lands in cell 33, at pixel (16, 32).
  for (unsigned c = 33; c < 127; ++c) {
    int cell = static_cast<int>(c) - 32 + firstCell;
    int cx = (cell % 16) * kFontCell, cy = (cell / 16) * kFontCell;
    PlacedGlyph g;
    // Squeeze a glyph that would not fit the pen's ten units until it does.
    int width = pixelWidth;
    // Each try reopens the face at a narrower width. For example, width 16 giving ink 13 wide
    // retries at 16·10/13−1 = 11. The loop gives up at width 4 even if the glyph is still too
    // wide.
    for (;;) {
      FaceHandle fh;
      if (!fh.Open(path, width, pixelHeight) || !RenderGlyph(fh.face, c, &g)) return false;
      if (g.width <= kFontGlyphWidth || width <= 4) break;
      width = std::max(4, width * kFontGlyphWidth / g.width - 1);
    }
    // A glyph wider than ten gets x0 = 0, and its extra columns are cut off by the clip below.
    int x0 = std::max(0, (kFontGlyphWidth - g.width) / 2);  // centred on the pen's ten units
    // A glyph whose top is 10 pixels above the baseline starts at row 2.
    int y0 = kFontBaseline - g.top;
    for (int y = 0; y < g.rows; ++y) {
      for (int x = 0; x < g.width; ++x) {
        int px = x0 + x, py = y0 + y;
        // The clip keeps column 10 onwards and rows 0 and 15 empty in every cell.
        if (px < 0 || py < 1 || px >= kFontGlyphWidth || py >= kFontCell - 1) continue;
        PlaneAt(grid, cx + px, cy + py) = g.bits[y * g.width + x] / 255.0f;
      }
    }
  }
  return true;
}

}  // namespace

TextMask TextRender(const TextStyle& style, const std::string& text, int pad) {
  TextMask out;
  FaceHandle fh;
  if (!fh.Open(style.face, style.pixelWidth, style.pixelHeight)) return out;
  std::vector<PlacedGlyph> glyphs;
  std::vector<int> pens;
  float pen = 0.0f;
  FT_UInt previous = 0;
  // These limits stay crossed when no glyph has ink, such as for empty or all-space text, and the
  // check further down then returns a mask that is not ok.
  int minX = 1 << 20, maxX = -(1 << 20), minY = 1 << 20, maxY = -(1 << 20);
  // Each byte is looked up as its own character code, so multi-byte text is not joined into one
  // character.
  for (unsigned char ch : text) {
    FT_UInt index = FT_Get_Char_Index(fh.face, ch);
    if (previous && index) {
      FT_Vector kern;
      // Kerning and advances are 26.6 fixed point, hence the division by 64. The pen stays
      // fractional and is rounded only per glyph, so rounding errors do not build up.
      if (FT_Get_Kerning(fh.face, previous, index, FT_KERNING_DEFAULT, &kern) == 0) pen += kern.x / 64.0f;
    }
    PlacedGlyph g;
    if (!RenderGlyph(fh.face, ch, &g)) return out;
    int at = static_cast<int>(std::lround(pen));
    if (g.width > 0 && g.rows > 0) {
      minX = std::min(minX, at + g.left);
      maxX = std::max(maxX, at + g.left + g.width);
      minY = std::min(minY, -g.top);
      maxY = std::max(maxY, -g.top + g.rows);
    }
    glyphs.push_back(std::move(g));
    pens.push_back(at);
    pen += fh.face->glyph->advance.x / 64.0f + style.spacing;
    previous = index;
  }
  if (minX > maxX) return out;
  out.coverage = PlaneMake(maxX - minX + 2 * pad, maxY - minY + 2 * pad);
  // minY is minus the tallest glyph top. For example, top 30 with pad 2 puts the baseline at row
  // 32.
  out.baseline = pad - minY;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const PlacedGlyph& g = glyphs[i];
    for (int y = 0; y < g.rows; ++y) {
      for (int x = 0; x < g.width; ++x) {
        int px = pens[i] + g.left + x - minX + pad, py = out.baseline - g.top + y;
        float& dst = PlaneAt(out.coverage, px, py);
        // Taking the maximum keeps overlapping kerned glyphs at a coverage of 1 or less.
        dst = std::max(dst, g.bits[y * g.width + x] / 255.0f);
      }
    }
  }
  out.ok = true;
  return out;
}

std::vector<uint8_t> MakeFontPicture() {
  Plane grid = PlaneMake(256, 256);
  if (!DrawFontSet(grid, kFaceMonoBold, 16, 14, 0)) return {};
  // Set 1 begins at cell 128, the ninth row of cells.
  if (!DrawFontSet(grid, kFaceSerifBold, 15, 14, 128)) return {};
  std::vector<uint8_t> out(256 * 256 * 3);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      float v = PlaneAt(grid, x, 255 - y);  // bottom-up storage
      uint8_t b = static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f);
      uint8_t* p = &out[(static_cast<size_t>(y) * 256 + x) * 3];
      p[0] = p[1] = p[2] = b;
    }
  }
  return out;
}
