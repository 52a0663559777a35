// The start of every GL test: a new headless context of the size the test asks for, in the
// state the GL window gives the show. The state comes from the engine's own calls
// (GlWindowProjection, InitialGlState), so a test draws on exactly what the show draws on; a
// test that needs something else changes it in its own body and says why.
#pragma once

// Opens a new headless context of width x height and applies the GL window's start to it
// (GlFixtureStartState); both buffers are cleared. A context an earlier test left open is
// closed first, so none of its state carries over. False when no context opens.
bool GlFixtureOpen(int width, int height);
// Closes the context of GlFixtureOpen (its textures and lists go with it).
void GlFixtureClose();
// What the GL window does to its new context, in its order: GlWindowProjection(width, height)
// (viewport, the view's size, the window's 45-degree perspective, identity model-view), then
// InitialGlState. NOTE: only sets what the window sets; anything else a test changed stays.
void GlFixtureStartState(int width, int height);
