// What differs from one host platform to the next, as the layers above ask for it: giving the
// host a turn, the sound output it imposes, and the page a browser build runs in. Each platform
// has its own source file for these (host_posix.cpp, host_web.cpp; see platform_files.cmake),
// chosen by the build; nothing above src/platform asks which platform it is on.
#pragma once
#include <string>

// --- Yielding to the host --------------------------------------------------------------------
// Gives the host a turn. A browser runs its own loop: this returns to it until its next
// animation frame (one display refresh), so the page stays alive and shows what was drawn. On
// the desktop it does nothing.
void HostYield();

// --- Sound output ----------------------------------------------------------------------------
// True when the host plays through one output of its own (a browser's): the output type and
// the device the launcher offers mean nothing there and keep their defaults.
bool HostSoundOutputFixed();

// --- The terminal --------------------------------------------------------------------------
// Makes standard output and error reach the terminal the program was started from when they
// lead nowhere: a Windows GUI program has no console of its own (a double-click opens no
// console window), so it borrows its parent's, and --help still prints where it was typed.
// Elsewhere they lead there already and this does nothing.
void HostAttachTerminal();

// --- The page --------------------------------------------------------------------------------
// A browser build runs inside a page that passes parameters in its address and may watch the
// show. On the desktop there is no page: parameters are "" and the rest does nothing.

// A parameter of the page's address (?name=value), or "" when absent.
std::string HostPageParameter(const char* name);
// Hands the page a frame: `rgba` is width x height x 4 bytes, bottom row first (as GL reads).
void HostPageHandFrame(int width, int height, const unsigned char* rgba);
// The page's view of the running show: `status` returns a JSON text that stays valid until the
// next call; the page may call it at any time.
void HostPageSetStatus(const char* (*status)());
// Lets the page ask for the next frame the show draws: `request` arranges for it to be handed
// over (HostPageHandFrame); the page may ask at any time.
void HostPageSetFrameRequest(void (*request)());
// Tells the page that the show ended with `code`.
void HostPageShowEnded(int code);
// The page's full screen for the show's window: the canvas covers the page, and the browser is
// asked for full screen at once (the click that opened the show still counts as the viewer's
// gesture then); refused or granted, the page never scrolls. False where there is no page:
// full screen is then the desktop's. HostPageFullscreenEnd puts the canvas back.
bool HostPageFullscreenBegin();
void HostPageFullscreenEnd();
// True where every window hears every key and click (a page's canvases): a window kept hidden
// would hear the show's keys too, so it has to go.
bool HostWindowsShareInput();
