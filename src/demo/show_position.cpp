// Places in the show's music.
#include "demo/show_position.h"

#include <cstdio>

#include "demo/demo_state.h"
#include "platform/sound.h"

int ComparePositions(const ShowPosition& a, const ShowPosition& b) {
  if (a.song != b.song) return a.song < b.song ? -1 : 1;
  if (a.order != b.order) return a.order < b.order ? -1 : 1;
  if (a.row != b.row) return a.row < b.row ? -1 : 1;
  return 0;
}

bool ParsePosition(const char* text, ShowPosition* out) {
  if (!text) return false;
  int song = 0, order = 0, row = 0, used = 0;
  if (std::sscanf(text, "%d:%d:%d%n", &song, &order, &row, &used) != 3) return false;
  if (text[used] != '\0' || text[0] == '+' || text[0] == '-') return false;
  if (song < 1 || song > 3 || order < 0 || row < 0 || order > 255 || row > 255) return false;
  *out = ShowPosition{song, order, row};
  return true;
}

std::string FormatPosition(const ShowPosition& p) {
  char text[40];
  std::snprintf(text, sizeof text, "%d:%d:%d", p.song, p.order, p.row);
  return text;
}

ShowPosition ShowPositionNow() {
  return ShowPosition{demo.songStage + 1, FMUSIC_GetOrder(show.songHandles[0]), FMUSIC_GetRow(show.songHandles[0])};
}
