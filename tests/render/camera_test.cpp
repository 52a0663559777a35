// The camera's placement operations: init and reset orientation, rotation about the eye's own
// axes, position, and the camera look-at (the direction to the target ends up along -z of the
// eye, which is where OpenGL looks).
#include "render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Eye coordinates of a world point, as SceneDraw sets them up: view * (p - position).
Vec3 ToEye(const Camera& c, Vec3 p) {
  const float* e = c.view.m;
  const Vec3 q{p.x - c.position.x, p.y - c.position.y, p.z - c.position.z};
  return Vec3{e[0] * q.x + e[4] * q.y + e[8] * q.z + e[12], e[1] * q.x + e[5] * q.y + e[9] * q.z + e[13],
              e[2] * q.x + e[6] * q.y + e[10] * q.z + e[14]};
}

void ExpectVec(Vec3 expected, Vec3 actual, float tolerance = 1e-5f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

void ExpectSameView(const Camera& a, const Camera& b, float tolerance = 1e-6f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.view.m[i], b.view.m[i], tolerance) << i;
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    CameraInit(&camera_, 256, 319, 239, 1, 1, 0, 640, 0, 480);
  }
  Camera camera_{};
};

TEST_F(CameraTest, InitStoresScreenConstantsAndLooksAlongPlusZ) {
  camera_.position = Vec3{1, 1, 1};
  CameraInit(&camera_, 256, 319, 239, 1, 1, 0, 640, 0, 480);
  EXPECT_EQ(256.0f, camera_.focalLength);
  EXPECT_EQ(319.0f, camera_.centreX);
  EXPECT_EQ(239.0f, camera_.centreY);
  EXPECT_EQ(1.0f, camera_.scaleY);
  EXPECT_EQ(640, camera_.bound2);
  EXPECT_EQ(480, camera_.bound4);
  ExpectVec({0, 0, 0}, camera_.position, 0);
  const float diagonal[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(diagonal[i], camera_.view.m[i], 1e-7f) << i;
  // World +z is straight ahead (eye -z); world +x is to the left of the screen.
  ExpectVec({0, 0, -3}, ToEye(camera_, {0, 0, 3}));
  EXPECT_LT(ToEye(camera_, {1, 0, 3}).x, 0.0f);
}

TEST_F(CameraTest, RotateComposes) {
  Camera same = camera_;
  CameraRotate(&same, 0, 0, 0);
  ExpectSameView(camera_, same, 0);

  Camera twice = camera_, once = camera_;
  CameraRotate(&twice, 0, 90, 0);
  CameraRotate(&twice, 0, 90, 0);
  CameraRotate(&once, 0, 180, 0);
  ExpectSameView(once, twice);

  CameraReset(&twice);
  ExpectSameView(camera_, twice, 0);
}

TEST_F(CameraTest, RotateTurnsAboutTheEyesOwnAxes) {
  // After a turn about the eye's y axis, what was straight ahead is off to the side, whatever
  // the world orientation the reset chose.
  CameraRotate(&camera_, 0, 90, 0);
  const Vec3 ahead = ToEye(camera_, {0, 0, 3});
  EXPECT_NEAR(0.0f, ahead.z, 1e-5f);
  EXPECT_NEAR(3.0f, std::fabs(ahead.x), 1e-5f);
  EXPECT_NEAR(0.0f, ahead.y, 1e-5f);
}

TEST_F(CameraTest, SetPositionLeavesTheView) {
  const Camera before = camera_;
  CameraSetPosition(&camera_, 4, 5, 6);
  ExpectVec({4, 5, 6}, camera_.position, 0);
  ExpectSameView(before, camera_, 0);
  ExpectVec({0, 0, -1}, ToEye(camera_, {4, 5, 7}));
}

TEST_F(CameraTest, LookAtPutsTheTargetStraightAhead) {
  struct Case {
    Vec3 eye, target;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 5}},     {{0, 0, 0}, {0, 0, -5}},   {{0, 0, 0}, {4, 0, 0}},
      {{1, 2, 3}, {-4, 6, 0}},    {{0, 0.3f, 1.5f}, {0, 0, 0}}, {{5, 5, 5}, {5.1f, -20, 5}},
  };
  for (const Case& c : cases) {
    CameraRotate(&camera_, 10, 20, 30);  // replaced by the look-at
    CameraSetPosition(&camera_, c.eye.x, c.eye.y, c.eye.z);
    CameraLookAt(&camera_, c.target.x, c.target.y, c.target.z);
    const Vec3 d{c.target.x - c.eye.x, c.target.y - c.eye.y, c.target.z - c.eye.z};
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    ExpectVec({0, 0, -len}, ToEye(camera_, c.target), 1e-4f);
    // The view stays upright: the world's up is not below the horizon of the eye.
    EXPECT_GE(ToEye(camera_, {c.eye.x, c.eye.y + 1, c.eye.z}).y, 0.0f);
    ExpectVec(c.eye, camera_.position, 0);
  }
}

TEST_F(CameraTest, LookAtWithoutADirectionKeepsTheView) {
  CameraRotate(&camera_, 10, 20, 30);
  CameraSetPosition(&camera_, 1, 2, 3);
  const Camera before = camera_;
  CameraLookAt(&camera_, 1, 2, 3);   // the target is the eye
  CameraLookAt(&camera_, 1, 9, 3);   // straight above: no heading
  ExpectSameView(before, camera_, 0);
  CameraLookAt(nullptr, 0, 0, 0);
  CameraRotate(nullptr, 1, 1, 1);
}

}  // namespace
