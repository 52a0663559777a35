// The three view presets of the show's scene groups: each resets the main camera, claims its
// group's ready flag and sets the fog values, a 45-degree perspective for the frame and a black
// clear colour in one step.
#include "demo/view_presets.h"

#include <GL/gl.h>

#include "demo/demo_state.h"
#include "render/camera.h"
#include "render/view.h"

namespace {

struct FogPreset {
  ReadyFlag readyFlag;
  float colour[4];
  GLenum hint;
  float start;
  float end;
};

constexpr FogPreset kBlueFog{kReadyBlueFog, {0.0f, 0.3f, 0.5f, 1.0f}, GL_DONT_CARE, 20.0f, 25.0f};
constexpr FogPreset kBlackFog{kReadyBlackFog, {0.0f, 0.0f, 0.0f, 1.0f}, GL_NICEST, 7.5f, 11.0f};
constexpr FogPreset kBrownFog{kReadyBrownFog, {120.0f / 255.0f, 50.0f / 255.0f, 0.0f, 1.0f}, GL_NICEST, 0.1f, 1.6f};

void ApplyViewPreset(const FogPreset& preset) {
  CameraInit(&mainCamera, 256.0f, 319.0f, 239.0f, 1.0f, 1.0f, 0, 640, 0, 480);
  CameraReset(&mainCamera);
  SetReadyFlag(preset.readyFlag);
  glFogfv(GL_FOG_COLOR, preset.colour);
  glFogf(GL_FOG_DENSITY, 0.75f);
  glHint(GL_FOG_HINT, preset.hint);
  glFogf(GL_FOG_START, preset.start);
  glFogf(GL_FOG_END, preset.end);
  ViewPerspective(45.0);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

}  // namespace

void ViewPresetBlueFog() { ApplyViewPreset(kBlueFog); }
void ViewPresetBlackFog() { ApplyViewPreset(kBlackFog); }
void ViewPresetBrownFog() { ApplyViewPreset(kBrownFog); }
