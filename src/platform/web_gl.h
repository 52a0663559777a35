// The web build's fixed-function GL (see web_gl.cpp); nothing here on the desktop.
#pragma once

#ifdef __EMSCRIPTEN__
// Forgets all fixed-function state, display lists and GL objects of the layer: called when a
// new GL context is made (the next draw builds its program again).
void WebGlResetState();
#endif
