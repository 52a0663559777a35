// The notes scroller: the closing text block that rises over the third song's scene.
#include "demo/scenes.h"
#include "fx/font.h"
#include "render/view.h"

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

// NOTE: x follows the window's width while the text grid is always 640 wide, so in a wider
// window the block sits right of centre.
void NotesScroller(float s) {
  const int32_t half = static_cast<int32_t>(static_cast<uint32_t>(view.viewportWidth) >> 1);
  const float x = static_cast<float>(half - 210);
  int32_t k = 0;
  for (const char* line : kNotes) {
    FontPrint(0, x, s - static_cast<float>(20 * k), "%s", line);
    ++k;
  }
}
