// The camera that scenes are drawn through (a view matrix and an eye position) and the
// operations that place and aim it. Owns the main camera.
#pragma once
#include <cstdint>
#include "core/math.h"

struct Camera {
  float focalLength;  // screen constants of a 640 x 480 screen; no drawing reads them
  float centreX;
  float centreY;
  float scaleX;
  float scaleY;
  uint16_t bound1, bound2, bound3, bound4;
  Matrix view;        // orientation, applied by SceneDraw with glMultMatrixf
  Vec3 position;      // eye position; SceneDraw translates by its negation after the view
};

// The camera the view presets reset and most scenes look through.
extern Camera mainCamera;

// Stores the screen constants, puts the eye at the origin and turns it to look along +Z.
void CameraInit(Camera* camera, float focalLength, float centreX, float centreY, float scaleX,
                float scaleY, uint16_t bound1, uint16_t bound2, uint16_t bound3, uint16_t bound4);
// View := identity turned 180 degrees about Y (looking along +Z of the world).
void CameraReset(Camera* camera);
// Turns the view about the eye's own axes by whole degrees.
void CameraRotate(Camera* camera, int16_t x, int16_t y, int16_t z);
void CameraSetPosition(Camera* camera, float x, float y, float z);
// Aims the view at the target from the current position.
void CameraLookAt(Camera* camera, float tx, float ty, float tz);
