// Loading and releasing every asset of the show: textures, scenes, paths, the font and the
// particle stream.
#pragma once
#include <cstdint>

// Builds every asset the timeline's scenes use; the GL context must be current.
int32_t LoadAllAssets();
// Frees everything LoadAllAssets built, while the GL context is still current.
void FreeAllAssets();
