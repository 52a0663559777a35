// What the platform layer's shared SDL code (window.cpp, clock.cpp, gl_host.cpp,
// launcher_view.cpp, settings_file.cpp) asks of each platform's own files. Only src/platform
// includes this header. One implementation per platform, chosen by the build
// (platform_files.cmake): host_posix.cpp and gl_host_posix.cpp on the desktop, host_web.cpp and
// gl_host_web.cpp in the browser.
#pragma once
#include <cstdint>

union SDL_Event;
struct SDL_Window;
struct ImDrawData;

// --- Clock and events ------------------------------------------------------------------------
// Gives the processor away for `ms` milliseconds (ms > 0). In a browser the page's loop goes on
// meanwhile (the music is mixed there).
void HostSleep(uint32_t ms);
// Waits up to `ms` milliseconds for a host event; true with it in *event. A browser delivers
// events only while its own loop runs: there the wait is one animation frame and returns false.
bool HostWaitEvent(SDL_Event* event, int ms);

// --- Sound output ----------------------------------------------------------------------------
// The SDL audio driver a sound output of the launcher (type 1, 2 or 3, as the settings number
// them) means on this platform, or null for SDL's own choice.
const char* HostSoundBackend(int outputType);

// --- Message boxes ---------------------------------------------------------------------------
// Shows a box with the caption, the text and OK (or, with `yesNo`, Yes and No) over `parent`
// (null: none); `style` carries the MB_ICON* bits. Returns IDOK, IDYES or IDNO, or -1 when the
// host cannot show one.
int HostMessageBox(SDL_Window* parent, const char* text, const char* caption, uint32_t style, bool yesNo);

// --- GL contexts -----------------------------------------------------------------------------
// Sets the context attributes of the platform's GL (desktop: a compatibility profile; browser:
// WebGL 2, under the layer's own fixed-function calls) before a window is made.
void HostGlRequestContext();
// Forgets every GL object and piece of state the platform keeps for a context: called before a
// new context is made.
void HostGlForgetContext();

// --- The launcher's renderer -----------------------------------------------------------------
// Dear ImGui's GL renderer for the platform's GL (the fixed-function one on the desktop, the
// shader one on WebGL).
bool LauncherRendererInit();
void LauncherRendererNewFrame();
void LauncherRendererDraw(ImDrawData* data);
void LauncherRendererShutdown();

// --- Files -----------------------------------------------------------------------------------
// Makes the file just written at `path` outlast the process where the file system does not (a
// page's lasts as long as the page: the browser's storage keeps it). Nothing on the desktop.
void HostFileKeep(const char* path);
