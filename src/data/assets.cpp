// Asset loading and release.
// NOTE: first cut: the show's asset tables (textures, scenes, paths, font, particles) are
// added here as the scene engine and the effects land; until then nothing is loaded.
#include "data/assets.h"

int32_t LoadAllAssets() { return 1; }

void FreeAllAssets() {}
