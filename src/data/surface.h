// Surface looks and generated texture coordinates: flags, texture, colour and material per
// surface, and five mappings (direction, planar, cylindrical, spherical, face-planar).
#pragma once
#include <cstdint>
#include "data/scene.h"

// How a surface's texture coordinates are generated from its vertices.
enum SurfaceMapping : uint8_t {
  kMapDirection = 0,    // also any value above kMapFacePlanar
  kMapPlanar = 1,
  kMapCylindrical = 2,
  kMapSpherical = 3,
  kMapFacePlanar = 4,
};

// Stores the look of one surface and regenerates the texture coordinates of its faces.
// mapping: 0 (or above 4) direction, 1 planar, 2 cylindrical, 3 spherical, 4 face-planar.
// axis 0, 1, 2 picks the coordinates used. An index not below surfaceCount is ignored.
void SetupSurface(SceneObject* object, uint16_t surface, uint32_t flags, uint8_t texture, uint8_t r,
                  uint8_t g, uint8_t b, uint8_t a, uint8_t mapping, uint8_t axis, uint8_t repeatU,
                  uint8_t repeatV);
// GL_SPECULAR or GL_EMISSION colour on the 0..255 scale, or GL_SHININESS r (clamped to 0..128).
// Any other `which` and an index not below surfaceCount change nothing.
void SetSurfaceMaterial(SceneObject* object, uint16_t surface, uint32_t which, float r, float g,
                        float b, float a);
void SetAllSurfacesMaterial(SceneObject* object, uint32_t which, float r, float g, float b, float a);

// Angle of (a, c) in 0..2pi, a measured from the a axis towards c.
double PlaneAngle(double a, double c);
// theta = PlaneAngle(a, c) and phi, the angle from the +b pole (0) to the -b pole (pi).
void SphereAngles(double a, double b, double c, double* theta, double* phi);
// Raw cylindrical (mapping 2) or spherical (mapping 3) coordinates of a centred point q, with the
// face's sign flags fa, fc for the a and c axes of `axis`.
void MapPoint(uint8_t mapping, uint8_t axis, const Vec3& q, int32_t fa, int32_t fc, float* u, float* v);
