// The texture table in a headless context: names, uploads of the three formats read back from
// GL, filters and wrap, and the refusals (slot out of range, missing or short file).
#include "data/texture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "../gl_fixture.h"
#include "q3d_fixture.h"

namespace {

std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

class TextureGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GlFixtureOpen(64, 64));
    ASSERT_TRUE(dir_.ok());
    ASSERT_EQ(1, InitTextures(kTextureSlots));
  }
  void TearDown() override {
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    glDeleteTextures(kTextureSlots, textureNames);
    FreeTextures();
    GlFixtureClose();
  }
  // The level-0 image of a slot as `format` bytes, and its size.
  std::vector<uint8_t> ReadBack(uint16_t slot, GLenum format, int bytesPerPixel, GLint* w, GLint* h) {
    glBindTexture(GL_TEXTURE_2D, textureNames[slot]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, h);
    std::vector<uint8_t> out(static_cast<size_t>(*w) * *h * bytesPerPixel);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!out.empty()) glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
    return out;
  }
  q3d::TempDir dir_;
};

TEST_F(TextureGl, InitGeneratesOneNamePerSlot) {
  EXPECT_EQ(kTextureSlots, textureTable.textureCount);
  std::set<uint32_t> names(textureNames, textureNames + kTextureSlots);
  EXPECT_EQ(static_cast<size_t>(kTextureSlots), names.size());
  EXPECT_EQ(0u, names.count(0));
  EXPECT_EQ(0, InitTextures(kTextureSlots + 1));
}

TEST_F(TextureGl, UploadsEachFormatWithLinearFiltersAndRepeat) {
  struct Case {
    uint16_t format;
    GLenum readFormat;
    int bytesPerPixel;
    uint16_t w, h;
  };
  const Case cases[] = {
      {0, GL_RGB, 3, 32, 16}, {1, GL_RGBA, 4, 8, 8}, {2, GL_ALPHA, 1, 16, 4},
      {0, GL_RGB, 3, 5, 3},   // rows of 15 bytes: read packed, as the file stores them
  };
  uint16_t slot = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const std::vector<uint8_t> pixels = Bytes(static_cast<size_t>(c.w) * c.h * c.bytesPerPixel, 40 + slot);
    ASSERT_TRUE(q3d::WriteFile("pic.raw", pixels));
    ASSERT_EQ(1, LoadTexture("pic.raw", slot, c.format, c.w, c.h));
    const Texture& t = textureTable.textures[slot];
    EXPECT_EQ(c.w, t.width);
    EXPECT_EQ(c.h, t.height);
    EXPECT_EQ(c.format, t.format);
    ASSERT_NE(nullptr, t.pixels);  // kept until FreeTexturePixels
    EXPECT_EQ(0, std::memcmp(pixels.data(), t.pixels, pixels.size()));
    GLint w = 0, h = 0;
    EXPECT_EQ(pixels, ReadBack(slot, c.readFormat, c.bytesPerPixel, &w, &h));
    EXPECT_EQ(c.w, w);
    GLint value;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(GL_LINEAR, value);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(GL_LINEAR, value);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(GL_REPEAT, value);
    ++slot;
  }
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(4, alignment);  // the caller's unpack state is restored
}

TEST_F(TextureGl, UnknownFormatUploadsNothingButSetsFilters) {
  ASSERT_TRUE(q3d::WriteFile("pic.raw", Bytes(64, 1)));
  EXPECT_EQ(1, LoadTexture("pic.raw", 2, 7, 4, 4));
  GLint w = -1, h = -1;
  EXPECT_TRUE(ReadBack(2, GL_RGB, 3, &w, &h).empty());
  EXPECT_EQ(0, w);
  GLint filter;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
  EXPECT_EQ(GL_LINEAR, filter);
}

TEST_F(TextureGl, Refusals) {
  const std::vector<uint8_t> good = Bytes(4 * 4 * 3, 9);
  ASSERT_TRUE(q3d::WriteFile("good.raw", good));
  ASSERT_EQ(1, LoadTexture("good.raw", 5, 0, 4, 4));

  // Slot past the table: nothing touched.
  EXPECT_EQ(0, LoadTexture("good.raw", kTextureSlots, 0, 4, 4));
  EXPECT_EQ(0, LoadTexture("good.raw", 60000, 0, 4, 4));
  // Missing file: the slot's record is reset, its GL texture keeps the old image.
  EXPECT_EQ(0, LoadTexture("absent.raw", 5, 0, 8, 8));
  EXPECT_EQ(nullptr, textureTable.textures[5].pixels);
  EXPECT_EQ(8, textureTable.textures[5].width);
  GLint w, h;
  EXPECT_EQ(good, ReadBack(5, GL_RGB, 3, &w, &h));

  struct Case {
    uint16_t format, w, h;
    size_t bytes;
  };
  const Case shortFiles[] = {{0, 4, 4, 47}, {1, 4, 4, 63}, {2, 4, 4, 15}, {0, 256, 256, 100}};
  for (const Case& c : shortFiles) {
    SCOPED_TRACE(c.bytes);
    ASSERT_TRUE(q3d::WriteFile("short.raw", Bytes(c.bytes, 3)));
    EXPECT_EQ(0, LoadTexture("short.raw", 5, c.format, c.w, c.h));
    EXPECT_EQ(nullptr, textureTable.textures[5].pixels);
    EXPECT_EQ(good, ReadBack(5, GL_RGB, 3, &w, &h));  // no upload happened
  }
  // A longer file is fine: only the picture's bytes are read.
  ASSERT_TRUE(q3d::WriteFile("long.raw", Bytes(100, 3)));
  EXPECT_EQ(1, LoadTexture("long.raw", 5, 0, 4, 4));
}

TEST_F(TextureGl, FreeingPixelsAndTheTable) {
  ASSERT_TRUE(q3d::WriteFile("a.raw", Bytes(48, 1)));
  ASSERT_EQ(1, LoadTexture("a.raw", 0, 0, 4, 4));
  ASSERT_EQ(1, LoadTexture("a.raw", 26, 0, 4, 4));
  FreeTexturePixels();
  EXPECT_EQ(nullptr, textureTable.textures[0].pixels);
  EXPECT_EQ(nullptr, textureTable.textures[26].pixels);
  EXPECT_EQ(4, textureTable.textures[26].width);  // the record stays
  GLint w, h;
  EXPECT_EQ(Bytes(48, 1), ReadBack(26, GL_RGB, 3, &w, &h));  // and so does the texture
  // Loading a slot again works after the pixels were freed.
  ASSERT_EQ(1, LoadTexture("a.raw", 0, 0, 4, 4));
  EXPECT_NE(nullptr, textureTable.textures[0].pixels);

  FreeTextures();
  EXPECT_EQ(0, textureTable.textureCount);
  EXPECT_EQ(nullptr, textureTable.textures[0].pixels);
  EXPECT_EQ(0, textureTable.textures[26].width);
  EXPECT_EQ(0, LoadTexture("a.raw", 0, 0, 4, 4));  // no table, no slot
  FreeTextures();  // an empty table only keeps its count at 0
  EXPECT_EQ(0, textureTable.textureCount);
}

}  // namespace
