// The forged models on their stages: every model file and picture of the forge is written to a
// temporary directory, the show's assets are loaded from it, and each stage is drawn from where
// its scene puts the camera. Each frame must show real content (not one flat colour). With
// KESTRALUNE_MODEL_STILLS=<dir> the frames are drawn at 800 x 600 and written there as PNGs.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../data/q3d_fixture.h"
#include "../gl_fixture.h"
#include "core/transform.h"
#include "demo/assets.h"
#include "demo/demo_state.h"
#include "demo/view_presets.h"
#include "forge_members.h"
#include "fx/effects.h"
#include "fx/font.h"
#include "platform/headless_gl.h"
#include "render/camera.h"
#include "render/scene_draw.h"
#include "render/view.h"

namespace {

// Returns null when KESTRALUNE_MODEL_STILLS is unset. Width, Height, Still and Check all call it
// again, so the variable must not change while a test runs: the GL surface opened in SetUp and the
// readback in Check have to agree on the size.
const char* StillsDir() { return std::getenv("KESTRALUNE_MODEL_STILLS"); }
// Both sizes keep 4:3, 200 x 150 or 800 x 600, so the stages frame the same way in either mode.
int Width() { return StillsDir() ? 800 : 200; }
int Height() { return StillsDir() ? 600 : 150; }

// Still may draw a lambda up to six times. Rotations and moves are applied on top of an object's
// matrix, so every draw starts from the identity at the origin; without that, a redraw would
// compound the previous turn.
void ResetPlacement(SceneObject* object) {
  MatrixIdentity(&object->matrix);
  object->position = Vec3{0, 0, 0};
}

// The static array is filled again from the assets on every call, so it always holds the pointers
// loaded by the current test's SetUp rather than those of a test whose assets were freed.
SceneObject* const* BeeObjects() {
  static SceneObject* bee[3];
  bee[0] = assets.objPcela;
  bee[1] = assets.objKrila;
  bee[2] = assets.objPipci;
  return bee;
}

// Every part gets the same reset, position and aim, so the three pieces of the bee stay together.
void PlaceBee(Vec3 at, Vec3 target) {
  for (int i = 0; i < 3; ++i) {
    SceneObject* part = BeeObjects()[i];
    ResetPlacement(part);
    ObjectSetPosition(part, at.x, at.y, at.z);
    ObjectLookAt(part, target.x, target.y, target.z);
  }
}

// wingPercent runs from 0 to 100 here and blends the wings between their two shapes. All three
// parts are then shown for the next scene draw.
void ShowBee(float wingPercent) {
  ObjectMorph(assets.objKrila, assets.objKrilaA, assets.objKrilaB, wingPercent);
  for (int i = 0; i < 3; ++i) ObjectShow(BeeObjects()[i]);
}

// Wraps any index, including a negative one, into the path: with 100 points, index -1 gives -1 %
// 100 = -1, then (-1 + 100) % 100 = 99, the last point.
Vec3 PathPoint(const Path* path, long index) {
  const long count = static_cast<long>(path->count);
  return path->points[((index % count) + count) % count];
}

// The figures Check judges a frame by, all taken from one readback.
struct Luma {
  double mean, deviation, flatShare;  // flatShare: share of the most common colour
  int lit;                            // pixels brighter than dark grey
};

// The luma is 0.3 R + 0.59 G + 0.11 B. The histogram keeps 4 bits per channel, so 4096 bins; for
// example (255, 128, 0) lands in 15 << 8 | 8 << 4 | 0 = 3968. The variance E[y²] − mean² is
// clamped at 0 because rounding can push it slightly negative.
Luma Measure(const std::vector<uint8_t>& rgb) {
  const size_t pixels = rgb.size() / 3;
  double sum = 0, squares = 0;
  int lit = 0;
  std::vector<uint32_t> histogram(4096, 0);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = &rgb[i * 3];
    const double y = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
    sum += y;
    lit += y > 24;
    squares += y * y;
    ++histogram[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
  }
  uint32_t top = 0;
  for (uint32_t h : histogram) top = std::max(top, h);
  const double mean = sum / pixels;
  return {mean, std::sqrt(std::max(0.0, squares / pixels - mean * mean)), static_cast<double>(top) / pixels, lit};
}

class ForgeModelsGlTest : public ::testing::Test {
 protected:
  // The GL surface is opened before anything else. Every model and every non-empty picture of the
  // forge is written through the fixture, and the state is reset before LoadAllAssets, so that the
  // assets come only from those freshly written files.
  void SetUp() override {
    ASSERT_TRUE(GlFixtureOpen(Width(), Height()));
    ASSERT_TRUE(dir_.ok());
    for (const ForgeMember& member : ForgeModelMembers()) ASSERT_TRUE(q3d::WriteFile(member.name, member.generate()));
    for (const ForgeMember& member : ForgePictureMembers()) {
      const std::vector<uint8_t> bytes = member.generate();
      if (!bytes.empty()) {
        ASSERT_TRUE(q3d::WriteFile(member.name, bytes));
      }
    }
    DemoStateReset();
    EffectsStateReset();
    LoadAllAssets();
  }
  // A GL error left anywhere in the test fails here. The assets are freed before the context
  // closes, while it is still current.
  void TearDown() override {
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    FreeAllAssets();
    GlFixtureClose();
  }

  // Reads the frame, writes it when stills are asked for, and checks it has content: a whole
  // picture, or (`small`) an object alone on black.
  void Check(const std::string& name, double drawMs, bool small) {
    // Makes the readback wait until all drawing has finished.
    glFinish();
    const std::vector<uint8_t> rgb = HeadlessGlReadPixels(Width(), Height());
    const Luma luma = Measure(rgb);
    const char* dir = StillsDir();
    if (dir) {
      WritePng((std::string(dir) + "/" + name + ".png").c_str(), rgb.data(), Width(), Height());
      std::printf("%-22s %6.2f ms  mean %5.1f  deviation %5.1f  flat %4.2f\n", name.c_str(), drawMs, luma.mean,
                  luma.deviation, luma.flatShare);
    }
    // An object alone on black only needs more than Width*Height/5000 lit pixels: 6 at 200 x 150,
    // 96 at 800 x 600.
    if (small) {
      EXPECT_GT(luma.lit, Width() * Height() / 5000) << name;
      return;
    }
    // A whole picture must vary in brightness, and no single quantized colour may cover 90% of it.
    EXPECT_GT(luma.deviation, 6.0) << name;
    EXPECT_LT(luma.flatShare, 0.9) << name;
  }

  // Draws one frame with `draw`; with stills asked for, draws it four more times and reports
  // the median wall-clock time to the end of GL work.
  template <typename Draw>
  void Still(const std::string& name, Draw draw, bool small = false) {
    // This first, untimed draw is the only one when no stills are asked for. The glFinish before
    // each start of the clock keeps earlier work out of the timing, and the median of five sorted
    // times is times[2]; an empty list reports 0.
    draw();
    std::vector<double> times;
    for (int i = 0; StillsDir() && i < 5; ++i) {
      glFinish();
      const auto start = std::chrono::steady_clock::now();
      draw();
      glFinish();
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    Check(name, times.empty() ? 0 : times[times.size() / 2], small);
  }

  // Created with the fixture, before SetUp runs; SetUp checks that it is usable before writing any
  // files.
  q3d::TempDir dir_;
};

// The intro: the bee flying at the viewer from 10 units, light 1 still on.
TEST_F(ForgeModelsGlTest, IntroBee) {
  // The preset is set once, outside the lambda, so it holds for all three distances.
  ViewPresetBrownFog();
  for (int frames : {300, 420, 470}) {
    Still("intro_" + std::to_string(frames), [&] {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      SceneBeginFrame(&assets.scenePcela, 0);
      CameraSetPosition(&mainCamera, 0, 0, -0.5f);
      for (int i = 0; i < 3; ++i) {
        SceneObject* part = BeeObjects()[i];
        ResetPlacement(part);
        ObjectRotate(part, 12, 21, 0);
        // The bee comes 0.02 closer per frame: 300 frames gives 4 units, 420 gives 1.6, 470 gives
        // 0.6.
        ObjectRotateTranslate(part, 0, 0, 0, 0, 0, 10.0f - 0.02f * frames);
      }
      ShowBee(48);
      SceneDraw(&assets.scenePcela, &mainCamera);
    }, true);
  }
  // Close up from the side and from above, to see legs, wings and stripes.
  struct View {
    const char* name;
    Vec3 eye;
    float wings;
  };
  // The two views use the two ends of the wing morph, 0 and 100.
  for (const View& v : {View{"bee_side", {0.0f, 0.05f, 0.0f}, 0}, View{"bee_above", {0.0f, 0.35f, 0.52f}, 100}}) {
    Still(v.name, [&] {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      SceneBeginFrame(&assets.scenePcela, 0);
      CameraReset(&mainCamera);
      CameraSetPosition(&mainCamera, v.eye.x, v.eye.y, v.eye.z);
      // The bee faces 6 units along +x from where it stands, so a camera near the origin that
      // looks at it sees it from the side.
      PlaceBee({0.02f, 0, 0.5f}, {6.02f, 0, 0.5f});
      ShowBee(v.wings);
      CameraLookAt(&mainCamera, 0.02f, 0, 0.5f);
      SceneDraw(&assets.scenePcela, &mainCamera);
    }, true);
  }
}

// The island from points of the camera's path, the bee on its half-size path; then the landing
// with the flower closed and open.
TEST_F(ForgeModelsGlTest, Island) {
  ViewPresetBlueFog();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHT1);
  glDisable(GL_FOG);
  // The blend function is changed for this stage's draw and set back to GL_SRC_ALPHA, GL_ONE at
  // the end. CameraLookAt reads the body's position, so it must come after PlaceBee.
  auto frame = [&](Vec3 eye, Vec3 beeAt, Vec3 beeTarget, float flower) {
    ObjectMorph(assets.objCvet, assets.objCvetA, assets.objCvetB, flower);
    glBlendFunc(GL_SRC_ALPHA, GL_SRC_COLOR);
    glClearColor(0, 0.36f, 0.92f, 0);
    SceneBeginFrame(&assets.sceneOstrvo, 3);
    CameraSetPosition(&mainCamera, eye.x, eye.y, eye.z);
    ObjectShow(assets.objOstrvo);
    ObjectShow(assets.objCvet);
    ObjectShow(assets.objWorld);
    SceneBeginFrame(&assets.scenePcela, 0);
    PlaceBee(beeAt, beeTarget);
    ShowBee(40);
    CameraLookAt(&mainCamera, assets.objPcela->position.x, assets.objPcela->position.y, assets.objPcela->position.z);
    SceneDraw(&assets.sceneOstrvo, &mainCamera);
    SceneDraw(&assets.scenePcela, &mainCamera);
    WaterSurfaceDraw(&mainCamera, 14);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  };
  const Path* path = assets.path3;
  for (long i : {0L, 130L, 260L, 390L, 520L, 650L}) {
    // The bee walks the camera path backwards and faces the next point back. Halving the point and
    // raising it 0.5 matches the bee path whose clearance IslandLeavesTheFlightPathsClear checks.
    const Vec3 eye = PathPoint(path, i), q = PathPoint(path, -i), r = PathPoint(path, -i - 1);
    Still("island_" + std::to_string(i), [&] {
      frame(eye, {q.x * 0.5f, q.y * 0.5f + 0.5f, q.z * 0.5f}, {r.x * 0.5f, r.y * 0.5f + 0.5f, r.z * 0.5f}, 0);
    });
  }
  // The bee sits on the resting control point of the landing path and faces the control point of
  // the approach before it.
  const Vec3 landing{0.3f, 1.75f, 0}, from{1.071f, 4, 3.291f};
  for (long i : {0L, 100L}) {
    const Vec3 eye = PathPoint(assets.path5, i);
    // Each eye is drawn with the flower both fully closed (0) and fully open (100).
    Still("landing_closed_" + std::to_string(i), [&] { frame(eye, landing, from, 0); });
    Still("landing_open_" + std::to_string(i), [&] { frame(eye, landing, from, 100); });
  }
}

// The tunnel in its three shapes and stretched, with the bee in front, under brown fog.
TEST_F(ForgeModelsGlTest, Tunnel) {
  ViewPresetBrownFog();
  glDisable(GL_LIGHT1);
  CameraSetPosition(&mainCamera, 0, 0, -0.1f);
  struct Case {
    const char* name;
    float morph, stretch;
    int roll;
  };
  for (const Case& c : {Case{"tunnel_0", 0, 1, 0}, Case{"tunnel_50", 50, 1, 30}, Case{"tunnel_100", 100, 1, 60},
                        Case{"tunnel_stretch", 60, 4, 90}}) {
    Still(c.name, [&] {
      glClearColor(0.470588f, 0.196078f, 0, 1);
      SceneBeginFrame(&assets.sceneTun, 3);
      ObjectMorph(assets.objTun, assets.objTunA, assets.objTunB, c.morph);
      // Scaling is applied only for the stretched case, 4 times along z, so the other shapes keep
      // their loaded length.
      if (c.stretch != 1) ObjectScale(assets.objTun, 1, 1, c.stretch);
      ObjectShow(assets.objTun);
      glEnable(GL_FOG);
      CameraReset(&mainCamera);
      CameraRotate(&mainCamera, 0, 0, static_cast<int16_t>(c.roll));
      SceneDraw(&assets.sceneTun, &mainCamera);
      SceneBeginFrame(&assets.scenePcela, 1);
      // The morph picks a point on path2: 0, 150, 300 and 180. Its x and z, scaled by about 1/12,
      // become the bee's x and y at depth 0.8.
      const Vec3 q = PathPoint(assets.path2, static_cast<long>(c.morph * 3));
      const float k = 0.083333336f;
      PlaceBee({q.x * k, q.z * k, 0.8f}, {0, -q.z * k, 6});
      ShowBee(c.morph);
      SceneDraw(&assets.scenePcela, &mainCamera);
      glDisable(GL_FOG);
    });
  }
}

// Each blob shape and a mid-morph, with the star beside it; then the glyph room.
TEST_F(ForgeModelsGlTest, MorphStage) {
  CameraInit(&mainCamera, 256, 319, 239, 1, 1, 0, 640, 0, 480);
  CameraReset(&mainCamera);
  ViewPerspective(45);
  glDisable(GL_LIGHT1);
  glDisable(GL_FOG);
  CameraSetPosition(&mainCamera, 0, 0, -0.4f);
  SceneObject* shapes[5] = {assets.objZbrl0, assets.objZbrl1, assets.objZbrl2, assets.objZbrl3, assets.objZbrl4};
  // For k = 0 to 4 each blob shape is drawn alone at 0%. For k = 5 the blob is drawn halfway
  // between shapes[0] and shapes[1], since 5 % 5 = 0 and 6 % 5 = 1.
  for (int k = 0; k < 6; ++k) {
    SceneObject* from = shapes[k % 5];
    SceneObject* to = shapes[(k + 1) % 5];
    const float percent = k == 5 ? 50.0f : 0.0f;
    Still("zbrl_" + std::to_string(k), [&] {
      glClearColor(0, 0, 0, 1);
      SceneBeginFrame(&assets.sceneZbrl, 3);
      ResetPlacement(assets.objZbrl);
      ObjectRotate(assets.objZbrl, 0, 0, static_cast<int16_t>(20 * k));
      ObjectMorph(assets.objZbrl, from, to, percent);
      ObjectShow(assets.objZbrl);
      ResetPlacement(assets.objZvezd);
      ObjectRotate(assets.objZvezd, static_cast<int16_t>(10 * k), static_cast<int16_t>(20 * k), 0);
      ObjectSetPosition(assets.objZvezd, 0.05f, 0, -0.15f);
      ObjectShow(assets.objZvezd);
      glEnable(GL_DEPTH_TEST);
      SceneDraw(&assets.sceneZbrl, &mainCamera);
    });
  }
  CameraSetPosition(&mainCamera, 0, 0, -0.5f);
  for (int turn : {0, 60}) {
    Still("matrix_" + std::to_string(turn), [&] {
      // Depth testing is off only for the glyph room's draw and is turned back on afterwards for
      // whatever comes next.
      glDisable(GL_DEPTH_TEST);
      glClearColor(0, 0, 0, 1);
      SceneBeginFrame(&assets.sceneZbrl, 3);
      ResetPlacement(assets.objMatrix);
      ObjectRotate(assets.objMatrix, static_cast<int16_t>(turn), 0, static_cast<int16_t>(2 * turn));
      ObjectShow(assets.objMatrix);
      SceneDraw(&assets.sceneZbrl, &mainCamera);
      glEnable(GL_DEPTH_TEST);
    });
  }
}

// The fog landscape at both ends of its morph, rolled, with the bee low over it.
TEST_F(ForgeModelsGlTest, FogLandscape) {
  CameraInit(&mainCamera, 256, 319, 239, 1, 1, 0, 640, 0, 480);
  CameraReset(&mainCamera);
  const float brown[4] = {0.470588f, 0.196078f, 0, 1};
  glFogfv(GL_FOG_COLOR, brown);
  glFogf(GL_FOG_START, 0.1f);
  glFogf(GL_FOG_END, 1.5f);
  ViewPerspective(45);
  glDisable(GL_LIGHT1);
  // Sizes grow along both grid directions: i = kPointRows + 2 gets 1 + 1 + 2 = 4. They must be set
  // before PointGridDraw reads them.
  for (int i = 0; i < kPointColumns * kPointRows; ++i) effects.pointSizes[i] = 1.0f + i / kPointRows + i % kPointRows;
  struct Case {
    const char* name;
    float morph;
    int roll;
  };
  for (const Case& c : {Case{"land_0", 0, 0}, Case{"land_100", 100, -25}, Case{"land_50", 50, 40}}) {
    Still(c.name, [&] {
      glClearColor(0.470588f, 0.196078f, 0, 1);
      SceneBeginFrame(&assets.sceneLand, 3);
      CameraReset(&mainCamera);
      CameraSetPosition(&mainCamera, 0, 0, 0.1f);
      CameraRotate(&mainCamera, 0, 0, static_cast<int16_t>(c.roll));
      ObjectMorph(assets.objLand, assets.objLandA, assets.objLandB, c.morph);
      ObjectShow(assets.objLand);
      glEnable(GL_FOG);
      SceneDraw(&assets.sceneLand, &mainCamera);
      glDisable(GL_FOG);
      SceneBeginFrame(&assets.scenePcela, 1);
      // The path indices are 0, 500 and 250. The bee's target height is (morph − 50) × 0.04, which
      // gives −2, 2 and 0, so it tilts down, up or level.
      const Vec3 p = PathPoint(assets.path2, static_cast<long>(c.morph * 5));
      const float k = 0.083333336f;
      PlaceBee({p.x * k, p.z * k, 0.8f}, {0, (c.morph - 50) * 0.04f, 6});
      ShowBee(c.morph);
      SceneDraw(&assets.scenePcela, &mainCamera);
      PointGridDraw();
    });
  }
}

// The corridor from the stand-points of both corridor scenes, the bee in it, the gun turning.
TEST_F(ForgeModelsGlTest, Corridor) {
  ViewPresetBlackFog();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHT1);
  SceneObject* segments[5] = {assets.objPec0, assets.objPec1, assets.objPec2, assets.objPec3, assets.objPec4};
  struct Stand {
    const char* name;
    Vec3 eye, bee;
    float shift;
    int spin;
  };
  for (const Stand& s : {Stand{"pec_far", {-1.347f, 0.58f, -5.64f}, {0, 0, -2}, 1.3f, 0},
                         Stand{"pec_behind", {-0.091f, 0, 4.646f}, {0, 0, 4}, 2.5f, 0},
                         Stand{"pec_spin", {0.2f, 0.1f, -4.9f}, {0, 0, -2}, 0.4f, 40}}) {
    Still(s.name, [&] {
      glClearColor(0, 0, 0, 0);
      glEnable(GL_FOG);
      SceneBeginFrame(&assets.scenePec, 3);
      CameraReset(&mainCamera);
      CameraSetPosition(&mainCamera, s.eye.x, s.eye.y, s.eye.z);
      // Only the first four segments are used here, spaced 4 apart and pulled back by the shift: a
      // shift of 1.3 puts them at −5.3, −1.3, 2.7 and 6.7.
      for (int k = 0; k < 4; ++k) {
        ResetPlacement(segments[k]);
        ObjectRotate(segments[k], 0, 0, static_cast<int16_t>(s.spin));
        ObjectSetPosition(segments[k], 0, 0, -4.0f + 4.0f * k - s.shift);
        ObjectShow(segments[k]);
      }
      SceneBeginFrame(&assets.scenePcela, 0);
      PlaceBee(s.bee, {0, 0, 6});
      ShowBee(30);
      CameraLookAt(&mainCamera, s.bee.x, s.bee.y, s.bee.z);
      SceneDraw(&assets.scenePec, &mainCamera);
      SceneDraw(&assets.scenePcela, &mainCamera);
      glDisable(GL_FOG);
    });
  }
  // All five segments are placed for the gun views, the fifth at z = 0 between the other four.
  const float places[5] = {-8, -4, 4, 8, 0};
  for (int turn : {0, 100, 200, 300}) {
    Still("gun_" + std::to_string(turn), [&] {
      glClearColor(0, 0, 0, 0);
      glEnable(GL_FOG);
      SceneBeginFrame(&assets.scenePec, 3);
      CameraReset(&mainCamera);
      CameraSetPosition(&mainCamera, 1, 0.45f, 0.08f);
      for (int k = 0; k < 5; ++k) {
        ResetPlacement(segments[k]);
        ObjectSetPosition(segments[k], 0, 0, places[k]);
        ObjectShow(segments[k]);
      }
      ResetPlacement(assets.objPuca);
      ObjectSetPosition(assets.objPuca, 0, -0.3f, 2);
      // The gun turns about y by the case's value, while the camera keeps looking at the gun's
      // fixed position.
      ObjectRotate(assets.objPuca, 0, static_cast<int16_t>(turn), 0);
      ObjectShow(assets.objPuca);
      CameraLookAt(&mainCamera, 0, -0.3f, 2);
      SceneDraw(&assets.scenePec, &mainCamera);
      glDisable(GL_FOG);
    });
  }
}

// The greetings tunnel with its spirals and gate, and a line of text in its depth.
TEST_F(ForgeModelsGlTest, Greetings) {
  // The greetings use their own camera, so mainCamera's set-up is left untouched.
  Camera camera2;
  CameraInit(&camera2, 256, 319, 239, 1, 1, 0, 640, 0, 480);
  CameraReset(&camera2);
  ViewPerspective(65);
  glDisable(GL_FOG);
  for (int frame : {0, 45, 150}) {
    Still("greetings_" + std::to_string(frame), [&] {
      glClearColor(0, 0, 0, 1);
      glDisable(GL_LIGHTING);
      SceneBeginFrame(&assets.sceneTn, 3);
      // Path indices 1, 91 and 301. The point's x and z, divided by 14, become the camera's x and
      // y.
      const Vec3 p = PathPoint(assets.path2, 2 * frame + 1);
      CameraSetPosition(&camera2, p.x / 14, p.z / 14, 0);
      ResetPlacement(assets.objTna);
      ObjectRotate(assets.objTna, 0, 0, static_cast<int16_t>(-frame));
      ObjectShow(assets.objTna);
      SceneDraw(&assets.sceneTn, &camera2);
      SceneBeginFrame(&assets.sceneTn, 0);
      ResetPlacement(assets.objTn1);
      // C++ keeps the sign of %, so frame 150 gives −300 % 360 = −300 and frame 45 gives −90, both
      // within int16_t.
      ObjectRotate(assets.objTn1, 0, 0, static_cast<int16_t>(-2 * frame % 360));
      ResetPlacement(assets.objTn2);
      ObjectRotate(assets.objTn2, 0, 0, static_cast<int16_t>(frame));
      ObjectShow(assets.objTn1);
      ObjectShow(assets.objTn2);
      ObjectShow(assets.objTns);
      // Depth testing is off so the spirals and gate draw over the tunnel drawn before them. It
      // and lighting are restored before the text.
      glDisable(GL_DEPTH_TEST);
      SceneDraw(&assets.sceneTn, &camera2);
      glEnable(GL_DEPTH_TEST);
      glEnable(GL_LIGHTING);
      // The text moves from depth −494 at frame 0 to −224 at 45 and 406 at 150.
      FontPrint3D(0, -40, -20, -494.0f + 6.0f * frame, "GREETZ");
    });
  }
}

// The crash landscape under its sky, six bees in front and the gun held low in the view.
TEST_F(ForgeModelsGlTest, Crash) {
  ViewPresetBlueFog();
  glDisable(GL_LIGHT1);
  ViewPerspective(55);
  glDisable(GL_FOG);
  // The land morph and the gun's placement are set once; the lambda only shows these objects, so
  // the redraws keep them as they are.
  ObjectMorph(assets.objLand0, assets.objLand1, assets.objLand2, 70);
  ResetPlacement(assets.objPuca);
  ObjectSetPosition(assets.objPuca, -0.2f, -0.25f, 0.35f);
  ObjectLookAt(assets.objPuca, -6, 0, 1.5f);
  for (int frame : {0, 200}) {
    Still("crash_" + std::to_string(frame), [&] {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      // This is the camera position whose enclosure by the sky ShapesFitTheirStages checks.
      CameraSetPosition(&mainCamera, 0, 3, -40);
      SceneBeginFrame(&assets.sceneLand0, 1);
      ObjectShow(assets.objLand0);
      ObjectShow(assets.objNebo);
      SceneDraw(&assets.sceneLand0, &mainCamera);
      // The six copies come from five paths, d walking path3 forward while the rest walk
      // backwards, so at frame 200 the bees spread apart.
      const Vec3 a = PathPoint(assets.path2, -frame), b = PathPoint(assets.path1, -frame),
                 c = PathPoint(assets.path3, -frame), d = PathPoint(assets.path3, frame),
                 e = PathPoint(assets.path4, -frame), f = PathPoint(assets.path5, -frame);
      const Vec3 copies[6] = {{a.x, a.z * 0.1f, 2.5f},        {b.x, b.z * 0.1f, 2.7f},
                              {c.x * 0.1f, c.z * 0.05f, 4.3f}, {d.x * 0.1f, d.z * 0.05f, 4.0f},
                              {e.x, e.z * 0.1f, 3.2f},        {f.x, f.z * 0.1f, 2.6f}};
      // There is only one bee, so each copy is placed, given its own wing morph (0 to 75 in steps
      // of 15) and drawn before the next placement moves it.
      for (int k = 0; k < 6; ++k) {
        CameraSetPosition(&mainCamera, 0, 0, 0);
        PlaceBee(copies[k], {0, 0, 0});
        ShowBee(15.0f * k);
        SceneDraw(&assets.scenePcela, &mainCamera);
      }
      // The gun is drawn from a camera just behind the origin, after the bees, so it stays low in
      // the view.
      CameraSetPosition(&mainCamera, 0, 0, -0.1f);
      SceneBeginFrame(&assets.scenePec, 0);
      ObjectShow(assets.objPuca);
      SceneDraw(&assets.scenePec, &mainCamera);
    });
  }
}

}  // namespace
