// The show's sections for the capture: one per cue of the cue sheet (demo/cues.h), so frames
// can be grouped, timed and named by what drew them.
#pragma once
#include "demo/cues.h"

// Section (index in kCues) that drew a frame: the song playing after the frame (`stageAfter` +
// 1) and the order the timeline read. A frame that switched songs draws the new song's order 0.
int SectionOf(int stageBefore, int stageAfter, int order);
