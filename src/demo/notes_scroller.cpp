// The notes scroller: the closing text block that rises over the third song's scene.
#include "demo/scenes.h"
#include "fx/font.h"

namespace {

// The block, top line first, one line every 20 units of the 640 x 480 text grid. The leading
// spaces centre the lines by eye.
constexpr const char* kNotes[] = {
    "                  NOTES",
    "",
    "No animals hurted while making this demo!",
    "    (because of the gun malfunction)",
    "",
    "                 ATENTION",
    "",
    "     During this demo production we were",
    "           disrupted by 'DIABLO 2'",
    "",
    "             Bee, bee, bee, BEE",
    "           you are a lousy warrior",
    "        NEXT time we'll try with flea!",
};

}  // namespace

// The block is 420 grid units wide and centred on the 640-unit grid.
// NOTE: the block once took its x from half the frame's width in pixels, which put it right
// of centre in an 800 x 600 frame and off the screen in larger ones; it is centred at every size.
void NotesScroller(float s) {
  const float x = 320.0f - 210.0f;
  int32_t k = 0;
  for (const char* line : kNotes) {
    FontPrint(0, x, s - static_cast<float>(20 * k), "%s", line);
    ++k;
  }
}
