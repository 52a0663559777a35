// The crash scene: a mock engine failure. A landscape under a sky seen from far away, six bees
// circling in front of the viewer on the five paths, a flame, the gun held low in the view and
// a blinking three-line fault message. Owns the blink counter.
#include "demo/crash_scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "core/path.h"
#include "core/transform.h"
#include "demo/assets.h"
#include "demo/demo_state.h"
#include "demo/scenes.h"
#include "demo/view_presets.h"
#include "fx/effects.h"
#include "fx/font.h"
#include "fx/particles.h"
#include "render/camera.h"
#include "render/scene_draw.h"
#include "render/view.h"

CrashState crash;

namespace {

Vec3 PointOrOrigin(const Vec3* p) { return p ? *p : Vec3{0.0f, 0.0f, 0.0f}; }

// NOTE: the colour buffer is cleared only here; the sky dome covers every pixel the land does
// not. The 55-degree projection and the fog left off stay in force for the closing song's
// island, which shares this scene's ready flag.
void CrashSetUp() {
  ViewPresetBlueFog();
  CameraSetPosition(&mainCamera, 0.0f, 3.0f, -40.0f);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  SceneBeginFrame(&assets.sceneLand0, 2);

  ViewPerspective(55.0);
  glDisable(GL_FOG);

  ObjectMorph(assets.objLand0, assets.objLand1, assets.objLand2, 70.0f);
  ObjectSetPosition(assets.objPuca, -0.2f, -0.25f, 0.35f);
  ObjectLookAt(assets.objPuca, -6.0f, 0.0f, 1.5f);
  ParticleFlameInit();
  SceneBeginFrame(&assets.scenePcela, 0);
}

void BeatWings() {
  ObjectMorph(assets.objKrila, assets.objKrilaA, assets.objKrilaB, demo.wingPercent);
  demo.wingPercent = PingPong(demo.wingPercent, 10.0f, &demo.wingFalling, 0.0f, 100.0f);
}

}  // namespace

void CrashStateReset() { crash = CrashState{}; }

bool CrashBlinkStep() {
  crash.crashBlink += 1;
  const bool shows = crash.crashBlink > 5;
  if (crash.crashBlink > 10) crash.crashBlink = 0;
  return shows;
}

// One bee copy at (x, y, z), seen from the origin and facing it, with the next wing phase.
void BeeAt(float x, float y, float z) {
  CameraSetPosition(&mainCamera, 0.0f, 0.0f, 0.0f);
  BeatWings();
  SceneObject* const bee[3] = {assets.objPcela, assets.objKrila, assets.objPipci};
  for (SceneObject* object : bee) ObjectSetPosition(object, x, y, z);
  for (SceneObject* object : bee) ObjectLookAt(object, 0.0f, 0.0f, 0.0f);
  SceneDraw(&assets.scenePcela, &mainCamera);
}

void CrashScene(uint32_t, uint32_t) {
  if (demo.readyFlags[kReadyBlueFog] == 0) CrashSetUp();

  CameraSetPosition(&mainCamera, 0.0f, 3.0f, -40.0f);
  SceneBeginFrame(&assets.sceneLand0, 1);
  ObjectScrollTexture(assets.objNebo, 0.001f, 0.001f);
  ObjectScrollTexture(assets.objLand0, 0.004f, 0.002f);
  ObjectShow(assets.objLand0);
  ObjectShow(assets.objNebo);
  SceneDraw(&assets.sceneLand0, &mainCamera);

  BeatWings();
  ObjectShow(assets.objPcela);
  ObjectShow(assets.objKrila);
  ObjectShow(assets.objPipci);

  // Six copies, each with its own wing phase: the wings advance seven steps a frame.
  Vec3 p = PointOrOrigin(PathPrev(assets.path2));
  BeeAt(p.x, p.z * 0.1f, 2.5f);
  p = PointOrOrigin(PathPrev(assets.path1));
  BeeAt(p.x, p.z * 0.1f, 2.7f);
  p = PointOrOrigin(PathPrev(assets.path3));
  BeeAt(p.x * 0.1f, p.z * 0.05f, 4.3f);
  p = PointOrOrigin(PathNext(assets.path3));
  BeeAt(p.x * 0.1f, p.z * 0.05f, 4.0f);
  p = PointOrOrigin(PathPrev(assets.path4));
  BeeAt(p.x, p.z * 0.1f, 3.2f);
  p = PointOrOrigin(PathPrev(assets.path5));
  BeeAt(p.x, p.z * 0.1f, 2.6f);

  ParticleFlameFrame(0.1f, 0.0f);

  CameraSetPosition(&mainCamera, 0.0f, 0.0f, -0.1f);
  SceneBeginFrame(&assets.scenePec, 0);
  ObjectShow(assets.objPuca);
  SceneDraw(&assets.scenePec, &mainCamera);

  if (CrashBlinkStep()) {
    FontPrint(0, 0.0f, kCrashFaultY, kCrashFaultFormat, static_cast<double>(p.x));
    FontPrint(0, 0.0f, kCrashEngineY, "%s", kCrashEngineText);
    FontPrint(0, 0.0f, kCrashGunY, "%s", kCrashGunText);
  }
}
