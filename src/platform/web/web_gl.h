// The browser build's fixed-function GL (see web_gl.cpp).
#pragma once

// Forgets all fixed-function state, display lists and GL objects of the layer: called when a
// new GL context is made (the next draw builds its program again).
void WebGlResetState();

// Draws what the layer has gathered: called before the frame is shown (and wherever the page
// gets control back).
void WebGlEndFrame();
