// The show's sections, as the timeline dispatches them.
#include "sections.h"

namespace {
constexpr int kLater = 1 << 30;
}

const SectionInfo kSections[kSectionCount] = {
    {1, 0, 1, "intro"},
    {1, 2, 7, "OstrvoScene"},
    {1, 8, 11, "TunBeeScene", LastFrameUse::kPicture},  // the tunnel over the last picture
    {1, 12, 14, "ZbrlStretchScene"},
    {1, 15, 18, "LandBeeScene", LastFrameUse::kDepth},  // the land against the last depth
    {1, 19, 19, "OstrvoScene"},
    {1, 20, 20, "MatrixInterlude"},
    {1, 21, 21, "PecBeeScene"},
    {1, 22, 24, "MatrixInterlude"},
    {1, 25, 28, "TnScene"},
    {1, 29, 32, "PecBeeScene"},
    {1, 33, 33, "PecPuca/PecBee"},
    {1, 34, 34, "PecPuca/PecBee+fade"},
    {1, 35, 35, "PecBeeScene+fade"},
    {1, 36, kLater, "(nothing)"},
    {2, 0, 0, "MatrixInterlude+red"},
    {2, 1, 1, "LandScene+red"},
    {2, 2, 2, "ZbrlScene+red"},
    {2, 3, 3, "TunnelInterlude+red"},
    {2, 4, kLater, "CrashScene"},
    {3, 0, kLater, "SongThreeFrame"},
};

int SectionOf(int stageBefore, int stageAfter, int order) {
  int song = stageAfter + 1;
  if (stageAfter != stageBefore) order = 0;
  if (order < 0) order = 0;
  for (int i = 0; i < kSectionCount; ++i) {
    const SectionInfo& s = kSections[i];
    if (s.song == song && order >= s.firstOrder && order <= s.lastOrder) return i;
  }
  return 0;
}
