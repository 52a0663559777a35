// The GL window: opening with its fallbacks, the initial GL state, the window procedure, closing.
#include "app/gl_window.h"

GlWindowState glWindow;

void GlWindowStateReset() { glWindow = GlWindowState{}; }
