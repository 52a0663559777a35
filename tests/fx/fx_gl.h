// Shared by the effect GL tests: a headless 640 x 480 context in the GL window's start state
// (gl_fixture.h), pictures made in code, and reading the frame and the GL state back.
#pragma once
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "../gl_fixture.h"
#include "platform/headless_gl.h"

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

class FxGlTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(GlFixtureOpen(kFrameWidth, kFrameHeight)); }
  void TearDown() override {
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GlFixtureClose();
  }
};

// An RGB texture of w x h texels; `texel`(s, t) gives the colour of column s, row t (t = 0 is
// the first row uploaded). Nearest filtering, so a 1:1 mapping reads exact texels.
inline GLuint MakeTexture(int w, int h, const std::function<std::array<uint8_t, 3>(int, int)>& texel) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 3);
  for (int t = 0; t < h; ++t)
    for (int s = 0; s < w; ++s) {
      std::array<uint8_t, 3> c = texel(s, t);
      for (int k = 0; k < 3; ++k) pixels[(static_cast<size_t>(t) * w + s) * 3 + k] = c[k];
    }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

// The back buffer, addressed with y counted from the bottom as GL does.
struct Frame {
  std::vector<uint8_t> rgb;  // top row first
  const uint8_t* At(int x, int y) const {
    return &rgb[(static_cast<size_t>(kFrameHeight - 1 - y) * kFrameWidth + x) * 3];
  }
  bool Lit(int x, int y) const {
    const uint8_t* p = At(x, y);
    return p[0] > 0 || p[1] > 0 || p[2] > 0;
  }
};

inline Frame ReadFrame() { return Frame{HeadlessGlReadPixels(kFrameWidth, kFrameHeight)}; }

inline bool GlEnabled(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }

inline std::array<float, 16> GlMatrix(GLenum which) {
  std::array<float, 16> m{};
  glGetFloatv(which, m.data());
  return m;
}

inline std::array<float, 4> GlColour() {
  std::array<float, 4> c{};
  glGetFloatv(GL_CURRENT_COLOR, c.data());
  return c;
}

inline GLint GlInteger(GLenum which) {
  GLint v = 0;
  glGetIntegerv(which, &v);
  return v;
}
