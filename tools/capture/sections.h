// The show's sections: the rows of the timeline's dispatch tables (first song by order, second
// song by order, the third song as one), so frames can be grouped by what drew them.
#pragma once

// What a section's frame reads of the picture the frame before it left.
enum class LastFrameUse {
  kNone,     // it clears colour and depth first
  kDepth,    // it clears the colour but draws against the depth left behind
  kPicture,  // it draws over the colour (and depth) left behind
};

struct SectionInfo {
  int song;          // 1-3
  int firstOrder;
  int lastOrder;     // inclusive; a large number for "and later"
  const char* name;  // what runs there
  LastFrameUse usesLastFrame = LastFrameUse::kNone;
};

constexpr int kSectionCount = 21;
extern const SectionInfo kSections[kSectionCount];

// Section that drew a frame: the song playing after the frame (`stageAfter` + 1) and the order
// the timeline read. A frame that switched songs draws the new song's order 0.
int SectionOf(int stageBefore, int stageAfter, int order);
