// The show session (demo/show_session.h) run headless and frame-exact: an offscreen GL context
// in the chosen mode, host-driven sound and the virtual clock, so each show frame lasts the
// frame period in force for it (or one display refresh if longer) of virtual time, and exactly
// that much audio is rendered. Owns the process-wide `captureSession` record.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "demo/show_session.h"

struct SessionConfig {
  int width = 640;
  int height = 480;
  int bits = 32;
  int refreshHz = 0;     // 0: frames last exactly their frame period
  int ssaa = 1;          // the frame is drawn at ssaa times the size each way and filtered down
  int mixRate = 44100;
  // Told when a frame starts drawing (1), starts mixing its sound (2) and ends either (0):
  // the allocation counter's hook.
  void (*phaseHook)(int phase) = nullptr;
};

struct CaptureSession {
  SessionConfig config;
  bool open = false;
  double loadSeconds = 0.0;   // wall time of LoadAllAssets
  std::vector<uint8_t> large; // with supersampling: the frame as drawn, before filtering
};

extern CaptureSession captureSession;

// Opens the context, loads the modules and the assets and starts the first song. The current
// directory must hold the show's data. False with a message in `error` on failure.
bool CaptureSessionOpen(const SessionConfig& config, std::string* error);
// Frames are stepped with ShowSessionStep / ShowSessionStepFiltered (music rendered).
// The frame just drawn as RGB rows, top row first, into `rgb` (width x height x 3 bytes); a
// supersampled frame is averaged down over ssaa x ssaa pixels (a box filter).
void CaptureSessionReadPixels(uint8_t* rgb);
// Frees the assets and modules (ShowSessionClose), closes the sound output and the context.
void CaptureSessionClose();
