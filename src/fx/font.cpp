// The bitmap font: building and freeing the glyph display lists, and printing formatted text
// in screen or eye space.
#include "fx/font.h"

#include <GL/gl.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "fx/fx_texture.h"
#include "render/unseen.h"
#include "render/view.h"

FontState font;

namespace {

constexpr int kTextSize = 256;  // formatted text, terminator included

// Formats into `text`, truncating at 255 characters; returns the length.
int FormatText(char (&text)[kTextSize], const char* format, va_list args) {
  int n = vsnprintf(text, sizeof text, format, args);
  if (n < 0) {
    text[0] = '\0';
    return 0;
  }
  return static_cast<int>(std::strlen(text));
}

// Shared opening of both prints: white, identity, the text state, the font texture.
void TextStateBegin() {
  glColor3f(1.0f, 1.0f, 1.0f);
  glLoadIdentity();
  glEnable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glBindTexture(GL_TEXTURE_2D, font.fontTexture);
}

// The texture coordinate the last corner of glyph list `i` (0-255) leaves.
void GlyphLastTexCoord(int i) {
  const float cx = static_cast<float>(i % 16) * 0.0625f;
  const float cy = static_cast<float>(i / 16) * 0.0625f;
  glTexCoord2f(cx, 1.0f - cy);
}

void TextCallGlyphs(int32_t set, const char* text, int length) {
  const int32_t first = 128 * set - 32;
  glListBase(font.fontListBase + first);
  if (!DrawingSkipped()) {
    glCallLists(length, GL_UNSIGNED_BYTE, text);
    return;
  }
  // The glyphs' moves happen inside the caller's pushed matrix: only the last glyph's texture
  // coordinate outlives the print. Names outside the 256 lists hold nothing.
  for (int k = length - 1; k >= 0; --k) {
    const int32_t i = first + static_cast<uint8_t>(text[k]);
    if (i >= 0 && i < 256) {
      GlyphLastTexCoord(i);
      return;
    }
  }
}

// Shared closing of both prints. Lighting and fog stay off, depth testing comes back.
void TextStateEnd() {
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace

void FontBuild(uint16_t slot) {
  font.fontListBase = glGenLists(256);
  uint32_t texture = FxTextureName(slot);
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint pictureWidth = 0;
  if (texture) glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &pictureWidth);
  font.pictureMissing = pictureWidth <= 0;
  for (int i = 0; i < 256; ++i) {
    float cx = static_cast<float>(i % 16) * 0.0625f;
    float cy = static_cast<float>(i / 16) * 0.0625f;
    glNewList(font.fontListBase + i, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(cx, 1.0f - cy - 0.0625f);
    glVertex2i(0, 0);
    glTexCoord2f(cx + 0.0625f, 1.0f - cy - 0.0625f);
    glVertex2i(16, 0);
    glTexCoord2f(cx + 0.0625f, 1.0f - cy);
    glVertex2i(16, 16);
    glTexCoord2f(cx, 1.0f - cy);
    glVertex2i(0, 16);
    glEnd();
    glTranslated(10.0, 0.0, 0.0);
    glEndList();
  }
  font.fontTexture = texture;
}

void FontFree() { glDeleteLists(font.fontListBase, 256); }

// NOTE: a negative set is passed on uncorrected (callers use 0 or 1); characters outside the
// set's 96 glyphs call whichever list sits there, and GL skips names that hold none.
void FontPrint(int32_t set, float x, float y, const char* format, ...) {
  if (format == nullptr || font.pictureMissing) return;
  if (set > 1) set = 1;
  char text[kTextSize];
  va_list args;
  va_start(args, format);
  int length = FormatText(text, format, args);
  va_end(args);

  TextStateBegin();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  const ViewGrid grid = ViewGridBounds();
  glOrtho(grid.left, grid.right, grid.bottom, grid.top, -100.0, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslated(x, y, 0.0);
  TextCallGlyphs(set, text, length);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  TextStateEnd();
}

void FontPrint3D(int32_t set, float x, float y, float z, const char* format, ...) {
  if (format == nullptr || font.pictureMissing) return;
  if (set > 1) set = 1;
  char text[kTextSize];
  va_list args;
  va_start(args, format);
  int length = FormatText(text, format, args);
  va_end(args);

  TextStateBegin();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslated(x, y, z);
  TextCallGlyphs(set, text, length);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  TextStateEnd();
}

void FontStateReset() { font = FontState{}; }
