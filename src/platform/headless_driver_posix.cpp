// Headless GL on a POSIX desktop: SDL's offscreen driver, over EGL, needs no display.
#include "platform/headless_gl.h"

const char* HeadlessVideoDriver() { return "offscreen"; }
