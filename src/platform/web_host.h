// What the browser gives the web build in place of the desktop's services: waiting for the next
// animation frame (the page's own loop; the program's loops yield there), message boxes drawn in
// the page, settings kept in the browser's storage and the page's parameters. Nothing here on
// the desktop.
#pragma once

#ifdef __EMSCRIPTEN__
#include <string>

// Returns to the browser until its next animation frame (one display refresh).
void WebNextFrame();
// Lets the browser run for `ms` milliseconds (at least until its next task).
void WebSleep(unsigned ms);
// A box in the page with the caption, the text and OK (or Yes and No); returns the button.
int WebMessageBox(const char* text, const char* caption, bool yesNo);
// Copies the file at `path` into the browser's storage, where the page puts it back at start-up.
void WebStoreFile(const char* path);
// A parameter of the page's address (?name=value), or "" when absent.
std::string WebPageParameter(const char* name);
// Tells the page that the show ended with `code`.
void WebShowEnded(int code);
// The page's full screen for the show's window: the canvas covers the page, and the browser
// is asked for full screen at once (the click that opened the show still counts as the
// viewer's gesture then). Refused or granted, the page never scrolls. Ended by
// WebFullscreenEnd (the canvas back in the page's flow, full screen left).
void WebFullscreenBegin();
void WebFullscreenEnd();
// Hands the page a frame: `rgba` is width x height x 4 bytes, bottom row first (as GL reads).
void WebHandFrame(int width, int height, const unsigned char* rgba);
#endif
