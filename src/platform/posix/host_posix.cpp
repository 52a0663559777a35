// The desktop's host services over SDL on a POSIX system: the program owns its loop, so
// yielding does nothing; sleeping and waiting for events are SDL's; message boxes are SDL's own;
// the viewer chooses the sound output; there is no page.
#include <SDL.h>

#include "platform/headless_gl.h"
#include "platform/host.h"
#include "platform/host_sdl.h"
#include "platform/window.h"

// [SECTION] Yielding, sleeping, waiting

void HostYield() {}

void HostSleep(uint32_t ms) { SDL_Delay(ms); }

bool HostWaitEvent(SDL_Event* event, int ms) { return SDL_WaitEventTimeout(event, ms) != 0; }

// [SECTION] Message boxes

int HostMessageBox(SDL_Window* parent, const char* text, const char* caption, uint32_t style, bool yesNo) {
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  switch (style & 0xF0) {
    case MB_ICONSTOP: flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONEXCLAMATION: flags = SDL_MESSAGEBOX_WARNING; break;
    default: break;
  }
  SDL_MessageBoxButtonData buttons[2];
  int count = 0;
  if (yesNo) {
    buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
    buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
  } else {
    buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                        IDOK, "OK"};
  }
  SDL_MessageBoxData box{flags, parent, caption, text, count, buttons, nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
  // Closing the box with its window button counts as the escape answer.
  if (pressed < 0) return yesNo ? IDNO : IDOK;
  return pressed;
}

// [SECTION] Sound output, files and the page

bool HostSoundOutputFixed() { return false; }

// The first entry ("Direct Sound", type 2) is whatever the desktop runs (PipeWire, PulseAudio,
// ALSA), type 1 ALSA itself, type 3 OSS.
const char* HostSoundBackend(int outputType) {
  if (outputType == 1) return "alsa";
  if (outputType == 3) return "dsp";
  return nullptr;
}

void HostFileKeep(const char*) {}

void HostAttachTerminal() {}

// SDL's offscreen driver (EGL) makes GL contexts with no display at all.
const char* HeadlessVideoDriver() { return "offscreen"; }
