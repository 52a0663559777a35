// Trig tables and the degree lookup, the rotation builder, both multiplication orders (also
// with the output aliasing an operand) and the triangle normal.
#include "core/math.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

// Applies m to a point as OpenGL does (column-major, w = 1).
Vec3 Apply(const Matrix& m, Vec3 p) {
  const float* e = m.m;
  return Vec3{e[0] * p.x + e[4] * p.y + e[8] * p.z + e[12], e[1] * p.x + e[5] * p.y + e[9] * p.z + e[13],
              e[2] * p.x + e[6] * p.y + e[10] * p.z + e[14]};
}

void ExpectNear(Vec3 expected, Vec3 actual, float tolerance = 1e-5f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

Matrix Translation(float x, float y, float z) {
  Matrix t;
  MatrixIdentity(&t);
  t.m[12] = x;
  t.m[13] = y;
  t.m[14] = z;
  return t;
}

class MathTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildTrigTables(); }
};

TEST_F(MathTest, TablesHoldWholeDegrees) {
  EXPECT_EQ(1.0f, trig.CosTable[0]);
  EXPECT_EQ(0.0f, trig.SinTable[0]);
  EXPECT_FLOAT_EQ(1.0f, trig.SinTable[90]);
  EXPECT_FLOAT_EQ(0.5f, trig.SinTable[30]);
  EXPECT_FLOAT_EQ(-1.0f, trig.CosTable[180]);
  // pi to ten digits leaves a tiny non-zero sine at 180 degrees.
  EXPECT_EQ(static_cast<float>(std::sin(180 * 3.141592654 * 0.005555555555555556)), trig.SinTable[180]);
  EXPECT_NE(0.0f, trig.SinTable[180]);
  EXPECT_FLOAT_EQ(static_cast<float>(std::cos(359 * 3.14159265358979323846 / 180)), trig.CosTable[359]);
}

TEST_F(MathTest, DegreeLookup) {
  const int16_t angles[][2] = {{-90, 270}, {-360, 0}, {359, 359}, {0, 0}, {-1, 359}, {360, 0}, {725, 5}, {-725, 355}};
  for (const auto& c : angles) {
    EXPECT_EQ(c[1], DegreeIndex(c[0])) << c[0];
    EXPECT_EQ(trig.SinTable[c[1]], SinDegrees(c[0])) << c[0];
    EXPECT_EQ(trig.CosTable[c[1]], CosDegrees(c[0])) << c[0];
  }
}

TEST_F(MathTest, RotationElementsAndCameraReset) {
  Matrix r;
  MatrixRotation(&r, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f);
  const double sx = 0.1f, sy = 0.2f, sz = 0.3f, cx = 0.4f, cy = 0.5f, cz = 0.6f;
  const double expected[16] = {cy * cz, -cy * sz, sy, 0, sx * sy * cz + cx * sz, cx * cz - sx * sy * sz, -sx * cy, 0,
                               sx * sz - cx * sy * cz, cx * sy * sz + sx * cz, cx * cy, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(static_cast<float>(expected[i]), r.m[i]) << i;

  MatrixRotationDegrees(&r, 0, 180, 0);
  const float diagonal[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(diagonal[i], r.m[i], 1e-8) << i;
}

TEST_F(MathTest, RotationTurnsByNegativeAnglesXThenYThenZ) {
  // About X alone: +y goes to -z (a turn by -90 degrees).
  Matrix r;
  MatrixRotationDegrees(&r, 90, 0, 0);
  ExpectNear({0, 0, -1}, Apply(r, {0, 1, 0}));
  MatrixRotationDegrees(&r, 0, 90, 0);
  ExpectNear({0, 0, 1}, Apply(r, {1, 0, 0}));
  MatrixRotationDegrees(&r, 0, 0, 90);
  ExpectNear({0, -1, 0}, Apply(r, {1, 0, 0}));
  // Combined: x first, then y, then z.
  MatrixRotationDegrees(&r, 90, 0, 90);
  ExpectNear({0, 0, -1}, Apply(r, {0, 1, 0}));  // x sends y to -z, z leaves -z alone
  MatrixRotationDegrees(&r, 90, 90, 0);
  ExpectNear({1, 0, 0}, Apply(r, {0, 1, 0}));   // -z, then -90 about y sends -z to +x
}

TEST_F(MathTest, MultiplyOrders) {
  const Matrix t = Translation(1, 2, 3);
  Matrix r;
  MatrixRotationDegrees(&r, 0, 0, 90);
  // MatrixMultiply(out, a, b): b acts after a.
  Matrix out;
  MatrixMultiply(&out, &t, &r);
  ExpectNear(Apply(r, Apply(t, {1, 0, 0})), Apply(out, {1, 0, 0}));
  // MatrixPreMultiply(out, a, b): b acts before a.
  MatrixPreMultiply(&out, &t, &r);
  ExpectNear(Apply(t, Apply(r, {1, 0, 0})), Apply(out, {1, 0, 0}));
  // Element formulas.
  Matrix a, b;
  for (int i = 0; i < 16; ++i) {
    a.m[i] = static_cast<float>(i + 1);
    b.m[i] = static_cast<float>((i * 7) % 5 - 2);
  }
  MatrixMultiply(&out, &a, &b);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[4 * i + k] * b.m[4 * k + j];
      EXPECT_EQ(static_cast<float>(sum), out.m[4 * i + j]);
    }
  MatrixPreMultiply(&out, &a, &b);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += b.m[4 * i + k] * a.m[4 * k + j];
      EXPECT_EQ(static_cast<float>(sum), out.m[4 * i + j]);
    }
}

TEST_F(MathTest, OutputMayAliasTheFirstOperand) {
  Matrix a, b;
  MatrixRotationDegrees(&a, 12, 34, 56);
  a.m[12] = 5;
  a.m[13] = -1;
  MatrixRotationDegrees(&b, -70, 10, 200);
  b.m[14] = 2;
  for (auto op : {&MatrixMultiply, &MatrixPreMultiply}) {
    Matrix separate, inPlace = a;
    op(&separate, &a, &b);
    op(&inPlace, &inPlace, &b);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(separate.m[i], inPlace.m[i]) << i;
  }
}

TEST_F(MathTest, ProductMatchesOpenGlOrderOfApplication) {
  // MatrixMultiply(out, m, r) equals glLoadMatrix(r) then glMultMatrix(m), i.e. r * m: checked
  // here with the column-major rule instead of a GL context.
  Matrix m, r, out;
  MatrixRotationDegrees(&m, 30, 0, 0);
  m.m[12] = 4;
  MatrixRotationDegrees(&r, 0, 45, 0);
  MatrixMultiply(&out, &m, &r);
  const Vec3 p{0.3f, -2, 1};
  ExpectNear(Apply(r, Apply(m, p)), Apply(out, p));
}

TEST_F(MathTest, TriangleNormal) {
  struct Case {
    float p[9];
    Vec3 n;
  };
  const Case cases[] = {
      {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}},        // counter-clockwise seen from +z
      {{0, 0, 0, 0, 1, 0, 1, 0, 0}, {0, 0, -1}},
      {{1, 1, 1, 3, 1, 1, 1, 1, 4}, {0, -6, 0}},       // not normalised
      {{0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 0, 0}},        // collinear
      {{5, 5, 5, 5, 5, 5, 5, 5, 5}, {0, 0, 0}},        // coincident
  };
  for (const Case& c : cases) {
    Vec3 n;
    TriangleNormal(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7], c.p[8], &n.x, &n.y, &n.z);
    EXPECT_EQ(c.n.x, n.x);
    EXPECT_EQ(c.n.y, n.y);
    EXPECT_EQ(c.n.z, n.z);
  }
}

}  // namespace
