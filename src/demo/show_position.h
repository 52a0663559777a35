// A place in the show's music: song 1-3, order and row, as the timeline reads them.
#pragma once
#include <string>

struct ShowPosition {
  int song = 1;
  int order = 0;
  int row = 0;
};

// Lexicographic: song, then order, then row.
int ComparePositions(const ShowPosition& a, const ShowPosition& b);
// Parses "song:order:row" (song 1-3, order and row 0 or more); false on anything else.
bool ParsePosition(const char* text, ShowPosition* out);
std::string FormatPosition(const ShowPosition& p);
// Where the show stands now: the song stage's song and the playing module's order and row.
ShowPosition ShowPositionNow();
