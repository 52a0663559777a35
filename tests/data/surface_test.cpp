// Surface looks and texture-coordinate generation: the five mappings on small meshes built in
// code, the angle helpers, the seam shift, repeats, and the material set-up rules.
#include "data/surface.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../core/mesh_fixture.h"
#include "core/transform.h"

namespace {

constexpr double kPi = 3.14159265359;

// A mesh with smooth normals, as the mappings read them, mapped through SetupSurface.
struct MappedMesh : Mesh {
  MappedMesh(std::vector<Vec3> v, const std::vector<uint32_t>& abc, uint16_t surfaceCount = 1)
      : Mesh(std::move(v), abc, 0, surfaceCount) {
    ObjectComputeNormals(&object, 1);
  }
  void Map(uint8_t mapping, uint8_t axis, uint8_t ru = 1, uint8_t rv = 1, uint16_t surface = 0) {
    SetupSurface(&object, surface, 8, 3, 255, 128, 0, 255, mapping, axis, ru, rv);
  }
};

// A flat quad from (x0, y0) to (x1, y1) at height z.
MappedMesh FlatQuad(float x0, float y0, float x1, float y1, float z) {
  return MappedMesh({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}, {0, 1, 2, 0, 2, 3});
}

TEST(PlaneAngleTest, TableOfCases) {
  struct Case {
    double a, c, theta;
  };
  const Case cases[] = {
      {0, 0, kPi},           {0, -1, 4.7123889803850005}, {0, 2, 1.570796326795},
      {-3, 0, kPi},          {3, 0, 0},                   {1, 1, kPi / 4},
      {-1, 1, kPi * 0.75},   {-1, -1, kPi * 1.25},        {1, -1, kPi * 1.75},
      {2, -0.001, 2 * kPi - std::atan(0.0005)},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.theta, PlaneAngle(c.a, c.c), 1e-9) << c.a << "," << c.c;
}

TEST(SphereAnglesTest, PoleAngle) {
  struct Case {
    double a, b, c, phi;
  };
  const Case cases[] = {
      {0, 0, 0, kPi / 2}, {0, -1, 0, kPi}, {0, 1, 0, 0},           {1, 0, 0, kPi / 2},
      {1, 1, 0, kPi / 4}, {0, -1, 1, kPi * 0.75}, {3, 4, 0, kPi / 2 - std::atan(4.0 / 3.0)},
  };
  for (const Case& c : cases) {
    double theta, phi;
    SphereAngles(c.a, c.b, c.c, &theta, &phi);
    EXPECT_NEAR(c.phi, phi, 1e-9) << c.a << "," << c.b << "," << c.c;
    EXPECT_NEAR(PlaneAngle(c.a, c.c), theta, 1e-12);
  }
}

TEST(MapPointTest, CylindricalAngleAroundAxisZero) {
  struct Case {
    Vec3 q;
    double theta;
  };
  const Case cases[] = {{{1, 0, 0}, 0}, {{0, 0, 1}, kPi / 2}, {{-1, 0, 0}, kPi}, {{0, 0, -1}, 1.5 * kPi}};
  for (const Case& c : cases) {
    float u, v;
    MapPoint(2, 0, c.q, 0, 0, &u, &v);
    EXPECT_NEAR(c.theta / (2 * kPi), u, 1e-6) << c.theta;
    EXPECT_FLOAT_EQ(0.5f, v);  // (b + 1) / 2 with b = y = 0
  }
  float u, v;
  MapPoint(2, 0, Vec3{0, 3, 1}, 0, 0, &u, &v);
  EXPECT_FLOAT_EQ(2.0f, v);  // the height is not divided by a half-size
}

TEST(MapPointTest, SphericalPoleAndCentreDirection) {
  float u, v;
  MapPoint(3, 0, Vec3{0, 1, 0}, 0, 0, &u, &v);  // straight above, fZ not +1
  EXPECT_NEAR(0.75, u, 1e-6);
  EXPECT_NEAR(0.0, v, 1e-6);
  MapPoint(3, 0, Vec3{0, -1, 0}, 0, 1, &u, &v);  // straight below, fZ = +1
  EXPECT_NEAR(0.25, u, 1e-6);
  EXPECT_NEAR(1.0, v, 1e-6);
  // Axis 1: a = y, b = z, c = x; the pole is along z.
  MapPoint(3, 1, Vec3{1, 0, 0}, 0, 0, &u, &v);
  EXPECT_NEAR(0.25, u, 1e-6);
  EXPECT_NEAR(0.5, v, 1e-6);
}

TEST(MapPointTest, SeamShiftOnlyWithFlagsAndSide) {
  struct Case {
    Vec3 q;
    int32_t fa, fc;
    float shift;
  };
  const Case cases[] = {
      {{1, 0, 0.1f}, 1, 0, 1}, {{1, 0, 0}, 1, 0, 1},     {{1, 0, -0.1f}, 1, 0, 0},
      {{1, 0, 0.1f}, 0, 0, 0}, {{1, 0, 0.1f}, 1, 1, 0},  {{-1, 0, 0.1f}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    float u, v;
    MapPoint(2, 0, c.q, c.fa, c.fc, &u, &v);
    const double theta = PlaneAngle(c.q.x, c.q.z);
    EXPECT_NEAR(theta / (2 * kPi) + c.shift, u, 1e-6) << c.q.x << " " << c.q.z << " " << c.fa << c.fc;
  }
}

TEST(SetupSurfaceTest, StoresLookAndKeepsMaterial) {
  MappedMesh m = FlatQuad(0, 0, 1, 1, 0);
  m.surfaces[0].specular[0] = 0.25f;
  m.surfaces[0].shininess = 7;
  m.Map(1, 2);
  const Surface& s = m.surfaces[0];
  EXPECT_EQ(8u, s.flags);
  EXPECT_EQ(3, s.texture);
  EXPECT_FLOAT_EQ(1.0f, s.colour[0]);
  EXPECT_NEAR(128.0 / 255.0, s.colour[1], 1e-7);
  EXPECT_FLOAT_EQ(0.0f, s.colour[2]);
  EXPECT_FLOAT_EQ(0.25f, s.specular[0]);
  EXPECT_FLOAT_EQ(7.0f, s.shininess);
}

TEST(SetupSurfaceTest, PlanarBoxCornersAndRepeats) {
  MappedMesh m = FlatQuad(-3, 2, 5, 6, 1.5f);  // flat in z: H.z becomes 1, no division by zero
  m.Map(1, 2);
  // Face 0 corners: (min x, min y), (max x, min y), (max x, max y).
  EXPECT_FLOAT_EQ(0.0f, m.U(0, 0));
  EXPECT_FLOAT_EQ(0.0f, m.V(0, 0));
  EXPECT_FLOAT_EQ(1.0f, m.U(0, 1));
  EXPECT_FLOAT_EQ(0.0f, m.V(0, 1));
  EXPECT_FLOAT_EQ(1.0f, m.U(0, 2));
  EXPECT_FLOAT_EQ(1.0f, m.V(0, 2));
  m.Map(1, 2, 4, 4);
  EXPECT_FLOAT_EQ(4.0f, m.U(0, 2));
  EXPECT_FLOAT_EQ(4.0f, m.V(0, 2));
  EXPECT_FLOAT_EQ(0.0f, m.U(1, 2));
  EXPECT_FLOAT_EQ(4.0f, m.V(1, 2));
  // Axis 0 takes (y, z): z is flat, so v = (0 / 1 + 1) / 2.
  m.Map(1, 0);
  EXPECT_FLOAT_EQ(0.0f, m.U(0, 0));
  EXPECT_FLOAT_EQ(0.5f, m.V(0, 0));
  EXPECT_FLOAT_EQ(1.0f, m.U(0, 2));
  // Axis 1 takes (z, x).
  m.Map(1, 1);
  EXPECT_FLOAT_EQ(0.5f, m.U(0, 1));
  EXPECT_FLOAT_EQ(1.0f, m.V(0, 1));
}

TEST(SetupSurfaceTest, DirectionUsesUncentredPositionAndOriginDivisor) {
  MappedMesh m({{0, 0, 0}, {3, 4, 0}, {0, 0, 2}}, {0, 1, 2});
  for (uint8_t mapping : {0, 5, 255}) {
    m.Map(mapping, 2);
    EXPECT_FLOAT_EQ((0.6f + 1) * 0.5f, m.U(0, 1)) << int(mapping);
    EXPECT_FLOAT_EQ((0.8f + 1) * 0.5f, m.V(0, 1));
    EXPECT_FLOAT_EQ(0.5f, m.U(0, 0));  // 0 / -0.0001
    EXPECT_FLOAT_EQ(0.5f, m.U(0, 2));
  }
  // A vertex whose length underflows to zero in float is divided by -0.0001 as well.
  MappedMesh tiny({{1e-30f, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  tiny.Map(0, 2);
  EXPECT_FLOAT_EQ((1e-30f / -0.0001f + 1.0f) * 0.5f, tiny.U(0, 0));
  m.Map(0, 0);  // axis 0: (y, z)
  EXPECT_FLOAT_EQ((0.8f + 1) * 0.5f, m.U(0, 1));
  EXPECT_FLOAT_EQ(0.5f, m.V(0, 1));
  EXPECT_FLOAT_EQ(1.0f, m.V(0, 2));
}

TEST(SetupSurfaceTest, CylindricalSeamShiftOnAFaceAcrossThetaZero) {
  // Centre at the origin thanks to the mirror triangle; face 0 lies at x > 0 across z = 0.
  MappedMesh m({{1, 0, 0.1f}, {1, 0, 0.2f}, {1, 0, -0.1f}, {-1, 0, -0.2f}, {-1, 0, 0.1f}, {-1, 0, -0.1f}},
         {0, 1, 2, 3, 4, 5});
  m.Map(2, 0);
  const float u0 = static_cast<float>(std::atan(0.1) / (2 * kPi));
  const float u1 = static_cast<float>(std::atan(0.2) / (2 * kPi));
  const float u2 = static_cast<float>((2 * kPi - std::atan(0.1)) / (2 * kPi));
  EXPECT_NEAR((u0 + 1.0f + 1.0f) * 0.5f, m.U(0, 0), 1e-6);
  EXPECT_NEAR((u1 + 1.0f + 1.0f) * 0.5f, m.U(0, 1), 1e-6);
  EXPECT_NEAR((u2 + 1.0f) * 0.5f, m.U(0, 2), 1e-6);
  // The face on the other side is not shifted; its corners sit around theta = pi.
  EXPECT_NEAR((static_cast<float>(PlaneAngle(-1, 0.1) / (2 * kPi)) + 1.0f) * 0.5f, m.U(1, 1), 1e-6);
  // v = ((y + 1) / 2 + 1) / 2 with y = 0.
  EXPECT_FLOAT_EQ(0.75f, m.V(0, 0));
}

TEST(SetupSurfaceTest, SphericalRangeAndRepeat) {
  // An octahedron centred on the origin.
  MappedMesh m({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
         {2, 4, 0, 2, 1, 4, 3, 0, 4, 3, 4, 1, 2, 0, 5, 2, 5, 1, 3, 5, 0, 3, 1, 5});
  m.Map(3, 0, 2, 2);
  for (int f = 0; f < 8; ++f) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(m.U(f, k), 1.0f - 1e-6f);
      EXPECT_LE(m.U(f, k), 3.0f + 1e-6f);  // seam-shifted corners may pass repeat
      EXPECT_GE(m.V(f, k), 1.0f - 1e-6f);
      EXPECT_LE(m.V(f, k), 2.0f + 1e-6f);
    }
  }
  // Face 0 corner 0: the +y pole, phi = 0, with fZ = +1 (all corners z >= 0): theta = pi/2.
  EXPECT_NEAR(2 * (0.25f + 1) * 0.5f, m.U(0, 0), 1e-6);
  EXPECT_NEAR(1.0f, m.V(0, 0), 1e-6);
  // Face 2 corner 0: the -y pole, phi = pi.
  EXPECT_NEAR(2.0f, m.V(2, 0), 1e-6);
}

TEST(SetupSurfaceTest, FacePlanarPicksThePlaneFromTheNormal) {
  // A box-like pair of faces: one facing +x, one facing +y, one facing +z.
  MappedMesh m({{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}},
         {0, 1, 2, 1, 3, 4, 4, 5, 6});
  m.Map(4, 0);
  // Face 0 faces +x: (u, v) from (y, z).
  EXPECT_FLOAT_EQ(0.0f, m.U(0, 0));
  EXPECT_FLOAT_EQ(0.0f, m.V(0, 0));
  EXPECT_FLOAT_EQ(1.0f, m.U(0, 2));
  // Face 1 faces +y: (u, v) from (z, x); corner 1 is vertex 3 at (-1, 1, -1).
  EXPECT_FLOAT_EQ(0.0f, m.U(1, 1));
  EXPECT_FLOAT_EQ(0.0f, m.V(1, 1));
  EXPECT_FLOAT_EQ(1.0f, m.U(1, 2));
  // Face 2 faces +z: (u, v) from (x, y); corner 2 is vertex 6 at (1, -1, 1).
  EXPECT_FLOAT_EQ(1.0f, m.U(2, 2));
  EXPECT_FLOAT_EQ(0.0f, m.V(2, 2));
}

TEST(SetupSurfaceTest, OutOfRangeAndEmptySurfacesAreSafe) {
  MappedMesh m = FlatQuad(0, 0, 1, 1, 0);
  m.surfaces[0].flags = 99;
  SetupSurface(&m.object, 1, 8, 0, 255, 255, 255, 255, 1, 2, 1, 1);
  EXPECT_EQ(99u, m.surfaces[0].flags);
  SetupSurface(nullptr, 0, 8, 0, 255, 255, 255, 255, 1, 2, 1, 1);
  // A surface with no faces, whose first face lies past the array, gets its look only.
  m.surfaces[0].firstFace = 500;
  m.surfaces[0].faceCount = 0;
  m.Map(1, 2);
  EXPECT_EQ(8u, m.surfaces[0].flags);
}

TEST(SurfaceMaterialTest, WhichValuesAndShininessClamp) {
  MappedMesh m = FlatQuad(0, 0, 1, 1, 0);
  SetSurfaceMaterial(&m.object, 0, GL_SPECULAR, 255, 51, 0, 255);
  EXPECT_FLOAT_EQ(1.0f, m.surfaces[0].specular[0]);
  EXPECT_FLOAT_EQ(0.2f, m.surfaces[0].specular[1]);
  SetSurfaceMaterial(&m.object, 0, GL_EMISSION, 0, 0, 102, 255);
  EXPECT_FLOAT_EQ(0.4f, m.surfaces[0].emission[2]);
  const float shininess[][2] = {{200, 128}, {-5, 0}, {100, 100}, {128, 128}};
  for (const auto& c : shininess) {
    SetSurfaceMaterial(&m.object, 0, GL_SHININESS, c[0], 0, 0, 0);
    EXPECT_EQ(c[1], m.surfaces[0].shininess) << c[0];
  }
  const Surface before = m.surfaces[0];
  SetSurfaceMaterial(&m.object, 0, GL_AMBIENT, 9, 9, 9, 9);
  SetSurfaceMaterial(&m.object, 0, GL_DIFFUSE, 9, 9, 9, 9);
  SetSurfaceMaterial(&m.object, 1, GL_SPECULAR, 9, 9, 9, 9);  // past the array: ignored
  EXPECT_EQ(0, std::memcmp(&before, &m.surfaces[0], sizeof(Surface)));
}

TEST(SurfaceMaterialTest, AllSurfaces) {
  MappedMesh m({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, 3);
  SetAllSurfacesMaterial(&m.object, GL_SHININESS, 100, 0, 0, 0);
  for (const Surface& s : m.surfaces) EXPECT_EQ(100.0f, s.shininess);
  SetAllSurfacesMaterial(nullptr, GL_SHININESS, 1, 0, 0, 0);
}

}  // namespace
