// How the effects reach the texture table: the GL name in a slot, or 0 (no texture) for a slot
// past the table.
#pragma once
#include <cstdint>
#include "data/texture.h"

// NOTE: a slot the table does not have binds texture 0 and draws untextured instead of reading
// past the table.
inline uint32_t FxTextureName(uint16_t slot) {
  return slot < kTextureSlots ? textureNames[slot] : 0;
}
