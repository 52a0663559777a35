// Scene records: adding model objects (defaults, failures, capacity), hiding and freeing, and
// the light slots with their set-up operations.
#include "data/scene.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "q3d_fixture.h"

namespace {

// SetUp fills the trig tables, then writes the same cube as cube.q3d and CUBE.Q3D so a refused
// name can be tested against a file that exists; TearDown frees the objects' arrays before the
// records array holding them.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    ASSERT_TRUE(dir_.ok());
    ASSERT_TRUE(q3d::Cube().Write("cube.q3d"));
    ASSERT_TRUE(q3d::Cube().Write("CUBE.Q3D"));
  }
  void TearDown() override {
    FreeSceneObjects(&scene_);
    FreeSceneArray(&scene_);
  }

  q3d::TempDir dir_;
  Scene scene_{};
};

TEST_F(SceneTest, AddedObjectGetsDefaultsNormalsAndIdentityPlacement) {
  CreateScene(&scene_, 4);
  SceneObject* cube = AddSceneObject(&scene_, "cube.q3d", 1, 1, 1, 1);
  ASSERT_NE(nullptr, cube);
  EXPECT_EQ(&scene_.objects[0], cube);
  EXPECT_EQ(1, scene_.objectCount);
  EXPECT_EQ(1, cube->normalMode);
  // A smooth corner normal of the cube points out along the diagonal.
  const float d = 0.57735026f;
  // normalMode 1 gives smooth normals: corner 0 at (-0.5, -0.5, -0.5) averages the -x, -y and -z
  // faces into (-1, -1, -1) / √3.
  EXPECT_NEAR(-d, cube->normals[0].x, 1e-5f);
  EXPECT_NEAR(d, cube->normals[6].z, 1e-5f);
  const Surface& s = cube->surfaces[0];
  // A new surface is textured with texture 0, white colour, black specular with alpha 1, emission
  // alpha 1 and shininess 0.
  EXPECT_EQ(kSurfaceTextured, s.flags);
  EXPECT_EQ(0, s.texture);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(1.0f, s.colour[k]);
  EXPECT_FLOAT_EQ(0.0f, s.specular[0]);
  EXPECT_FLOAT_EQ(1.0f, s.specular[3]);
  EXPECT_FLOAT_EQ(1.0f, s.emission[3]);
  EXPECT_FLOAT_EQ(0.0f, s.shininess);
  // Direction mapping, axis 2: vertex 2 at (0.5, 0.5, -0.5) has length sqrt(0.75).
  const float u = (0.5f / std::sqrt(0.75f) + 1.0f) * 0.5f;
  // Face 0 is (0, 2, 1), so corner 1 is vertex 2: u = (0.5 / 0.866 + 1) / 2 ≈ 0.789.
  EXPECT_NEAR(u, cube->faces[0].uv[1][0], 1e-6f);
  // Indices 0, 5, 10 and 15 form the diagonal of the 4 × 4 matrix, so the placement is the
  // identity.
  for (int i = 0; i < 16; ++i) EXPECT_EQ((i % 5 == 0) ? 1.0f : 0.0f, cube->matrix.m[i]) << i;
  EXPECT_EQ(0.0f, cube->position.x);
  EXPECT_EQ(0.0f, cube->texOffsetU);
}

// Refused adds leave objectCount at 0, so the first success takes objects[0]; CUBE.Q3D exists yet
// is refused.
TEST_F(SceneTest, FailedAddsGiveTheirRecordToTheNextObject) {
  CreateScene(&scene_, 3);
  EXPECT_EQ(nullptr, AddSceneObject(&scene_, "CUBE.Q3D", 1, 1, 1, 1));  // file exists, wrong case
  EXPECT_EQ(nullptr, AddSceneObject(&scene_, "missing.q3d", 1, 1, 1, 1));
  EXPECT_EQ(nullptr, AddSceneObject(&scene_, "cube.obj", 1, 1, 1, 1));
  EXPECT_EQ(0, scene_.objectCount);
  EXPECT_EQ(&scene_.objects[0], AddSceneObject(&scene_, "cube.q3d", 1, 1, 1, 1));
}

TEST_F(SceneTest, AddBeyondCapacityIsRefused) {
  CreateScene(&scene_, 2);
  EXPECT_NE(nullptr, AddSceneObject(&scene_, "cube.q3d", 1, 1, 1, 1));
  EXPECT_NE(nullptr, AddSceneObject(&scene_, "cube.q3d", 2, 2, 2, 1));
  EXPECT_EQ(nullptr, AddSceneObject(&scene_, "cube.q3d", 1, 1, 1, 1));
  EXPECT_EQ(2, scene_.objectCount);
  // Copies of one file are separate arrays.
  EXPECT_NE(scene_.objects[0].vertices, scene_.objects[1].vertices);
  // The second copy was scaled by 2, so vertex 6's x of 0.5 becomes 1.
  EXPECT_FLOAT_EQ(1.0f, scene_.objects[1].vertices[6].x);
}

TEST_F(SceneTest, HideAndFreeObjects) {
  CreateScene(&scene_, 8);
  HideSceneObjects(&scene_);  // no objects: nothing to do
  for (int i = 0; i < 5; ++i) ASSERT_NE(nullptr, AddSceneObject(&scene_, "cube.q3d", 1, 1, 1, 1));
  HideSceneObjects(&scene_);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(1u, scene_.objects[i].hidden);
  // Clears each object's arrays and counts and the object count but keeps the records array until
  // FreeSceneArray.
  FreeSceneObjects(&scene_);
  EXPECT_EQ(0, scene_.objectCount);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(nullptr, scene_.objects[i].vertices);
    EXPECT_EQ(0, scene_.objects[i].faceCount);
  }
  EXPECT_NE(nullptr, scene_.objects);
  FreeSceneArray(&scene_);
  EXPECT_EQ(nullptr, scene_.objects);
}

TEST_F(SceneTest, CreateClearsEveryLightSlot) {
  // Slot 3 is dirtied first so the test shows CreateScene clearing old values rather than relying
  // on scene_ being zeroed.
  scene_.lights[3].enabled = 1;
  scene_.lights[3].type = 2;
  CreateScene(&scene_, 1);
  for (const LightSlot& slot : scene_.lights) {
    EXPECT_EQ(0u, slot.enabled);
    EXPECT_EQ(0, slot.type);
  }
}

TEST_F(SceneTest, SetSceneLightDefaultsAndDisable) {
  CreateScene(&scene_, 1);
  // The slot is the enum minus GL_LIGHT0, as lights[5] for GL_LIGHT5 shows; GL_LIGHT0 + 8 and
  // GL_AMBIENT find none.
  EXPECT_EQ(nullptr, SetSceneLight(&scene_, GL_LIGHT0 + 8, 1));
  EXPECT_EQ(nullptr, SetSceneLight(&scene_, GL_AMBIENT, 1));
  LightSlot* slot = SetSceneLight(&scene_, GL_LIGHT0 + 5, 1);
  ASSERT_EQ(&scene_.lights[5], slot);
  EXPECT_EQ(static_cast<uint32_t>(GL_LIGHT5), slot->glLight);
  EXPECT_EQ(2, slot->type);
  EXPECT_EQ(1u, slot->enabled);
  EXPECT_EQ(0u, slot->space);
  EXPECT_EQ(-1.0f, slot->direction.z);
  EXPECT_EQ(1.0f, slot->position[3]);
  const float ambient[4] = {0, 0, 1, 1};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(ambient[k], slot->ambient[k]);
  EXPECT_EQ(1.0f, slot->diffuse[1]);
  EXPECT_EQ(180.0f, slot->spotCutoff);
  EXPECT_EQ(1.0f, slot->constantAttenuation);

  SetLightType(slot, 1);
  SetLightColour(slot, GL_DIFFUSE, 255, 0, 0, 255);
  SetLightSpace(slot, 7);
  // Disabling returns the same slot and keeps type, w, diffuse and space as set; space 7 was
  // stored as 1.
  EXPECT_EQ(slot, SetSceneLight(&scene_, GL_LIGHT5, 0));
  EXPECT_EQ(0u, slot->enabled);
  EXPECT_EQ(1, slot->type);
  EXPECT_EQ(0.0f, slot->position[3]);
  EXPECT_EQ(0.0f, slot->diffuse[1]);
  EXPECT_EQ(1u, slot->space);

  // Enabling again restores the defaults: type 2, full diffuse green, space 0.
  SetSceneLight(&scene_, GL_LIGHT5, 1);
  EXPECT_EQ(2, slot->type);
  EXPECT_EQ(1.0f, slot->diffuse[1]);
  EXPECT_EQ(0u, slot->space);
  EXPECT_EQ(1u, slot->enabled);
}

TEST_F(SceneTest, LightTypeSpotAndColourRules) {
  CreateScene(&scene_, 1);
  LightSlot* slot = SetSceneLight(&scene_, GL_LIGHT0, 1);
  struct TypeCase {
    uint16_t type;
    uint16_t storedType;
    float w;
  };
  // Type 1 gives w = 0 and the others w = 1; 4 is stored as 1 and 0 as 3.
  const TypeCase types[] = {{1, 1, 0.0f}, {4, 1, 0.0f}, {3, 3, 1.0f}, {0, 3, 1.0f}, {2, 2, 1.0f}};
  for (const TypeCase& c : types) {
    SetLightType(slot, c.type);
    EXPECT_EQ(c.storedType, slot->type) << c.type;
    EXPECT_EQ(c.w, slot->position[3]) << c.type;
  }

  // 180 is kept, 120 and 179.5 become 90, and 90 and 55 stay.
  const float cutoffs[][2] = {{180, 180}, {120, 90}, {90, 90}, {55, 55}, {179.5f, 90}};
  for (const auto& c : cutoffs) {
    SetLightSpot(slot, 24, c[0]);
    EXPECT_EQ(c[1], slot->spotCutoff) << c[0];
  }
  EXPECT_EQ(24.0f, slot->spotExponent);

  // Light colours are divided by 255: 0.6 gives 0.6 / 255, and 51 and 102 give 0.2 and 0.4.
  SetLightColour(slot, GL_AMBIENT, 0.6f, 0.6f, 0.6f, 1.0f);
  EXPECT_NEAR(0.6 / 255.0, slot->ambient[0], 1e-8);
  EXPECT_NEAR(1.0 / 255.0, slot->ambient[3], 1e-8);
  SetLightColour(slot, GL_SPECULAR, 51, 102, 0, 255);
  EXPECT_FLOAT_EQ(0.2f, slot->specular[0]);
  EXPECT_FLOAT_EQ(0.4f, slot->specular[1]);
  SetLightColour(slot, GL_EMISSION, 0, 0, 0, 0);  // not a light colour: nothing changes
  EXPECT_FLOAT_EQ(0.2f, slot->specular[0]);
  EXPECT_EQ(1.0f, slot->diffuse[0]);

  // Both calls must return with no slot to change.
  SetLightSpace(nullptr, 1);  // a null slot is skipped
  SetLightType(nullptr, 1);
}

}  // namespace
