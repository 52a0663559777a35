// A GL context without a visible window, for tests and the capture tool: a hidden SDL window on
// the platform's headless video driver (HeadlessVideoDriver) unless SDL_VIDEODRIVER names
// another, legacy-profile GL.
#pragma once
#include <cstdint>
#include <vector>

// The video driver a headless context asks for: "offscreen" (EGL, no display at all) on a POSIX
// desktop; null on Windows, whose GL lives only on its own window driver (a display is needed,
// Xvfb under Wine). One implementation per platform.
const char* HeadlessVideoDriver();

// Chooses the headless video driver and the silent (dummy) audio driver for SDL, unless the
// environment already chose others. Call before SDL starts.
void HeadlessEnvironment();

// Opens a width x height RGB context with a 16-bit depth buffer and makes it current.
bool HeadlessGlOpen(int width, int height, int colourBits = 32);
void HeadlessGlClose();
// The back buffer as RGB rows, top row first.
std::vector<uint8_t> HeadlessGlReadPixels(int width, int height);
// Writes RGB (or, with channels 4, RGBA) rows, top row first, to a PNG file; returns false
// when it cannot be written.
bool WritePng(const char* path, const uint8_t* pixels, int width, int height, int channels = 3);
