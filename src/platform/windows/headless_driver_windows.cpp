// Headless GL on Windows: opengl32 makes contexts only for windows of its own driver, so the
// context lives in a hidden window of SDL's windows driver.
#include "platform/headless_gl.h"

const char* HeadlessVideoDriver() { return nullptr; }
