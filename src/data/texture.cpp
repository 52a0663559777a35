// The texture table: 27 slots, each a GL texture name and the last picture loaded into it.
// Pictures are headerless .raw files (RGB, RGBA or alpha rows); sizes come from the caller.
#include "data/texture.h"

#include <GL/gl.h>
#include <cstdlib>
#include <cstring>

#include "data/archive.h"

TextureTable textureTable;
uint32_t textureNames[kTextureSlots];

namespace {

// Bytes per pixel of a picture format, or 0 for a format that is not uploaded.
uint32_t BytesPerPixel(uint16_t format) {
  switch (format) {
    case 0: return 3;
    case 1: return 4;
    case 2: return 1;
    default: return 0;
  }
}

// Upload internal format and pixel format of formats 0, 1 and 2.
constexpr GLint kInternalFormat[] = {GL_RGB, GL_RGBA, GL_ALPHA8};
constexpr GLenum kPixelFormat[] = {GL_RGB, GL_RGBA, GL_ALPHA};

void ClearSlot(Texture* texture) {
  std::free(texture->pixels);
  std::memset(texture, 0, sizeof(*texture));
}

}  // namespace

int32_t InitTextures(uint16_t count) {
  if (count > kTextureSlots) return 0;
  for (Texture& texture : textureTable.textures) ClearSlot(&texture);
  std::memset(textureNames, 0, sizeof(textureNames));
  textureTable.textureCount = count;
  if (count) glGenTextures(count, textureNames);
  return 1;
}

int32_t LoadTexture(const char* name, uint16_t slot, uint16_t format, uint16_t width, uint16_t height) {
  if (slot >= textureTable.textureCount || !name) return 0;
  Texture* texture = &textureTable.textures[slot];
  ClearSlot(texture);
  texture->width = width;
  texture->height = height;
  texture->format = format;
  uint32_t size = 0;
  texture->pixels = LoadMemberSized(name, &size);
  if (!texture->pixels) return 0;

  const uint32_t bytesPerPixel = BytesPerPixel(format);
  // NOTE: a file shorter than the picture it claims to be is refused before any upload reads it.
  const uint64_t needed = static_cast<uint64_t>(width) * height * bytesPerPixel;
  if (size < needed) {
    ClearSlot(texture);
    texture->width = width;
    texture->height = height;
    texture->format = format;
    return 0;
  }

  glBindTexture(GL_TEXTURE_2D, textureNames[slot]);
  if (bytesPerPixel) {
    // Rows in the file are packed without padding, whatever their length.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, kInternalFormat[format], width, height, 0, kPixelFormat[format],
                 GL_UNSIGNED_BYTE, texture->pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return 1;
}

void FreeTexturePixels() {
  for (Texture& texture : textureTable.textures) {
    std::free(texture.pixels);
    texture.pixels = nullptr;
  }
}

void FreeTextures() {
  for (Texture& texture : textureTable.textures) ClearSlot(&texture);
  std::memset(textureNames, 0, sizeof(textureNames));
  textureTable.textureCount = 0;
}
