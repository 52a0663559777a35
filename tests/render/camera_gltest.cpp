// The view presets in a headless context: fog values, projection, model-view, clear colour,
// the main camera's reset and the ready flags they own.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "demo/view_presets.h"
#include "render/camera.h"
#include "render/view.h"
#include "render_gl.h"

namespace {

// One row per preset: the function that applies it, the only ready flag it should leave at 1, and
// the fog colour, hint, start and end it must set.
struct Preset {
  const char* name;
  void (*apply)();
  ReadyFlag flag;
  float fog[4];
  GLint hint;
  float start, end;
};

const Preset kPresets[] = {
    {"blue", ViewPresetBlueFog, kReadyBlueFog, {0, 0.3f, 0.5f, 1}, GL_DONT_CARE, 20, 25},
    {"black", ViewPresetBlackFog, kReadyBlackFog, {0, 0, 0, 1}, GL_NICEST, 7.5f, 11},
    {"brown", ViewPresetBrownFog, kReadyBrownFog, {120 / 255.0f, 50 / 255.0f, 0, 1}, GL_NICEST, 0.1f, 1.6f},
};

class ViewPresetGl : public ::testing::Test {
 protected:
  // The context opens at 160 x 120, but ViewSetSize reports 800 x 600, so the expected projection
  // uses 800 / 600 rather than the real buffer size.
  void SetUp() override {
    ASSERT_TRUE(GlFixtureOpen(kWidth, kHeight));
    BuildTrigTables();
    DemoStateReset();
    ViewSetSize(800, 600);  // the presets' projection is checked for an 800 x 600 window
  }
  // A GL error raised anywhere in the test and left unread fails it here, before the context is
  // closed.
  void TearDown() override {
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    GlFixtureClose();
  }
};

// The state a preset sets, read back.
struct PresetState {
  GLfloat fog[4], density, start, end, projection[16], modelview[16], clear[4];
  GLint hint, fogMode, matrixMode;
  GLboolean fogOn;
  int32_t flags[kReadyFlagCount];
  Camera camera;
};

// Reads back every value the tests compare, together with the ready flags and the main camera as
// they are at the moment of the call.
PresetState ReadState() {
  PresetState s;
  glGetFloatv(GL_FOG_COLOR, s.fog);
  glGetFloatv(GL_FOG_DENSITY, &s.density);
  glGetFloatv(GL_FOG_START, &s.start);
  glGetFloatv(GL_FOG_END, &s.end);
  glGetIntegerv(GL_FOG_HINT, &s.hint);
  glGetIntegerv(GL_FOG_MODE, &s.fogMode);
  s.fogOn = glIsEnabled(GL_FOG);
  glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
  glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clear);
  for (int i = 0; i < kReadyFlagCount; ++i) s.flags[i] = demo.readyFlags[i];
  s.camera = mainCamera;
  return s;
}

// Before each preset, every piece of state it should set is dirtied first: all flags at 1, a white
// clear colour, a translated model-view and a moved and turned camera. A passing check then shows
// the preset reset that value.
TEST_F(ViewPresetGl, EachPresetSetsItsValues) {
  // The reference projection for an 800 x 600 window.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The near plane goes through float before widening, so the reference has the same 0.1f the
  // presets use rather than the double 0.1.
  gluPerspective(45, 800.0 / 600.0, static_cast<double>(0.1f), 500);
  GLfloat expectedProjection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, expectedProjection);
  glMatrixMode(GL_MODELVIEW);

  for (const Preset& p : kPresets) {
    SCOPED_TRACE(p.name);
    for (int32_t& flag : demo.readyFlags) flag = 1;
    glClearColor(1, 1, 1, 1);
    glTranslatef(5, 5, 5);
    CameraSetPosition(&mainCamera, 3, 3, 3);
    CameraRotate(&mainCamera, 10, 0, 0);
    p.apply();
    const PresetState s = ReadState();
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(p.fog[k], s.fog[k]);
    EXPECT_FLOAT_EQ(0.75f, s.density);
    EXPECT_FLOAT_EQ(p.start, s.start);
    EXPECT_FLOAT_EQ(p.end, s.end);
    EXPECT_EQ(p.hint, s.hint);
    EXPECT_EQ(GL_LINEAR, s.fogMode);  // the window's mode stays
    EXPECT_FALSE(s.fogOn);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(expectedProjection[i], s.projection[i]) << i;
    // The indices with i % 5 == 0 are 0, 5, 10 and 15, the diagonal of a 4 x 4 matrix, so this
    // checks for the identity.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, s.modelview[i]) << i;
    EXPECT_EQ(GL_MODELVIEW, s.matrixMode);
    EXPECT_EQ(0.0f, s.clear[0]);
    EXPECT_EQ(1.0f, s.clear[3]);
    // All flags were set to 1 just before, so this shows the preset clears every other flag and
    // sets its own.
    for (int i = 0; i < kReadyFlagCount; ++i) EXPECT_EQ(i == p.flag ? 1 : 0, s.flags[i]) << i;
    EXPECT_EQ(0.0f, s.camera.position.x);
    // The diagonal entries -1 and 1 are the orientation after a reset, which undoes the
    // CameraRotate above.
    EXPECT_NEAR(-1.0f, s.camera.view.m[0], 1e-7f);
    EXPECT_NEAR(1.0f, s.camera.view.m[5], 1e-7f);
    EXPECT_EQ(256.0f, s.camera.focalLength);
    EXPECT_EQ(480, s.camera.bound4);
  }
}

// Exact equality: a second apply must not accumulate onto the matrices, the camera or the flags.
TEST_F(ViewPresetGl, TwiceIsLikeOnce) {
  for (const Preset& p : kPresets) {
    SCOPED_TRACE(p.name);
    p.apply();
    const PresetState once = ReadState();
    p.apply();
    const PresetState twice = ReadState();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(once.fog[k], twice.fog[k]);
    EXPECT_EQ(once.start, twice.start);
    EXPECT_EQ(once.end, twice.end);
    EXPECT_EQ(once.hint, twice.hint);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(once.projection[i], twice.projection[i]);
      EXPECT_EQ(once.modelview[i], twice.modelview[i]);
      EXPECT_EQ(once.camera.view.m[i], twice.camera.view.m[i]);
    }
    for (int i = 0; i < kReadyFlagCount; ++i) EXPECT_EQ(once.flags[i], twice.flags[i]);
  }
}

TEST_F(ViewPresetGl, FogEnabledByAScenePersists) {
  // Fog is switched on before the preset, and the preset must not turn it off; it is switched off
  // again afterwards.
  glEnable(GL_FOG);
  ViewPresetBrownFog();
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  glDisable(GL_FOG);
}

}  // namespace
