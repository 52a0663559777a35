// The bitmap font: 256 glyphs cut from a 16 x 16 grid in one texture, one display list per
// glyph, and the two print operations (a fixed 640 x 480 screen grid, or a point in the scene).
// Owns the 256 display lists from FontBuild until FontFree.
#pragma once
#include <cstdint>

struct FontState {
  uint32_t fontListBase = 0;  // glyph i is display list fontListBase + i
  uint32_t fontTexture = 0;   // GL name of the font picture
  bool pictureMissing = false;  // the font texture holds no picture: prints draw nothing
};

extern FontState font;

// Records the 256 glyph lists over the texture in `slot`. Needs a current GL context.
// NOTE: a slot whose picture did not load leaves a texture without an image, which GL draws
// untextured: every glyph a solid block. The prints then draw nothing instead.
void FontBuild(uint16_t slot);
void FontFree();
// Prints formatted text (printf-style) at (x, y) of a 640 x 480 grid, origin bottom left, in
// character set 0 or 1. A null format does nothing.
void FontPrint(int32_t set, float x, float y, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Prints formatted text at (x, y, z) in eye space under the current projection.
void FontPrint3D(int32_t set, float x, float y, float z, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// Back to the state at process start (for tests); deletes nothing.
void FontStateReset();
