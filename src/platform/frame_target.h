// The offscreen frame: when the show renders at a size other than the window's (a chosen mode
// in full screen), it draws into a framebuffer object of that size, and presenting scales it
// into the window with its aspect kept, black bars around it, and a linear filter. The GL
// calls beyond version 1.1 are looked up through SDL, so this is the one GL file of the
// platform layer.
#pragma once
#include <cstdint>

// Makes (or remakes) a frame of width x height with `bits` colour bits (16: 5-6-5, else 8 per
// channel) and a 16-bit depth buffer, and binds it for drawing; a frame already open with the
// same size and bits is kept. False, with nothing bound, when the context has no framebuffer
// objects or refuses the size.
bool FrameTargetOpen(int32_t width, int32_t height, int32_t bits);
// Deletes the frame; drawing goes to the window again. Harmless when none is open.
void FrameTargetClose();
bool FrameTargetActive();
// Binds the frame for drawing (the window's framebuffer when none is open).
void FrameTargetBind();
// Where a frame of fw x fh lands in a window of ww x wh: the largest rectangle of the frame's
// aspect that fits, centred (x, y from the bottom-left, as GL counts).
struct FrameRect {
  int32_t x, y, width, height;
};
FrameRect FrameFit(int32_t fw, int32_t fh, int32_t ww, int32_t wh);
// Scales the frame into the window's back buffer of ww x wh pixels, bars black, and leaves the
// window's framebuffer bound (FrameTargetBind before the next frame). Does nothing when no
// frame is open.
void FrameTargetPresent(int32_t ww, int32_t wh);
