// The offscreen frame over GL framebuffer objects (core since GL 3.0, an extension before):
// one colour and one depth renderbuffer, presented with a scaling blit.
#include "platform/frame_target.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

namespace {

// Entry points beyond GL 1.1, looked up at run time from the current context rather than linked.
struct FrameGl {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
};

// The one frame that can exist. A non-zero framebuffer means a frame is open, and width, height
// and bits let FrameTargetOpen tell whether a request matches it.
struct FrameTargetState {
  FrameGl gl;
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 0;
};
FrameTargetState frame;

// Stores the address even when it is null, and reports whether it was found.
template <typename T>
bool Load(T* slot, const char* name) {
  *slot = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
  return *slot != nullptr;
}

// The entry points of the current context; false when it has no framebuffer objects.
bool LoadFrameGl() {
  FrameGl& g = frame.gl;
  // The && chain stops at the first missing name and returns false; the entry points after it are
  // left null.
  return Load(&g.genFramebuffers, "glGenFramebuffers") && Load(&g.deleteFramebuffers, "glDeleteFramebuffers") &&
         Load(&g.bindFramebuffer, "glBindFramebuffer") && Load(&g.genRenderbuffers, "glGenRenderbuffers") &&
         Load(&g.deleteRenderbuffers, "glDeleteRenderbuffers") &&
         Load(&g.bindRenderbuffer, "glBindRenderbuffer") &&
         Load(&g.renderbufferStorage, "glRenderbufferStorage") &&
         Load(&g.framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
         Load(&g.checkFramebufferStatus, "glCheckFramebufferStatus") &&
         Load(&g.blitFramebuffer, "glBlitFramebuffer");
}

}  // namespace

bool FrameTargetOpen(int32_t width, int32_t height, int32_t bits) {
  // NOTE: a frame of the same kind is kept, with its picture: a scene may draw over the last one.
  if (frame.framebuffer && frame.width == width && frame.height == height && frame.bits == bits) {
    // The frame must be rebound because presenting leaves the window's framebuffer bound.
    frame.gl.bindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
    return true;
  }
  // Any other frame is deleted first, so at most one exists. This also clears the entry points, so
  // they are looked up again in the context that is current now.
  FrameTargetClose();
  // A non-positive size fails before any GL call is made.
  if (width <= 0 || height <= 0 || !LoadFrameGl()) return false;
  FrameGl& g = frame.gl;
  g.genRenderbuffers(1, &frame.colour);
  g.bindRenderbuffer(GL_RENDERBUFFER, frame.colour);
  // 16 bits gives 5-6-5 storage; any other value gives 8 bits per channel plus alpha.
  g.renderbufferStorage(GL_RENDERBUFFER, bits == 16 ? GL_RGB565 : GL_RGBA8, width, height);
  g.genRenderbuffers(1, &frame.depth);
  g.bindRenderbuffer(GL_RENDERBUFFER, frame.depth);
  g.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
  g.genFramebuffers(1, &frame.framebuffer);
  g.bindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
  g.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frame.colour);
  g.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frame.depth);
  // A size or format the context cannot hold shows up either here, as an incomplete framebuffer,
  // or as a pending GL error. Either way everything made so far is deleted and the call returns
  // false.
  const bool complete = g.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  frame.width = width;
  frame.height = height;
  frame.bits = bits;
  if (!complete || glGetError() != GL_NO_ERROR) {
    FrameTargetClose();
    return false;
  }
  return true;
}

void FrameTargetClose() {
  FrameGl& g = frame.gl;
  if (frame.framebuffer) {
    // Unbinds before deleting, so drawing goes back to the window.
    g.bindFramebuffer(GL_FRAMEBUFFER, 0);
    g.deleteFramebuffers(1, &frame.framebuffer);
  }
  if (frame.colour) g.deleteRenderbuffers(1, &frame.colour);
  if (frame.depth) g.deleteRenderbuffers(1, &frame.depth);
  // Also clears the looked-up pointers and the size, which makes the next open a fresh one.
  frame = FrameTargetState{};
}

bool FrameTargetActive() { return frame.framebuffer != 0; }

void FrameTargetBind() {
  if (frame.framebuffer) frame.gl.bindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
}

FrameRect FrameFit(int32_t fw, int32_t fh, int32_t ww, int32_t wh) {
  // When any size is not positive, the result is the whole window (or an empty rectangle, when the
  // window's own sizes are not positive).
  if (fw <= 0 || fh <= 0 || ww <= 0 || wh <= 0) return FrameRect{0, 0, ww > 0 ? ww : 0, wh > 0 ? wh : 0};
  // Compared in integers: a wider window gets bars left and right, a taller one above and below.
  int64_t width = ww, height = wh;
  // Compares ww/wh with fw/fh by cross-multiplying in 64 bits, which avoids both division and
  // overflow.
  if (static_cast<int64_t>(ww) * fh > static_cast<int64_t>(wh) * fw) {
    // For example, a 640x480 frame in a 1920x1080 window: 1920*480 = 921600 > 1080*640 = 691200,
    // so width = (691200 + 240) / 480 = 1440, and x = (1920 - 1440) / 2 = 240.
    width = (static_cast<int64_t>(wh) * fw + fh / 2) / fh;
  } else {
    // Adding half the divisor rounds to the nearest pixel. For example, 640x480 in 1280x1024 gives
    // height = (1280*480 + 320) / 640 = 960, and y = (1024 - 960) / 2 = 32.
    height = (static_cast<int64_t>(ww) * fh + fw / 2) / fw;
  }
  return FrameRect{static_cast<int32_t>((ww - width) / 2), static_cast<int32_t>((wh - height) / 2),
                   static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

void FrameTargetPresent(int32_t ww, int32_t wh) {
  if (!frame.framebuffer) return;
  FrameGl& g = frame.gl;
  const FrameRect r = FrameFit(frame.width, frame.height, ww, wh);
  // NOTE: the clear colour and the scissor test belong to the scenes; both are put back.
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  // The scissor test is turned off because it would limit both the clear and the blit to the
  // scene's rectangle.
  if (scissor) glDisable(GL_SCISSOR_TEST);
  g.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  g.bindFramebuffer(GL_READ_FRAMEBUFFER, frame.framebuffer);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  // Clears the whole back buffer of the window to black; the blit then covers everything except
  // the bars.
  glClear(GL_COLOR_BUFFER_BIT);
  // A linear filter is allowed here because only the colour buffer is copied. Source and target
  // sizes may differ, and the image is stretched.
  g.blitFramebuffer(0, 0, frame.width, frame.height, r.x, r.y, r.x + r.width, r.y + r.height,
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  // Only the read binding is reset. Drawing stays on the window until FrameTargetBind runs before
  // the next scene.
  g.bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}
