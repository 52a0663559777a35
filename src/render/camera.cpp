// The camera: placing and aiming the view. Owns the main camera.
#include "render/camera.h"

#include <cmath>


Camera mainCamera;

void CameraInit(Camera* camera, float focalLength, float centreX, float centreY, float scaleX,
                float scaleY, uint16_t bound1, uint16_t bound2, uint16_t bound3, uint16_t bound4) {
  if (!camera) return;
  camera->focalLength = focalLength;
  camera->centreX = centreX;
  camera->centreY = centreY;
  camera->scaleX = scaleX;
  camera->scaleY = scaleY;
  camera->bound1 = bound1;
  camera->bound2 = bound2;
  camera->bound3 = bound3;
  camera->bound4 = bound4;
  camera->position = Vec3{0.0f, 0.0f, 0.0f};
  CameraReset(camera);
}

void CameraReset(Camera* camera) {
  if (!camera) return;
  Matrix r;
  MatrixIdentity(&camera->view);
  MatrixRotationDegrees(&r, 0, 180, 0);
  MatrixMultiply(&camera->view, &camera->view, &r);
}

void CameraRotate(Camera* camera, int16_t x, int16_t y, int16_t z) {
  if (!camera) return;
  Matrix r;
  MatrixRotationDegrees(&r, x, y, z);
  MatrixMultiply(&camera->view, &camera->view, &r);
}

void CameraSetPosition(Camera* camera, float x, float y, float z) {
  if (camera) camera->position = Vec3{x, y, z};
}

void CameraLookAt(Camera* camera, float tx, float ty, float tz) {
  if (!camera) return;
  const Vec3 p = camera->position;
  const float dx = p.x - tx, dy = ty - p.y, dz = p.z - tz;
  const float len = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy +
                                                 static_cast<double>(dz) * dz));
  const float h = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dz) * dz));
  if (!(len > 0.0f)) return;
  // NOTE: a target straight above or below (h = 0) has no heading; the old view is kept.
  if (h == 0.0f) return;
  Matrix r;
  MatrixIdentity(&camera->view);
  MatrixRotation(&r, 0.0f, dx / h, 0.0f, 1.0f, dz / h, 1.0f);
  MatrixMultiply(&camera->view, &camera->view, &r);
  MatrixRotation(&r, dy / len, 0.0f, 0.0f, h / len, 1.0f, 1.0f);
  MatrixMultiply(&camera->view, &camera->view, &r);
}
