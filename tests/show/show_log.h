// The frame log of one whole-show capture: for every show frame, where the show was, the demo
// state the checks need, a hash of its pixels and its sound, and a few measures of the picture
// (whole frame and the regions where the logo, the crash text and the notes appear). The
// recorder writes it; the show tests read two of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The mode the logs are recorded in; the regions below are in its pixels (top row first).
constexpr int kLogWidth = 640;
constexpr int kLogHeight = 480;

struct PixelRect {
  int x0, y0, x1, y1;  // half-open
};
// The logo's lettering in the intro.
constexpr PixelRect kLogoRect = {140, 195, 500, 255};
// The crash scene's three text lines, printed at heights 20 to 60 of the 480-high text grid.
constexpr PixelRect kCrashTextRect = {0, 400, 300, 462};
// The middle column: the notes scroll up in it on a 640-wide window, the greetings fly out
// of the tunnel through it.
constexpr PixelRect kCentreRect = {110, 0, 540, 480};

struct FrameLog {
  uint64_t index = 0;
  int song = 0, order = 0, row = 0;  // position the timeline read
  int section = 0;
  int stage = 0;           // song stage after the frame
  int fade = 0;            // fade level after the frame
  int crashBlink = 0;      // crash blink counter after the frame
  int greetLine = 0;       // greetings line and depth after the frame
  int greetZ = 0;
  float notesScroll = 0;   // notes offset after the frame
  uint64_t pixelHash = 0;
  uint64_t audioHash = 0;
  int audioPeak = 0;       // largest sample magnitude of the frame's sound
  float meanR = 0, meanG = 0, meanB = 0;
  float lit = 0;           // share of pixels with a channel above 24
  float lumaStd = 0;       // standard deviation of the luma: 0 for one flat colour
  float logoLuma = 0;      // mean luma in kLogoRect
  int crashTextWhite = 0;  // near-white pixels in kCrashTextRect
  int centreWhite = 0;     // near-white pixels in kCentreRect
  // Sharp luma steps a row, within the notes' columns, in the rows where the notes' text lines
  // should be for this frame's scroll offset, and in the rows of their blank lines (-1 when no
  // such row is on screen).
  float notesTextEdges = -1;
  float notesBlankEdges = -1;
};

bool WriteFrameLog(const std::string& path, const std::vector<FrameLog>& frames);
bool ReadFrameLog(const std::string& path, std::vector<FrameLog>* frames);

// Fills the picture measures and the pixel hash of `log` from a top-first RGB frame of
// kLogWidth x kLogHeight.
void MeasureFrame(const uint8_t* rgb, FrameLog* log);
// Fills the notes measures of `log` for the scroll offset `scroll`.
void MeasureNotes(const uint8_t* rgb, float scroll, FrameLog* log);
// Hash and peak of a frame's interleaved stereo sound.
void MeasureAudio(const int16_t* samples, int frames, FrameLog* log);
