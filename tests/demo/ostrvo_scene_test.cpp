// The island flight's bee motion without GL: the bee's half-size run along path 3, its landing
// along path 4 and the flower opening from row 56, on small objects and paths built here.
#include "demo/ostrvo_scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/math.h"
#include "core/path.h"
#include "demo/assets.h"

namespace {

// The values of the closed and open flower shapes. With 0 and 100 the tests expect the flower's
// morphed vertex to read as the opening percentage itself, so an opening of 4% leaves 4 in each
// vertex.
constexpr float kClosed = 0.0f;
constexpr float kOpen = 100.0f;

// An object of `n` vertices all at (v, v, v), placed at the origin.
struct TestObject {
  std::vector<Vec3> vertices;
  SceneObject object{};
  // object.vertices points into this object's own vector, so a TestObject must stay where it was
  // built. A copy would still point at the source's buffer. The fixture keeps all of them as
  // members for that reason.
  TestObject(uint16_t n, float v) : vertices(n, Vec3{v, v, v}) {
    object.vertices = vertices.data();
    object.vertexCount = n;
    MatrixIdentity(&object.matrix);
  }
};

// The caller owns the returned path and releases it with PathFree, as TearDown does.
Path* BuildPath(const std::vector<Vec3>& control) {
  Vec3* points = PathAllocPoints(static_cast<uint32_t>(control.size()));
  for (uint32_t i = 0; i < control.size(); ++i) PathSetPoint(points, i, control[i].x, control[i].y, control[i].z);
  Path* path = PathBuildSpline(points, static_cast<uint32_t>(control.size()), 6);
  std::free(points);
  return path;
}

class OstrvoBeeTest : public ::testing::Test {
 protected:
  // Each asset slot points at a fixture member, so every test starts from reset state with its own
  // objects. AssetStateReset in TearDown drops these pointers before the members go away.
  void SetUp() override {
    BuildTrigTables();
    AssetStateReset();
    OstrvoStateReset();
    assets.objPcela = &bee_.object;
    assets.objKrila = &wings_.object;
    assets.objPipci = &feelers_.object;
    // The flower's vertices read as its opening percentage.
    assets.objCvet = &flower_.object;
    assets.objCvetA = &closed_.object;
    assets.objCvetB = &open_.object;
    // The last three control points repeat the first three.
    assets.path3 = BuildPath({{20, 4, -9}, {12, 3, -3}, {9, 3, 10}, {-8, 3, 5}, {-13, 3, -7},
                              {20, 4, -9}, {12, 3, -3}, {9, 3, 10}});
    // Like the show's path 4: the landing point four times in a row.
    assets.path4 = BuildPath({{5, 2, 5}, {3, 3, 4}, {1, 4, 3}, {0.3f, 1.75f, 0}, {0.3f, 1.75f, 0},
                              {0.3f, 1.75f, 0}, {0.3f, 1.75f, 0}, {5, 2, 5}, {3, 3, 4}});
    ASSERT_TRUE(assets.path3 && assets.path4);
    // (5, 5, 5) has neither height 1.75 nor depth 0, so the bee starts out not landed.
    Place(5.0f, 5.0f, 5.0f);
  }
  void TearDown() override {
    PathFree(assets.path3);
    PathFree(assets.path4);
    AssetStateReset();
  }

  // Moves the bee, wings and feelers together, setting both the position and the matrix's
  // translation slots m[12] to m[14].
  void Place(float x, float y, float z) {
    for (SceneObject* o : {assets.objPcela, assets.objKrila, assets.objPipci}) {
      o->position = Vec3{x, y, z};
      o->matrix.m[12] = x;
      o->matrix.m[13] = y;
      o->matrix.m[14] = z;
    }
  }

  // Flies order 7 until the bee has landed; returns the frames it took.
  int LandBee() {
    // Row 10 is below 56, so the flower stays closed while landing. Returns -1 if the bee is not
    // down within 1000 frames.
    for (int frame = 1; frame <= 1000; ++frame) {
      OstrvoMoveBee(7, 10);
      if (OstrvoBeeLanded()) return frame;
    }
    return -1;
  }

  void ExpectBeeAt(float x, float y, float z) const {
    for (const SceneObject* o : {assets.objPcela, assets.objKrila, assets.objPipci}) {
      EXPECT_EQ(o->position.x, x);
      EXPECT_EQ(o->position.y, y);
      EXPECT_EQ(o->position.z, z);
    }
  }

  float FlowerVertex() const { return flower_.vertices[0].x; }

  TestObject bee_{1, 0}, wings_{1, 0}, feelers_{1, 0};
  TestObject flower_{3, kClosed}, closed_{3, kClosed}, open_{3, kOpen};
};

// Landing is an exact comparison on height 1.75 or depth 0, with no tolerance. -0.0 compares equal
// to 0, and 1.7500001 with depth 0.0001 misses both.
TEST_F(OstrvoBeeTest, LandedWhenHeightIsExactlyOnTheFlowerOrDepthExactlyZero) {
  struct Case {
    Vec3 at;
    bool landed;
  };
  const Case cases[] = {
      {{0.3f, 1.75f, 0.0f}, true}, {{9.0f, 1.75f, 4.0f}, true}, {{9.0f, 8.0f, 0.0f}, true},
      {{9.0f, 8.0f, -0.0f}, true}, {{0.3f, 1.7500001f, 0.0001f}, false}, {{5, 5, 5}, false},
  };
  for (const Case& c : cases) {
    Place(c.at.x, c.at.y, c.at.z);
    EXPECT_EQ(OstrvoBeeLanded(), c.landed) << c.at.x << " " << c.at.y << " " << c.at.z;
  }
}

TEST_F(OstrvoBeeTest, Order7FliesPath4BackwardsFacingAheadAndStopsOnTheFlower) {
  const Path* path = assets.path4;
  int frames = 0;
  // Each call puts the bee on the path point at backIndex as it was before the call. An index at
  // or past count counts as 0.
  while (!OstrvoBeeLanded() && frames < 1000) {
    uint32_t back = path->backIndex >= path->count ? 0 : path->backIndex;
    const Vec3 q = path->points[back];
    OstrvoMoveBee(7, 60);  // rows past 55 open nothing while the bee is still flying
    ++frames;
    ExpectBeeAt(q.x, q.y, q.z);
    EXPECT_EQ(ostrvo.flowerPercent, 0.0f);
  }
  ASSERT_TRUE(OstrvoBeeLanded());
  // More than one frame shows the bee started off the flower and flew.
  EXPECT_GT(frames, 1);
  EXPECT_EQ(assets.objPcela->position.z, 0.0f);
  EXPECT_NEAR(assets.objPcela->position.x, 0.3f, 1e-5);
  EXPECT_NEAR(assets.objPcela->position.y, 1.75f, 1e-5);

  // Landed: before row 56 nothing moves, neither the bee nor the path nor the flower.
  const uint32_t back = path->backIndex;
  const Vec3 at = assets.objPcela->position;
  const Matrix facing = assets.objPcela->matrix;
  for (uint32_t row = 0; row < 56; ++row) OstrvoMoveBee(7, row);
  EXPECT_EQ(path->backIndex, back);
  EXPECT_EQ(assets.objPcela->position.x, at.x);
  EXPECT_EQ(assets.objPcela->position.y, at.y);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(assets.objPcela->matrix.m[i], facing.m[i]);
  EXPECT_EQ(ostrvo.flowerPercent, 0.0f);
  EXPECT_EQ(FlowerVertex(), kClosed);
}

// The opening starts at row 56 and grows 4 per frame. After 24 frames it is at 96, which is below
// 100. The 25th frame reaches 4 × 25 = 100. Rows 60 and 63 keep it going once started, and it
// never passes 100.
TEST_F(OstrvoBeeTest, FlowerOpensFromRow56InTwentyFiveFramesAndStaysOpen) {
  ASSERT_GT(LandBee(), 0);
  OstrvoMoveBee(7, 55);
  EXPECT_EQ(ostrvo.flowerPercent, 0.0f);
  OstrvoMoveBee(7, 56);
  EXPECT_EQ(ostrvo.flowerPercent, 4.0f);
  EXPECT_FLOAT_EQ(FlowerVertex(), 4.0f);
  for (int frame = 2; frame <= 24; ++frame) OstrvoMoveBee(7, 60);
  EXPECT_LT(ostrvo.flowerPercent, 100.0f);
  OstrvoMoveBee(7, 63);
  EXPECT_EQ(ostrvo.flowerPercent, 100.0f);
  EXPECT_FLOAT_EQ(FlowerVertex(), kOpen);
  OstrvoMoveBee(7, 63);
  EXPECT_EQ(ostrvo.flowerPercent, 100.0f);
  EXPECT_FLOAT_EQ(FlowerVertex(), kOpen);
}

// Other orders ignore the row and the flower. They move the bee along path 3, halved and lifted by
// 0.5. Path 4 and the flower percentage are left untouched.
TEST_F(OstrvoBeeTest, OtherOrdersRunPath3BackwardsAtHalfSizeRaisedAndNeverLand) {
  // Starting on the landing point shows these orders fly on from a position that order 7 treats as
  // landed.
  Place(0.3f, 1.75f, 0.0f);  // where the set-up puts the bee
  ostrvo.flowerPercent = 40.0f;
  const Path* path = assets.path3;
  for (uint32_t order : {0u, 2u, 3u, 6u, 19u}) {
    for (uint32_t row : {0u, 56u, 63u}) {
      const uint32_t back = path->backIndex >= path->count ? 0 : path->backIndex;
      const Vec3 q = path->points[back];
      OstrvoMoveBee(order, row);
      ExpectBeeAt(q.x * 0.5f, q.y * 0.5f + 0.5f, q.z * 0.5f);
    }
  }
  EXPECT_EQ(assets.path4->backIndex, 0u);
  EXPECT_EQ(ostrvo.flowerPercent, 40.0f);
  EXPECT_EQ(FlowerVertex(), kClosed);
}

}  // namespace
