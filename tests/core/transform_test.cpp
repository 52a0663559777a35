// Object transforms: normals (degenerate faces, unused vertices, modes), morphing and scaling
// with their normal rule, vertex copies, texture scrolling, the placement operations and the
// object look-at.
#include "core/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mesh_fixture.h"

namespace {

// Compares each component separately within `tolerance`, so a sign flip on a zero component (0
// versus -0) still passes.
void ExpectVec(Vec3 expected, Vec3 actual, float tolerance = 1e-6f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Treats the matrix as column-major with an implicit w of 1: column i is e[4i..4i+2] and e[12..14]
// is the translation, the layout the tests also read back as the position.
Vec3 Apply(const Matrix& m, Vec3 p) {
  const float* e = m.m;
  return Vec3{e[0] * p.x + e[4] * p.y + e[8] * p.z + e[12], e[1] * p.x + e[5] * p.y + e[9] * p.z + e[13],
              e[2] * p.x + e[6] * p.y + e[10] * p.z + e[14]};
}

// Two triangles folded along the x axis: one in the z = 0 plane, one in the y = 0 plane;
// a degenerate third face; vertex 5 unused.
Mesh Fold(uint32_t flags = 0) {
  // Face (0,1,2) lies in z = 0 with normal +z, face (0,1,3) lies in y = 0 with normal -y, face
  // (4,4,4) has zero area, and vertex 5 (9,9,9) is in no face.
  return Mesh({{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4}, {7, 7, 7}, {9, 9, 9}},
              {0, 1, 2, 0, 1, 3, 4, 4, 4}, flags);
}

class TransformTest : public ::testing::Test {
 protected:
  // Every test in this fixture runs after BuildTrigTables, so the rotation and look-at calls below
  // always see the tables built.
  void SetUp() override { BuildTrigTables(); }
};

TEST_F(TransformTest, NormalsByMode) {
  struct Case {
    int16_t mode;
    Vec3 shared;  // vertex 0 and 1, touched by both folded faces
  };
  const float r = 1.0f / std::sqrt(2.0f);
  // Vertices 0 and 1 sum the face normals (0,0,1) + (0,-1,0) = (0,-1,1); mode 1 normalises that to
  // (0,-r,r) with r = 1/sqrt(2), while modes 0, 2 and -3 keep the raw sum.
  const Case cases[] = {{1, {0, -r, r}}, {0, {0, -1, 1}}, {2, {0, -1, 1}}, {-3, {0, -1, 1}}};
  for (const Case& c : cases) {
    Mesh m = Fold();
    // The preset 5s show that the normals are zeroed before faces add into them; otherwise every
    // vertex would be off by (5,5,5).
    for (Vec3& n : m.normals) n = Vec3{5, 5, 5};  // stale values are cleared first
    ObjectComputeNormals(&m.object, c.mode);
    EXPECT_EQ(c.mode, m.object.normalMode);
    ExpectVec({0, 0, 1}, m.faces[0].normal);
    ExpectVec({0, -1, 0}, m.faces[1].normal);
    // The cross product of a face with three equal corners is zero, and it must stay zero rather
    // than be normalised.
    ExpectVec({0, 0, 0}, m.faces[2].normal);  // degenerate: stays zero
    ExpectVec(c.shared, m.normals[0]);
    ExpectVec(c.shared, m.normals[1]);
    ExpectVec({0, 0, 1}, m.normals[2]);
    ExpectVec({0, -1, 0}, m.normals[3]);
    ExpectVec({0, 0, 0}, m.normals[4]);        // only in the degenerate face
    // Vertex 5 gets no face contribution, so a zero vector has to survive the smooth-mode
    // normalisation; the NaN check catches a division by its zero length.
    ExpectVec({0, 0, 0}, m.normals[5]);        // unused, even in smooth mode
    EXPECT_FALSE(std::isnan(m.normals[5].x));
  }
}

TEST_F(TransformTest, SceneObjectPrepareChecksTheIndex) {
  Mesh m = Fold();
  Scene scene{};
  scene.objects = &m.object;
  scene.objectCount = 1;
  // Index 1 equals objectCount, so it is out of range and nothing is computed; the call with index
  // 0 then fills the normals and stores mode 1.
  SceneObjectPrepare(&scene, 1, 1);
  EXPECT_EQ(0.0f, m.faces[0].normal.z);
  SceneObjectPrepare(&scene, 0, 1);
  EXPECT_EQ(1.0f, m.faces[0].normal.z);
  EXPECT_EQ(1, m.object.normalMode);
}

TEST_F(TransformTest, MorphBetweenTwoMeshes) {
  const std::vector<uint32_t> tri = {0, 1, 2};
  Mesh a({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, tri);
  Mesh b({{2, 4, 6}, {1, 0, 10}, {0, -1, 0}}, tri);
  Mesh target({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}, tri);
  struct Case {
    float percent;
    Vec3 v0;
  };
  // Each vertex is a + (b - a) * percent / 100, with no clamping: 150 extrapolates vertex 0 to
  // (3,6,9) and -50 gives (-1,-2,-3).
  const Case cases[] = {{0, {0, 0, 0}}, {100, {2, 4, 6}}, {50, {1, 2, 3}}, {150, {3, 6, 9}}, {-50, {-1, -2, -3}}};
  for (const Case& c : cases) {
    ObjectMorph(&target.object, &a.object, &b.object, c.percent);
    ExpectVec(c.v0, target.vertices[0], 1e-5f);
  }
  ObjectMorph(&target.object, &a.object, &b.object, 50);
  // Vertex 2 goes halfway from (0,1,0) to (0,-1,0); the -0.0f is harmless because ExpectVec
  // compares with a tolerance.
  ExpectVec({0, -0.0f, 0}, target.vertices[2]);
  ExpectVec({1, 0, 5}, target.vertices[1]);
}

// Each call has a size mismatch or a null object, and any of these leaves the target fully
// untouched, its normals included, even though its first surface is lit.
TEST_F(TransformTest, MorphWithUnequalCountsChangesNothing) {
  const std::vector<uint32_t> tri = {0, 1, 2};
  Mesh a({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, tri);
  Mesh b({{2, 4, 6}, {1, 0, 10}, {0, -1, 0}, {5, 5, 5}}, tri);
  Mesh target({{9, 9, 9}, {9, 8, 9}, {9, 9, 7}}, tri, kSurfaceLit);
  target.normals[0] = Vec3{3, 3, 3};
  ObjectMorph(&target.object, &a.object, &b.object, 50);
  ObjectMorph(&target.object, &b.object, &a.object, 50);
  ObjectMorph(&target.object, nullptr, &a.object, 50);
  ObjectMorph(nullptr, &a.object, &a.object, 50);
  ExpectVec({9, 9, 9}, target.vertices[0]);
  ExpectVec({3, 3, 3}, target.normals[0]);  // not even the normals
}

TEST_F(TransformTest, MorphAndScaleRecomputeNormalsOnlyWhenTheFirstSurfaceIsLit) {
  const std::vector<uint32_t> tri = {0, 1, 2};
  for (uint32_t flags : {0u, kSurfaceTextured, kSurfaceLit, kSurfaceLit | kSurfaceBlended, 0x102u}) {
    // Only the low eight bits of the flags count when the test decides whether the first surface
    // is lit.
    const bool lit = (flags & 0xFF & kSurfaceLit) != 0;
    Mesh a({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, tri);
    // The target's winding starts reversed; morphing a with itself gives a's vertices, so a lit
    // target gets its normals recomputed to +z in mode 1, while an unlit one keeps the zero
    // normals the fixture built.
    Mesh target({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, tri, flags);
    target.object.normalMode = 1;
    ObjectMorph(&target.object, &a.object, &a.object, 30);
    EXPECT_EQ(lit ? 1.0f : 0.0f, target.faces[0].normal.z) << flags;
    EXPECT_EQ(lit ? 1.0f : 0.0f, target.normals[1].z) << flags;

    Mesh s({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, tri, flags);
    ObjectComputeNormals(&s.object, 1);
    // With every z equal to 0 the mirror leaves the vertices and the normal as they were.
    ObjectScale(&s.object, 1, 1, -1);  // mirror in z: no change of the normal (flat in z)
    // Mapping (1,0,0) to (-1,0,0) reverses the winding, so a recompute gives -z, while an unlit
    // surface keeps the +z computed before.
    ObjectScale(&s.object, -1, 1, 1);  // mirror in x: the winding turns over
    ExpectVec({-1, 0, 0}, s.vertices[1]);
    EXPECT_EQ(lit ? -1.0f : 1.0f, s.faces[0].normal.z) << flags;
  }
}

TEST_F(TransformTest, ScaleMultipliesEveryAxis) {
  Mesh m({{1, 2, 3}, {-1, 0.5f, 2}, {0, 0, 0}}, {0, 1, 2});
  // Scaling is per axis: (1,2,3) times (2,-3,0.5) gives (2,-6,1.5).
  ObjectScale(&m.object, 2, -3, 0.5f);
  ExpectVec({2, -6, 1.5f}, m.vertices[0]);
  ExpectVec({-2, -1.5f, 1}, m.vertices[1]);
  ObjectScale(nullptr, 1, 1, 1);
}

TEST_F(TransformTest, CopyVerticesNeedsEqualCounts) {
  Mesh source({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {0, 1, 2});
  Mesh target({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 1, 2});
  Mesh other({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 1, 2});
  target.normals[0] = Vec3{0, 1, 0};
  // `other` has four vertices against the source's three, so the copy is refused and its vertices
  // stay zero.
  ObjectCopyVertices(&other.object, &source.object);
  ExpectVec({0, 0, 0}, other.vertices[0]);
  ObjectCopyVertices(&target.object, &source.object);
  ExpectVec({7, 8, 9}, target.vertices[2]);
  // Only the positions are copied; the target's own normal is left as it was.
  ExpectVec({0, 1, 0}, target.normals[0]);
}

TEST_F(TransformTest, ScrollTextureWrapsIntoZeroToOne) {
  struct Case {
    float start, delta, result;
  };
  // The delta is clamped to [-1,1] and then wrapped once into the closed range [0,1]: 0.5 + 3
  // clamps to 1.5 and wraps to 0.5, while 0.5 + 0.5 stays at exactly 1.
  const Case cases[] = {
      {0.75f, 0.5f, 0.25f}, {0.25f, -0.5f, 0.75f}, {0.5f, 3.0f, 0.5f}, {0.5f, -3.0f, 0.5f},
      {0.5f, 0.5f, 1.0f},   {1.0f, 0.0f, 1.0f},    {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    Mesh m({{0, 0, 0}}, {});
    m.object.texOffsetU = c.start;
    m.object.texOffsetV = c.start;
    ObjectScrollTexture(&m.object, c.delta, -c.delta);
    EXPECT_FLOAT_EQ(c.result, m.object.texOffsetU) << c.start << " + " << c.delta;
    // Mirrors that clamp and single wrap for V, which scrolls by the negated delta.
    const float v = c.start - std::max(-1.0f, std::min(1.0f, c.delta));
    const float expectedV = v > 1 ? v - 1 : (v < 0 ? v + 1 : v);
    EXPECT_FLOAT_EQ(expectedV, m.object.texOffsetV);
  }
}

TEST_F(TransformTest, RotateActsOnTheObjectsOwnCoordinates) {
  Mesh m({{0, 0, 0}}, {});
  ObjectSetPosition(&m.object, 5, 0, 0);
  ObjectRotate(&m.object, 0, 0, 90);
  // The old placement acts after the new rotation: the object turns in place.
  ExpectVec({5, -1, 0}, Apply(m.object.matrix, {1, 0, 0}), 1e-5f);
  ExpectVec({5, 0, 0}, m.object.position);
  ObjectRotate(nullptr, 1, 2, 3);
}

TEST_F(TransformTest, RotateTranslateOffsetsInOwnCoordinates) {
  Mesh m({{0, 0, 0}}, {});
  ObjectSetPosition(&m.object, 0, 0, 10);
  // A 90-degree turn about y maps the object's +x onto world +z, so the local step (1,0,0) moves
  // the position from z = 10 to z = 11.
  ObjectRotate(&m.object, 0, 90, 0);  // the object's own +x now points along world +z
  ObjectRotateTranslate(&m.object, 0, 0, 0, 1, 0, 0);
  ExpectVec({0, 0, 11}, m.object.position, 1e-5f);
  // v ends at M * R * (v + t).
  Matrix before = m.object.matrix;
  ObjectRotateTranslate(&m.object, 0, 0, 90, 0, 2, 0);
  Matrix r;
  MatrixRotationDegrees(&r, 0, 0, 90);
  const Vec3 v{0.5f, -1, 3};
  // The offset is added in object coordinates before the new rotation, and the old matrix is
  // applied last.
  ExpectVec(Apply(before, Apply(r, {v.x, v.y + 2, v.z})), Apply(m.object.matrix, v), 1e-5f);
  ExpectVec({m.object.matrix.m[12], m.object.matrix.m[13], m.object.matrix.m[14]}, m.object.position);
  // Moving toward the viewer frame by frame accumulates.
  Mesh n({{0, 0, 0}}, {});
  // Ten steps of -0.02 must add up to -0.2 within 1e-6, so each step builds on the last rather
  // than replacing it.
  for (int i = 0; i < 10; ++i) ObjectRotateTranslate(&n.object, 0, 0, 0, 0, 0, -0.02f);
  ExpectVec({0, 0, -0.2f}, n.object.position, 1e-6f);
}

TEST_F(TransformTest, SetPositionKeepsTheRotation) {
  Mesh m({{0, 0, 0}}, {});
  ObjectRotate(&m.object, 10, 20, 30);
  const Matrix before = m.object.matrix;
  ObjectSetPosition(&m.object, 1, 2, 3);
  // Entries 0 to 11 hold the rotation columns and must be unchanged; only the translation entries
  // 12 to 14 take the new position.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(before.m[i], m.object.matrix.m[i]);
  EXPECT_EQ(3.0f, m.object.matrix.m[14]);
  ExpectVec({1, 2, 3}, m.object.position);
}

TEST_F(TransformTest, LookAtAimsTheObjectAndKeepsItsPosition) {
  struct Case {
    Vec3 position, target;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, -5}}, {{0, 0, 0}, {3, 0, 0}}, {{1, 2, 3}, {-4, 6, 0}}, {{0, 0, 0}, {0, -2, 2}},
  };
  for (const Case& c : cases) {
    Mesh m({{0, 0, 0}}, {});
    // This rotation is set beforehand to show that the look-at replaces the rotation instead of
    // composing with it.
    ObjectRotate(&m.object, 33, 44, 55);  // replaced, not accumulated
    ObjectSetPosition(&m.object, c.position.x, c.position.y, c.position.z);
    ObjectLookAt(&m.object, c.target.x, c.target.y, c.target.z);
    ExpectVec(c.position, {m.object.matrix.m[12], m.object.matrix.m[13], m.object.matrix.m[14]});
    // The object's own -z axis ends up pointing at the target.
    const Vec3 d{c.target.x - c.position.x, c.target.y - c.position.y, c.target.z - c.position.z};
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Transforming (0,0,-1) and subtracting the position gives the object's -z axis in world
    // space, which must equal the unit direction to the target.
    const Vec3 tip = Apply(m.object.matrix, {0, 0, -1});
    ExpectVec({d.x / len, d.y / len, d.z / len}, {tip.x - c.position.x, tip.y - c.position.y, tip.z - c.position.z},
              1e-5f);
  }
}

TEST_F(TransformTest, LookAtWithoutADirectionKeepsTheMatrix) {
  // The first target is the position itself, so the direction is zero; the other two lie straight
  // above and below along y. In all three cases the matrix must stay bit-for-bit the same.
  for (Vec3 target : {Vec3{1, 2, 3}, Vec3{1, 7, 3}, Vec3{1, -7, 3}}) {
    Mesh m({{0, 0, 0}}, {});
    ObjectRotate(&m.object, 10, 20, 30);
    ObjectSetPosition(&m.object, 1, 2, 3);
    const Matrix before = m.object.matrix;
    ObjectLookAt(&m.object, target.x, target.y, target.z);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before.m[i], m.object.matrix.m[i]) << target.y;
  }
}

TEST_F(TransformTest, ShowAndNullObjects) {
  Mesh m({{0, 0, 0}}, {});
  m.object.hidden = 1;
  ObjectShow(&m.object);
  EXPECT_EQ(0u, m.object.hidden);
  ObjectShow(nullptr);
  // Each call with a null object must return without touching memory; the last one passes a null
  // target with a valid source.
  ObjectLookAt(nullptr, 1, 1, 1);
  ObjectSetPosition(nullptr, 1, 1, 1);
  ObjectRotateTranslate(nullptr, 1, 1, 1, 1, 1, 1);
  ObjectScrollTexture(nullptr, 1, 1);
  ObjectComputeNormals(nullptr, 1);
  ObjectCopyVertices(nullptr, &m.object);
}

}  // namespace
