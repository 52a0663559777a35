// The scene renderer in a headless context: a lit, textured model drawn through the camera,
// what each surface flag changes in the picture, the GL state left behind (with the texture
// quirk of environment-mapped surfaces), the frame start's clears, and the lights' spaces.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "core/transform.h"
#include "data/surface.h"
#include "demo/view_presets.h"
#include "render/camera.h"
#include "render/scene_draw.h"
#include "render_gl.h"

namespace {

class SceneDrawGl : public RenderGlTest {
 protected:
  void SetUp() override {
    RenderGlTest::SetUp();
    ViewPresetBlackFog();  // projection for the window, main camera at the origin looking along +z
  }
  // The square 2.5 ahead of the main camera, facing it.
  SceneObject* AddSquare(uint32_t flags, uint8_t r, uint8_t g, uint8_t b, uint8_t a, const char* file = "square.q3d") {
    SceneObject* square = AddSceneObject(&scene_, file, 1, 1, 1, 1);
    EXPECT_NE(nullptr, square);
    if (!square) return nullptr;
    for (uint16_t s = 0; s < square->surfaceCount; ++s) SetupSurface(square, s, flags, 1, r, g, b, a, 1, 2, 1, 1);
    ObjectSetPosition(square, 0, 0, 2.5f);
    shown_.push_back(square);
    return square;
  }
};

bool Near(Rgb expected, Rgb actual, int tolerance = 3) {
  return std::abs(expected.r - actual.r) <= tolerance && std::abs(expected.g - actual.g) <= tolerance &&
         std::abs(expected.b - actual.b) <= tolerance;
}

// Points inside the square's four quadrants on screen, away from the drawn diagonal.
const int kQuadrantX[4] = {62, 98, 62, 98};
const int kQuadrantY[4] = {50, 50, 70, 70};

TEST_F(SceneDrawGl, LitTexturedCubeThroughTheCamera) {
  SceneObject* cube = AddSceneObject(&scene_, "cube.q3d", 1, 1, 1, 1);
  ASSERT_NE(nullptr, cube);
  SetupSurface(cube, 0, kSurfaceTextured | kSurfaceLit, 1, 255, 255, 255, 255, 4, 2, 1, 1);
  HideSceneObjects(&scene_);
  LightSlot* light = SetSceneLight(&scene_, GL_LIGHT0, 1);
  SetLightSpace(light, 1);
  SetLightColour(light, GL_AMBIENT, 0, 0, 0, 255);
  glDisable(GL_LIGHT1);  // the window's light off: the scene's light 0 alone lights the cube
  ObjectRotate(cube, 25, 35, 0);
  ObjectSetPosition(cube, 0, 0, 3);
  CameraSetPosition(&mainCamera, 0, 0, 0.5f);  // the eye moves; the cube stays ahead of it
  shown_.push_back(cube);
  Draw(mainCamera);
  const Frame lit = Frame::Read();
  lit.Save("kestralune_lit_cube");

  // The cube sits in the middle of the picture; the corners show the clear colour.
  EXPECT_GT(lit.At(80, 60).Sum(), 150);
  for (int corner : {0, 1, 2, 3}) EXPECT_EQ(0, lit.At(corner % 2 ? kWidth - 1 : 0, corner / 2 ? kHeight - 1 : 0).Sum());
  const int covered = lit.CountLit();
  EXPECT_GT(covered, kWidth * kHeight / 10);
  EXPECT_LT(covered, kWidth * kHeight / 2);
  // The texture's quadrants show through: strongly red and strongly green pixels both appear.
  int red = 0, green = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Rgb p = lit.At(x, y);
      red += p.r > 100 && p.g < 40 && p.b < 40;
      green += p.g > 100 && p.r < 40 && p.b < 40;
    }
  EXPECT_GT(red, 50);
  EXPECT_GT(green, 50);

  // Without its light the same frame is much darker (only the global ambient remains).
  SetSceneLight(&scene_, GL_LIGHT0, 0);
  Draw(mainCamera);
  const Frame dark = Frame::Read();
  long litSum = 0, darkSum = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      litSum += lit.At(x, y).Sum();
      darkSum += dark.At(x, y).Sum();
    }
  EXPECT_LT(darkSum * 2, litSum);
  EXPECT_EQ(covered, dark.CountLit());
}

TEST_F(SceneDrawGl, WorldPlusXIsOnTheLeftOfTheScreen) {
  SceneObject* square = AddSquare(0, 255, 255, 255, 255);
  ObjectSetPosition(square, 1.0f, 0, 4);
  Draw(mainCamera);
  const Frame f = Frame::Read();
  int left = 0, right = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) (x < kWidth / 2 ? left : right) += f.At(x, y).Sum() > 0;
  EXPECT_GT(left, 100);
  EXPECT_EQ(0, right);
}

TEST_F(SceneDrawGl, PlainBlendedAndWireframeSurfaces) {
  struct Case {
    const char* what;
    uint32_t flags;
    uint8_t alpha;
    Rgb inside;
  };
  const Case cases[] = {
      {"plain colour", 0, 255, {255, 128, 0}},
      {"alpha without blending", 0, 128, {255, 128, 0}},
      {"blended, additive", kSurfaceBlended, 128, {128, 64, 0}},
      {"wireframe: the inside stays clear", kSurfaceWireframe, 255, {0, 0, 0}},
  };
  int filled = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreeSceneObjects(&scene_);
    shown_.clear();
    AddSquare(c.flags, 255, 128, 0, c.alpha);
    Draw(mainCamera);
    const Frame f = Frame::Read();
    const Rgb inside = f.At(kQuadrantX[0], kQuadrantY[0]);
    EXPECT_TRUE(Near(c.inside, inside)) << inside.r << "," << inside.g << "," << inside.b;
    if (c.flags == 0) filled = f.CountLit();
    if (c.flags == kSurfaceWireframe) {
      f.Save("kestralune_wireframe_square");
      EXPECT_GT(f.CountLit(), 100);         // the edges and the diagonal are drawn
      EXPECT_LT(f.CountLit(), filled / 4);  // but far fewer pixels than the filled square
    }
  }
}

TEST_F(SceneDrawGl, TexturedAndEnvironmentMappedSurfaces) {
  // Textured: the planar mapping spreads the four quadrants over the square.
  AddSquare(kSurfaceTextured, 255, 255, 255, 255);
  Draw(mainCamera);
  Frame f = Frame::Read();
  f.Save("kestralune_textured_square");
  int distinct = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < i; ++j)
      distinct += !Near(f.At(kQuadrantX[i], kQuadrantY[i]), f.At(kQuadrantX[j], kQuadrantY[j]), 20);
  EXPECT_EQ(6, distinct);
  const Rgb colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (int i = 0; i < 4; ++i) {
    bool known = false;
    for (const Rgb& c : colours) known = known || Near(c, f.At(kQuadrantX[i], kQuadrantY[i]), 10);
    EXPECT_TRUE(known) << i;
  }
  // Scrolling by half a texture moves the picture by half the square.
  ObjectScrollTexture(shown_[0], 0.5f, 0.5f);
  Draw(mainCamera);
  const Frame scrolled = Frame::Read();
  EXPECT_TRUE(Near(f.At(kQuadrantX[0], kQuadrantY[0]), scrolled.At(kQuadrantX[3], kQuadrantY[3]), 10));

  // Environment-mapped: coordinates from the normal, the same at every corner of the flat
  // square, so the square shows one colour.
  FreeSceneObjects(&scene_);
  shown_.clear();
  AddSquare(kSurfaceEnvMapped, 255, 255, 255, 255);
  Draw(mainCamera);
  f = Frame::Read();
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(Near(f.At(kQuadrantX[0], kQuadrantY[0]), f.At(kQuadrantX[i], kQuadrantY[i]), 2));
  EXPECT_GT(f.At(80, 60).Sum(), 100);
}

// A square of two surfaces, one triangle each.
bool WriteTwoSurfaceSquare() {
  q3d::Builder file(4, 2);
  file.Surfaces({{0, 1}, {1, 1}})
      .Vertices({-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0})
      .Faces({0, 2, 1, 0, 3, 2});
  return file.Write("halves.q3d");
}

TEST_F(SceneDrawGl, EnvironmentMappedSurfaceLeavesTexturingOn) {
  ASSERT_TRUE(WriteTwoSurfaceSquare());
  struct Case {
    uint32_t firstFlags;
    bool textureLeftOn;
  };
  const Case cases[] = {{kSurfaceEnvMapped, true}, {kSurfaceEnvMapped | kSurfaceTextured, false}, {kSurfaceTextured, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstFlags);
    FreeSceneObjects(&scene_);
    shown_.clear();
    SceneObject* square = AddSquare(0, 255, 255, 255, 255, "halves.q3d");
    ASSERT_EQ(2, square->surfaceCount);
    SetupSurface(square, 0, c.firstFlags, 1, 255, 255, 255, 255, 1, 2, 1, 1);
    // The second surface is plain white; its corners' coordinates point into the red quadrant.
    for (auto& uv : square->faces[1].uv) {
      uv[0] = 0.25f;
      uv[1] = 0.25f;
    }
    Draw(mainCamera);
    EXPECT_EQ(c.textureLeftOn, glIsEnabled(GL_TEXTURE_2D) == GL_TRUE);
    const Frame f = Frame::Read();
    int white = 0, red = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        white += Near({255, 255, 255}, f.At(x, y), 0);
        red += Near({255, 0, 0}, f.At(x, y), 2);
      }
    // With texturing left on, the plain second surface is drawn textured: red, not white.
    if (c.textureLeftOn) {
      EXPECT_GT(red, 300);
      EXPECT_EQ(0, white);
    } else {
      EXPECT_GT(white, 300);
    }
    // The next SceneDraw starts with texturing off.
    glEnable(GL_TEXTURE_2D);
    HideSceneObjects(&scene_);
    SceneDraw(&scene_, &mainCamera);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  }
}

TEST_F(SceneDrawGl, StateLeftBehind) {
  AddSquare(kSurfaceLit | kSurfaceBlended | kSurfaceWireframe | kSurfaceTextured, 10, 20, 30, 40);
  SetSceneLight(&scene_, GL_LIGHT0, 1);
  SetSceneLight(&scene_, GL_LIGHT2, 1);
  SetLightSpace(&scene_.lights[2], 1);
  scene_.lights[3] = scene_.lights[2];
  scene_.lights[3].glLight = GL_LIGHT3;
  scene_.lights[3].enabled = 2;  // not exactly 1: neither uploaded nor disabled
  glEnable(GL_LIGHT3);
  const float diffuse3[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  glLightfv(GL_LIGHT3, GL_DIFFUSE, diffuse3);

  SceneBeginFrameAndShow();
  glTranslatef(1, 2, 3);  // a matrix of the caller's, kept by SceneDraw
  GLfloat before[16], after[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, before);
  SceneDraw(&scene_, &mainCamera);
  EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
  glGetFloatv(GL_MODELVIEW_MATRIX, after);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT3));
  GLfloat value[4];
  glGetLightfv(GL_LIGHT3, GL_DIFFUSE, value);
  EXPECT_EQ(0.3f, value[2]);
  glGetLightfv(GL_LIGHT2, GL_DIFFUSE, value);  // uploaded before being switched off
  EXPECT_EQ(1.0f, value[2]);
  GLint mode[2];
  glGetIntegerv(GL_POLYGON_MODE, mode);
  EXPECT_EQ(GL_FILL, mode[0]);
  glGetFloatv(GL_CURRENT_COLOR, value);
  for (float v : value) EXPECT_EQ(1.0f, v);
  // The material came from the surface.
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, value);
  EXPECT_NEAR(20 / 255.0, value[1], 1e-6);
  EXPECT_NEAR(40 / 255.0, value[3], 1e-6);
  glDisable(GL_LIGHT3);
}

TEST_F(SceneDrawGl, HiddenObjectsDrawNothingButLightsAreStillUploaded) {
  AddSquare(0, 255, 255, 255, 255);
  LightSlot* light = SetSceneLight(&scene_, GL_LIGHT1, 1);
  SetLightColour(light, GL_DIFFUSE, 0, 51, 0, 255);
  SceneBeginFrame(&scene_, 3);  // no ObjectShow afterwards
  SceneDraw(&scene_, &mainCamera);
  EXPECT_EQ(0, Frame::Read().CountLit());
  GLfloat diffuse[4];
  glGetLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
  EXPECT_FLOAT_EQ(0.2f, diffuse[1]);
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
}

TEST_F(SceneDrawGl, BeginFrameClearBits) {
  AddSquare(0, 255, 255, 255, 255);
  AddSquare(0, 255, 255, 255, 255);
  struct Case {
    uint8_t flags;
    bool colourCleared, depthCleared;
  };
  const Case cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}, {0xFC, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flags));
    glClearColor(0, 1, 0, 1);
    glClearDepth(0.25);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glTranslatef(3, 3, 3);
    for (SceneObject* o : shown_) ObjectShow(o);
    SceneBeginFrame(&scene_, c.flags);
    for (SceneObject* o : shown_) EXPECT_EQ(1u, o->hidden);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(0.0f, m[12]);
    EXPECT_EQ(1.0f, m[15]);
    const Rgb colour = Frame::Read().At(10, 10);
    EXPECT_EQ(c.colourCleared ? 0 : 255, colour.g);
    GLfloat depth = 0;
    glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(c.depthCleared ? 1.0f : 0.25f, depth, 1e-3f);
  }
}

// Brightness at the centre of a lit square straight ahead of the eye, for an eye looking along
// world +z (the square at z = 3) or turned round to look along -z (the square at z = -3, turned
// to face it). Relative to the eye both pictures are the same.
int CentreBrightness(Scene* scene, SceneObject* square, bool turned) {
  MatrixIdentity(&square->matrix);
  if (turned) ObjectRotate(square, 0, 180, 0);
  ObjectSetPosition(square, 0, 0, turned ? -3.0f : 3.0f);
  CameraReset(&mainCamera);
  if (turned) CameraRotate(&mainCamera, 0, 180, 0);
  SceneBeginFrame(scene, 3);
  ObjectShow(square);
  SceneDraw(scene, &mainCamera);
  return Frame::Read().At(80, 60).Sum();
}

TEST_F(SceneDrawGl, ViewerSpaceLightFollowsTheViewer) {
  SceneObject* square = AddSquare(kSurfaceLit, 255, 255, 255, 255);
  LightSlot* light = SetSceneLight(&scene_, GL_LIGHT0, 1);
  SetLightType(light, 1);
  light->direction = Vec3{0, 0, 1};  // from behind the eye (space 1) / from world +z (space 0)
  SetLightColour(light, GL_AMBIENT, 0, 0, 0, 255);
  glDisable(GL_LIGHT1);  // the window's light off: it would light the square from the eye too

  SetLightSpace(light, 1);
  const int viewerAhead = CentreBrightness(&scene_, square, false);
  const int viewerTurned = CentreBrightness(&scene_, square, true);
  EXPECT_GT(viewerAhead, 600);
  EXPECT_NEAR(viewerAhead, viewerTurned, 3);

  SetLightSpace(light, 0);
  const int worldAhead = CentreBrightness(&scene_, square, false);
  const int worldTurned = CentreBrightness(&scene_, square, true);
  // A world light from +z lights the square that faces +z (the turned one) and leaves the other
  // in the global ambient only.
  EXPECT_GT(worldTurned, 600);
  EXPECT_LT(worldAhead, 200);
  EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(SceneDrawGl, LightValuesByType) {
  LightSlot* light = SetSceneLight(&scene_, GL_LIGHT4, 1);
  SetLightSpace(light, 1);  // uploaded under the identity: values arrive unchanged
  light->direction = Vec3{0, 1, 0};
  light->position[0] = 2;
  SetLightSpot(light, 24, 55);
  struct Case {
    uint16_t type;
    float position[4];
    float cutoff, exponent;
  };
  const Case cases[] = {
      {1, {0, 1, 0, 0}, 180, 0}, {2, {2, 0, 0, 1}, 180, 0}, {3, {2, 0, 0, 1}, 55, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SetLightType(light, c.type);
    glLoadIdentity();
    SceneUploadLights(&scene_, 1);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT4));
    GLfloat p[4], cutoff, exponent;
    glGetLightfv(GL_LIGHT4, GL_POSITION, p);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(c.position[k], p[k]) << k;
    glGetLightfv(GL_LIGHT4, GL_SPOT_CUTOFF, &cutoff);
    glGetLightfv(GL_LIGHT4, GL_SPOT_EXPONENT, &exponent);
    EXPECT_EQ(c.cutoff, cutoff);
    EXPECT_EQ(c.exponent, exponent);
  }
  // Type 0: colours and attenuation are sent, the position is left as it was.
  light->type = 0;
  light->position[0] = 7;
  light->linearAttenuation = 0.5f;
  SceneUploadLights(&scene_, 1);
  GLfloat p[4], linear;
  glGetLightfv(GL_LIGHT4, GL_POSITION, p);
  glGetLightfv(GL_LIGHT4, GL_LINEAR_ATTENUATION, &linear);
  EXPECT_FLOAT_EQ(2.0f, p[0]);
  EXPECT_FLOAT_EQ(0.5f, linear);
  // Slots of the other space are left alone.
  glDisable(GL_LIGHT4);
  SceneUploadLights(&scene_, 0);
  EXPECT_FALSE(glIsEnabled(GL_LIGHT4));
  glDisable(GL_LIGHT4);
}

}  // namespace
