// The texture table: 27 slots of pictures read from headerless .raw files and uploaded once
// into OpenGL texture objects. Surfaces, the font, the particles and the effects bind
// textureNames[slot].
#pragma once
#include <cstdint>

constexpr uint16_t kTextureSlots = 27;

struct Texture {
  uint8_t* pixels;  // the file's bytes until FreeTexturePixels, else null
  uint16_t width;
  uint16_t height;
  uint16_t format;  // 0 RGB, 1 RGBA, 2 alpha
};

struct TextureTable {
  uint16_t textureCount;  // slots in use; 0 when no table exists
  Texture textures[kTextureSlots];
};

extern TextureTable textureTable;
// OpenGL texture names, one per slot, generated together by InitTextures.
extern uint32_t textureNames[kTextureSlots];

// Sets up `count` slots (at most kTextureSlots) and generates their GL names. Needs a current
// GL context. Returns 1, or 0 when count is above the table size.
int32_t InitTextures(uint16_t count);
// Reads a picture and uploads it into the slot's texture. Returns 1, or 0 for a slot out of
// range, a missing file or a file shorter than width x height pixels of the format.
int32_t LoadTexture(const char* name, uint16_t slot, uint16_t format, uint16_t width, uint16_t height);
// Frees the kept pixels of every slot; the uploaded textures stay.
void FreeTexturePixels();
// Frees every slot's pixels and empties the table. The GL texture objects are left to the
// context's destruction.
void FreeTextures();
