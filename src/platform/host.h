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
// Tells the page that the show ended with `code`.
void HostPageShowEnded(int code);
