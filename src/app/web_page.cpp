// The browser page's glue (see web_page.h).
#include "app/web_page.h"

#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/run_loop.h"
#include "demo/show_position.h"
#include "demo/demo_state.h"
#include "platform/host.h"
#include "render/view.h"

namespace {

// Reads the frame just drawn (the show's own frame, before it is scaled to the page).
void HandFrame() {
  const int w = view.viewportWidth, h = view.viewportHeight;
  std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  HostPageHandFrame(w, h, rgba.data());
}

// The page's view of the running show, as JSON: the music position, the frames drawn and
// stepped unseen, the paced passes that let the show lag, and the measured frame rate.
const char* ShowStatus() {
  static std::string text;
  const ShowPosition now = show.songHandles[0] ? ShowPositionNow() : ShowPosition{};
  char buffer[256];
  std::snprintf(buffer, sizeof buffer,
                "{\"playing\":%s,\"song\":%d,\"order\":%d,\"row\":%d,\"framesDrawn\":%llu,\"framesUnseen\":%llu,"
                "\"slowPasses\":%u,\"fpsFrames\":%u,\"fps\":%u}",
                show.songHandles[0] ? "true" : "false", now.song, now.order, now.row,
                static_cast<unsigned long long>(runLoop.framesDrawn),
                static_cast<unsigned long long>(runLoop.framesUnseen), runLoop.slowPasses, runLoop.fpsFrames,
                runLoop.fpsValue);
  text = buffer;
  return text.c_str();
}

// Hands the page the next frame the show draws, as it is shown (the frame-rate text included).
void HandNextFrame() { runLoop.afterFirstDraw = HandFrame; }

}  // namespace

void WebPageSetUp() {
  HostPageSetStatus(ShowStatus);
  HostPageSetFrameRequest(HandNextFrame);
  const std::string from = HostPageParameter("from");
  if (from.empty()) return;
  std::vector<ShowPosition> positions;
  size_t begin = 0;
  for (;;) {
    const size_t end = from.find(',', begin);
    const std::string item = from.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    ShowPosition position;
    if (!ParsePosition(item.c_str(), &position) ||
        (!positions.empty() && ComparePositions(positions.back(), position) >= 0)) {
      std::fprintf(stderr,
                   "kestralune: from=%s is not a position song:order:row (song 1-3), or a list of them in ascending "
                   "order; the show starts at its beginning\n",
                   from.c_str());
      return;
    }
    positions.push_back(position);
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  runLoop.startLater = true;
  runLoop.startAt = positions.back();
  positions.pop_back();
  runLoop.stillsAt = positions;
  runLoop.still = HandFrame;
  runLoop.afterFirstDraw = HandFrame;
}
