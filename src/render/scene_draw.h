// The scene renderer: starts a frame (hide every object, clear, identity) and draws a Scene
// through a Camera in immediate-mode OpenGL, surface by surface, with its lights.
#pragma once
#include <cstdint>
#include "data/scene.h"
#include "render/camera.h"

// Hides every object of the scene, clears (bit 1 depth, bit 2 colour) and loads the identity.
void SceneBeginFrame(Scene* scene, uint8_t clearFlags);
// Sends every slot that is enabled (exactly 1) and of the given space (0 world, 1 viewer) to
// OpenGL under the current model-view matrix, and enables its light.
void SceneUploadLights(Scene* scene, uint32_t space);
// Draws the shown objects of the scene through the camera. Leaves the model-view matrix as it
// was, the colour white, polygon mode fill, and lighting, blending and the scene's lights off.
// NOTE: a surface that is environment-mapped but not textured leaves GL_TEXTURE_2D enabled
// after it (until a textured surface ends, or the next SceneDraw starts).
void SceneDraw(Scene* scene, const Camera* camera);
