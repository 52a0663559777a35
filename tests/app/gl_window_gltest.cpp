// The GL window in a headless context: opening, the initial GL state, the projection, the
// fullscreen fallback question, the window procedure's table and closing.
#include <gtest/gtest.h>
#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_state.h"
#include "app/gl_window.h"
#include "fake_dialog.h"
#include "platform/frame_target.h"
#include "platform/gl_host.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "render/view.h"
#include "../test_env.h"

namespace {

class GlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* why = nullptr;
    ASSERT_TRUE(PlatformInit(&why)) << why;
    AppStateReset();
    GlWindowStateReset();
    boxRecorder = BoxRecorder{};
    MessageBoxSetHandler(RecordBox);
  }
  void TearDown() override {
    GlWindowClose();
    HostGlSetFullscreenAvailable(true);
    MessageBoxSetHandler(nullptr);
    MessageQueueReset();
  }
  // Takes every waiting message; true when the quit request was among them.
  bool DrainQuit(std::vector<Message>* seen = nullptr) {
    Message m{};
    bool quit = false;
    while (MessagePeek()) {
      if (!MessageGet(&m)) {
        quit = true;
        continue;
      }
      if (seen) seen->push_back(m);
    }
    return quit;
  }
};

TEST_F(GlWindowTest, WindowedOpenSetsTheInitialState) {
  ASSERT_EQ(GlWindowOpen("KESTRALUNE", 640, 480, 32, 0), 1);
  EXPECT_TRUE(boxRecorder.boxes.empty());
  EXPECT_EQ(view.viewportWidth, 640);
  EXPECT_EQ(view.viewportHeight, 480);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 640);
  EXPECT_EQ(viewport[3], 480);

  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
  EXPECT_FALSE(glIsEnabled(GL_FOG));    // configured, not enabled
  EXPECT_FALSE(glIsEnabled(GL_BLEND));  // configured, not enabled
  GLint value = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  EXPECT_EQ(value, GL_LEQUAL);
  glGetIntegerv(GL_SHADE_MODEL, &value);
  EXPECT_EQ(value, GL_SMOOTH);
  glGetIntegerv(GL_FOG_MODE, &value);
  EXPECT_EQ(value, GL_LINEAR);
  glGetIntegerv(GL_BLEND_SRC, &value);
  EXPECT_EQ(value, GL_SRC_ALPHA);
  glGetIntegerv(GL_BLEND_DST, &value);
  EXPECT_EQ(value, GL_ONE);
  GLfloat f[4];
  glGetFloatv(GL_FOG_START, f);
  EXPECT_FLOAT_EQ(f[0], 0.1f);
  glGetFloatv(GL_FOG_END, f);
  EXPECT_FLOAT_EQ(f[0], 1.5f);
  glGetFloatv(GL_FOG_COLOR, f);
  EXPECT_FLOAT_EQ(f[0], 0.5f);
  glGetLightfv(GL_LIGHT1, GL_AMBIENT, f);
  EXPECT_FLOAT_EQ(f[0], 0.5f);
  glGetLightfv(GL_LIGHT1, GL_DIFFUSE, f);
  EXPECT_FLOAT_EQ(f[1], 1.0f);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, f);
  EXPECT_FLOAT_EQ(f[0] + f[1] + f[2], 0.0f);

  // 45 degrees vertical, aspect 4:3, near 0.1, far 100.
  GLfloat p[16];
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  double cot = 1.0 / std::tan(22.5 * M_PI / 180.0);
  EXPECT_NEAR(p[5], cot, 1e-5);
  EXPECT_NEAR(p[0], cot / (640.0 / 480.0), 1e-5);
  double n = 0.1f, fa = 100.0;
  EXPECT_NEAR(p[10], (fa + n) / (n - fa), 1e-5);
  EXPECT_NEAR(p[14], 2 * fa * n / (n - fa), 1e-5);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(GlWindowTest, FullScreenDrawsTheModeScaledWithoutAQuestion) {
  ASSERT_EQ(GlWindowOpen("KESTRALUNE", 640, 480, 32, 1), 1);
  EXPECT_TRUE(boxRecorder.boxes.empty());
  EXPECT_EQ(app.fullscreen, 1);
  // The frame keeps the mode's size whatever the screen's; the screen keeps its own mode.
  EXPECT_EQ(view.viewportWidth, 640);
  EXPECT_EQ(view.viewportHeight, 480);
  int32_t dw = 0, dh = 0;
  HostGlDrawableSize(glWindow.window, &dw, &dh);
  EXPECT_EQ(FrameTargetActive(), dw != 640 || dh != 480);

  GLint red = 0;
  glGetIntegerv(GL_RED_BITS, &red);
  EXPECT_EQ(red, 8);

  // 16 bits: the offscreen frame is 5-6-5, as a 16-bit display mode was.
  GlWindowClose();
  ASSERT_EQ(GlWindowOpen("KESTRALUNE", 640, 480, 16, 1), 1);
  ASSERT_TRUE(FrameTargetActive());
  GLint green = 0;
  glGetIntegerv(GL_RED_BITS, &red);
  glGetIntegerv(GL_GREEN_BITS, &green);
  EXPECT_EQ(red, 5);
  EXPECT_EQ(green, 6);

  // "Desktop" (0 x 0) draws at the screen's own size, straight into the window.
  GlWindowClose();
  ASSERT_EQ(GlWindowOpen("KESTRALUNE", 0, 0, 32, 1), 1);
  HostGlDrawableSize(glWindow.window, &dw, &dh);
  EXPECT_EQ(view.viewportWidth, dw);
  EXPECT_EQ(view.viewportHeight, dh);
  EXPECT_FALSE(FrameTargetActive());
}

TEST_F(GlWindowTest, PresentingScalesTheFrameWithBlackBars) {
  // A 16:9 mode on the headless 4:3 screen: bars above and below.
  ASSERT_EQ(GlWindowOpen("KESTRALUNE", 1280, 720, 32, 1), 1);
  ASSERT_TRUE(FrameTargetActive());
  int32_t dw = 0, dh = 0;
  HostGlDrawableSize(glWindow.window, &dw, &dh);
  const FrameRect r = FrameFit(1280, 720, dw, dh);
  ASSERT_GT(r.y, 2);
  GlWindowBeginFrame();
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  FrameTargetPresent(dw, dh);
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_FLOAT_EQ(clear[0], 1.0f);  // the scene's clear colour survives the bars' clear

  glReadBuffer(GL_BACK);
  auto pixel = [](int x, int y) {
    unsigned char p[3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  EXPECT_EQ(pixel(dw / 2, dh / 2), 0xFF0000);
  EXPECT_EQ(pixel(1, r.y + 1), 0xFF0000);
  EXPECT_EQ(pixel(dw / 2, r.y / 2), 0x000000);
  EXPECT_EQ(pixel(dw / 2, dh - 1 - r.y / 2), 0x000000);
}

TEST(FrameFit, KeepsTheAspectInTheLargestCentredRectangle) {
  struct Case {
    int32_t fw, fh, ww, wh;
    FrameRect want;
  } cases[] = {
      {640, 480, 640, 480, {0, 0, 640, 480}},        // same size
      {640, 480, 1920, 1080, {240, 0, 1440, 1080}},  // 4:3 on 16:9: bars left and right
      {1280, 720, 1024, 768, {0, 96, 1024, 576}},    // 16:9 on 4:3: bars above and below
      {640, 480, 1280, 1024, {0, 32, 1280, 960}},    // 4:3 on 5:4
      {800, 600, 601, 451, {0, 0, 601, 451}},        // rounding to the nearest pixel
      {640, 480, 0, 0, {0, 0, 0, 0}},                // nothing to draw into
  };
  for (const Case& c : cases) {
    const FrameRect r = FrameFit(c.fw, c.fh, c.ww, c.wh);
    EXPECT_EQ(r.x, c.want.x) << c.fw << "x" << c.fh << " in " << c.ww << "x" << c.wh;
    EXPECT_EQ(r.y, c.want.y) << c.fw << "x" << c.fh << " in " << c.ww << "x" << c.wh;
    EXPECT_EQ(r.width, c.want.width) << c.fw << "x" << c.fh << " in " << c.ww << "x" << c.wh;
    EXPECT_EQ(r.height, c.want.height) << c.fw << "x" << c.fh << " in " << c.ww << "x" << c.wh;
  }
}

TEST_F(GlWindowTest, NoFullScreenAtAllAsksAndFallsBackOrCloses) {
  HostGlSetFullscreenAvailable(false);
  boxRecorder.answer = IDYES;
  ASSERT_EQ(GlWindowOpen("KESTRALUNE", 643, 477, 16, 1), 1);
  ASSERT_EQ(boxRecorder.boxes.size(), 1u);
  EXPECT_EQ(boxRecorder.boxes[0].text,
            "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?");
  EXPECT_EQ(boxRecorder.boxes[0].caption, "Vexo GL");
  EXPECT_EQ(boxRecorder.boxes[0].style, 0x34u);
  EXPECT_EQ(boxRecorder.boxes[0].owner, nullptr);
  EXPECT_EQ(app.fullscreen, 0);
  EXPECT_EQ(view.viewportWidth, 643);
  GlWindowClose();

  boxRecorder = BoxRecorder{};
  boxRecorder.answer = IDNO;
  EXPECT_EQ(GlWindowOpen("KESTRALUNE", 643, 477, 16, 1), 0);
  ASSERT_EQ(boxRecorder.boxes.size(), 2u);
  EXPECT_EQ(boxRecorder.boxes[1].text, "Program Will Now Close.");
  EXPECT_EQ(boxRecorder.boxes[1].caption, "ERROR");
  EXPECT_EQ(boxRecorder.boxes[1].style, 0x10u);
  EXPECT_EQ(glWindow.window, nullptr);
}

// A minimise and a restore each come as more than one WM_ACTIVATE (the window's state and its
// focus): the music is paused and resumed by each, and the trace tells each change once.
TEST_F(GlWindowTest, TraceTellsEachPauseAndResumeOnce) {
  ASSERT_EQ(GlWindowOpen("KESTRALUNE", 320, 240, 32, 0), 1);
  TestEnvSet("KESTRALUNE_TRACE", "1");
  testing::internal::CaptureStderr();
  const uintptr_t minimised = static_cast<uintptr_t>(MakeLong(0, 1));
  const uintptr_t restored = static_cast<uintptr_t>(MakeLong(1, 0));
  for (uintptr_t wParam : {restored, restored, minimised, minimised, restored, restored, minimised, restored}) {
    GlWindowProc(glWindow.window, WM_ACTIVATE, wParam, 0);
  }
  std::fflush(stderr);
  const std::string text = testing::internal::GetCapturedStderr();
  TestEnvClear("KESTRALUNE_TRACE");
  // No module plays here: the position reads -1.
  EXPECT_EQ("music playing at order -1 row -1\n"
            "music paused at order -1 row -1\n"
            "music playing at order -1 row -1\n"
            "music paused at order -1 row -1\n"
            "music playing at order -1 row -1\n",
            text);
  EXPECT_EQ(glWindow.windowActive, 1);
}

TEST_F(GlWindowTest, WindowProcedureTable) {
  ASSERT_EQ(GlWindowOpen("KESTRALUNE", 320, 240, 32, 0), 1);
  Window* w = glWindow.window;

  // Minimised: inactive (and the music paused); restored or merely deactivated: active.
  struct {
    uintptr_t wParam;
    int32_t active;
  } activations[] = {{static_cast<uintptr_t>(MakeLong(0, 1)), 0},
                     {static_cast<uintptr_t>(MakeLong(1, 0)), 1},
                     {static_cast<uintptr_t>(MakeLong(0, 0)), 1}};
  for (const auto& a : activations) {
    EXPECT_EQ(GlWindowProc(w, WM_ACTIVATE, a.wParam, 0), 0);
    EXPECT_EQ(glWindow.windowActive, a.active);
  }

  // Enter flips the frame-rate display once per key-down, auto-repeat included.
  GlWindowProc(w, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(glWindow.showFps & 1, 1u);
  GlWindowProc(w, WM_KEYDOWN, VK_RETURN, 0x40000000);
  EXPECT_EQ(glWindow.showFps & 1, 0u);
  GlWindowProc(w, WM_KEYUP, VK_RETURN, 0);
  EXPECT_EQ(glWindow.showFps & 1, 0u);

  // Other keys and system commands do nothing; the screen saver is swallowed.
  GlWindowProc(w, WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(GlWindowProc(w, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
  EXPECT_EQ(GlWindowProc(w, WM_SYSCOMMAND, SC_MONITORPOWER, 0), 0);
  EXPECT_FALSE(DrainQuit());

  // Escape and F12 go the way of the close button: WM_CLOSE, then the quit request.
  for (uintptr_t key : {static_cast<uintptr_t>(VK_ESCAPE), static_cast<uintptr_t>(VK_F12)}) {
    GlWindowProc(w, WM_KEYDOWN, key, 0);
    std::vector<Message> seen;
    EXPECT_FALSE(DrainQuit(&seen));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_CLOSE);
    EXPECT_EQ(seen[0].window, w);
    EXPECT_EQ(GlWindowProc(w, seen[0].message, 0, 0), 0);
    EXPECT_TRUE(DrainQuit());
  }
  EXPECT_NE(glWindow.window, nullptr);  // closing is the run loop's job

  // A resize to height 0 gives a viewport of height 1 and an aspect of the width itself.
  GlWindowProc(w, WM_SIZE, 0, MakeLong(200, 0));
  EXPECT_EQ(view.viewportWidth, 200);
  EXPECT_EQ(view.viewportHeight, 1);
  GLfloat p[16];
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  EXPECT_NEAR(p[5] / p[0], 200.0, 1e-2);
}

TEST_F(GlWindowTest, CloseReleasesEverythingOnce) {
  ASSERT_EQ(GlWindowOpen("KESTRALUNE", 320, 240, 16, 0), 1);
  GlWindowClose();
  EXPECT_EQ(glWindow.window, nullptr);
  EXPECT_EQ(glWindow.renderingContext, nullptr);
  EXPECT_TRUE(boxRecorder.boxes.empty());
}

}  // namespace
