// The show's sections, as the timeline dispatches its cues.
#include "sections.h"

#include <cstdint>

int SectionOf(int stageBefore, int stageAfter, int order) {
  int song = stageAfter + 1;
  if (stageAfter != stageBefore) order = 0;
  if (order < 0) order = 0;
  const int cue = CueFind(song, static_cast<uint32_t>(order));
  return cue < 0 ? 0 : cue;
}
