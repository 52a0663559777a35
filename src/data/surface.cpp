// Surface looks and texture-coordinate generation. Model files carry neither, so every surface
// gets its flags, texture, colour and material here, and its faces' uv pairs are projected from
// the vertex positions by one of five mappings. Runs at load time only.
#include "data/surface.h"

#include <GL/gl.h>
#include <cmath>

namespace {

constexpr double kHalfPi = 1.570796326795;
constexpr double kThreeHalfPi = 4.7123889803850005;
constexpr double kPi = 3.14159265359;
constexpr double kTwoPi = 6.28318530718;
// The two inverses turn MapPoint's angles, theta in [0, 2π) and phi in [0, π], into coordinates
// from 0 to 1.
constexpr double kInvTwoPi = 0.15915494309188485;
constexpr double kInvPi = 0.3183098861837697;
constexpr double kByteScale = 0.00392156862745098;  // 1/255

float Component(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The a, b, c coordinate indices of the cylindrical and spherical mappings for an axis.
void AxisTriple(uint8_t axis, int* a, int* b, int* c) {
  // Axis 0 takes x, y, z in that order; axis 1 rotates the order, and any value above 1 takes the
  // last case. MapPoint turns b into v, while a and c go around it.
  switch (axis) {
    case 0: *a = 0; *b = 1; *c = 2; break;
    case 1: *a = 1; *b = 2; *c = 0; break;
    default: *a = 2; *b = 0; *c = 1; break;
  }
}

// The u and v coordinate indices of the planar and direction mappings for an axis.
void AxisPair(uint8_t axis, int* u, int* v) {
  // The pair is the plane across the axis: axis 0 projects onto y and z, axis 1 onto z and x, and
  // any other value onto x and y.
  switch (axis) {
    case 0: *u = 1; *v = 2; break;
    case 1: *u = 2; *v = 0; break;
    default: *u = 0; *v = 1; break;
  }
}

// +1 when all three values are >= 0, -1 when all are < 0, else 0.
int32_t SignFlag(float p, float q, float r) {
  if (p >= 0.0f && q >= 0.0f && r >= 0.0f) return 1;
  if (p < 0.0f && q < 0.0f && r < 0.0f) return -1;
  return 0;
}

void GenerateCoordinates(SceneObject* object, const Surface& surface, uint8_t mapping, uint8_t axis,
                         uint8_t repeatU, uint8_t repeatV) {
  // NOTE: a surface without faces has no corners to map and no box to read.
  if (surface.faceCount == 0) return;
  const Vec3* v = object->vertices;
  const uint32_t first = surface.firstFace;
  const uint32_t end = first + surface.faceCount;

  // The box covers only the corners of this surface's faces, and it is seeded from the first
  // face's first corner.
  Vec3 lo = v[object->faces[first].a];
  Vec3 hi = lo;
  for (uint32_t f = first; f < end; ++f) {
    const Face& face = object->faces[f];
    const uint32_t corners[3] = {face.a, face.b, face.c};
    for (uint32_t corner : corners) {
      const Vec3& p = v[corner];
      lo.x = std::fmin(lo.x, p.x); lo.y = std::fmin(lo.y, p.y); lo.z = std::fmin(lo.z, p.z);
      hi.x = std::fmax(hi.x, p.x); hi.y = std::fmax(hi.y, p.y); hi.z = std::fmax(hi.z, p.z);
    }
  }
  const Vec3 centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
  Vec3 half{std::fabs(hi.x - lo.x) * 0.5f, std::fabs(hi.y - lo.y) * 0.5f, std::fabs(hi.z - lo.z) * 0.5f};
  // A flat extent would divide by zero below. For example, a surface lying in z = 0 gets half.z =
  // 1, so its z offsets stay 0.
  if (half.x == 0.0f) half.x = 1.0f;
  if (half.y == 0.0f) half.y = 1.0f;
  if (half.z == 0.0f) half.z = 1.0f;

  int ua, va, ta, tb, tc;
  AxisPair(axis, &ua, &va);
  AxisTriple(axis, &ta, &tb, &tc);
  (void)tb;

  for (uint32_t f = first; f < end; ++f) {
    Face& face = object->faces[f];
    const uint32_t corners[3] = {face.a, face.b, face.c};
    Vec3 q[3];
    for (int k = 0; k < 3; ++k) {
      const Vec3& p = v[corners[k]];
      q[k] = Vec3{p.x - centre.x, p.y - centre.y, p.z - centre.z};
    }
    // For each axis, the flag tells whether all three corners of the face lie on the same side of
    // the centre. MapPoint reads the a and c flags to handle the angle seam and the pole.
    const int32_t flag[3] = {SignFlag(q[0].x, q[1].x, q[2].x), SignFlag(q[0].y, q[1].y, q[2].y),
                             SignFlag(q[0].z, q[1].z, q[2].z)};
    for (int k = 0; k < 3; ++k) {
      const Vec3& p = v[corners[k]];
      float u = 0.0f, w = 0.0f;
      switch (mapping) {
        case kMapPlanar:
          // Dividing an offset by the half extent gives -1..1 across the box. For example, a
          // corner at hi on the u axis gives 1.
          u = Component(q[k], ua) / Component(half, ua);
          w = Component(q[k], va) / Component(half, va);
          break;
        case kMapCylindrical:
        case kMapSpherical:
          MapPoint(mapping, axis, q[k], flag[ta], flag[tc], &u, &w);
          break;
        case kMapFacePlanar: {
          const Vec3& n = face.normal;
          // The largest normal component picks the projection plane, tested x first, then y,
          // otherwise z. For example, a normal of (0.6, 0.6, 0) projects along x.
          if (std::fabs(n.x) >= 0.5f) {
            u = q[k].y / half.y;
            w = q[k].z / half.z;
          } else if (std::fabs(n.y) >= 0.5f) {
            u = q[k].z / half.z;
            w = q[k].x / half.x;
          } else {
            u = q[k].x / half.x;
            w = q[k].y / half.y;
          }
          break;
        }
        default: {
          // The direction mapping uses the vertex itself, not its offset from the centre. A vertex
          // at the origin gets length -0.0001, so u and w come out as 0 instead of a division by
          // zero.
          float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
          if (len == 0.0f) len = -0.0001f;
          u = Component(p, ua) / len;
          w = Component(p, va) / len;
          break;
        }
      }
      // This maps -1..1 onto 0..repeat: u = -1 gives 0, and u = 1 with repeatU 2 gives 2.
      face.uv[k][0] = repeatU * (u + 1.0f) * 0.5f;
      face.uv[k][1] = repeatV * (w + 1.0f) * 0.5f;
    }
  }
}

void StoreColour(float* out, float r, float g, float b, float a) {
  out[0] = static_cast<float>(r * kByteScale);
  out[1] = static_cast<float>(g * kByteScale);
  out[2] = static_cast<float>(b * kByteScale);
  out[3] = static_cast<float>(a * kByteScale);
}

}  // namespace

// The result is the angle of (a, c) in [0, 2π), matching atan2(c, a) moved into that range. For
// example, a = -1, c = 1 gives π - π/4 = 3π/4. At the origin it returns π.
double PlaneAngle(double a, double c) {
  if (a == 0.0) {
    if (c == 0.0) return kPi;
    return c < 0.0 ? kThreeHalfPi : kHalfPi;
  }
  if (c == 0.0) return a < 0.0 ? kPi : 0.0;
  if (a > 0.0 && c > 0.0) return std::atan(c / a);
  if (a < 0.0 && c > 0.0) return kPi - std::atan(std::fabs(c / a));
  if (a < 0.0) return kPi + std::atan(std::fabs(c / a));
  return kTwoPi - std::atan(std::fabs(c / a));
}

// Phi is the angle from the +b direction. For example, b = 1 with a² + c² = 1 gives π/2 - π/4 =
// π/4. When a = c = 0, phi is 0, π or π/2, depending on the sign of b.
void SphereAngles(double a, double b, double c, double* theta, double* phi) {
  *theta = PlaneAngle(a, c);
  const double r = std::sqrt(a * a + c * c);
  if (r == 0.0) {
    *phi = b == 0.0 ? kHalfPi : (b < 0.0 ? kPi : 0.0);
  } else if (b == 0.0) {
    *phi = kHalfPi;
  } else if (b > 0.0) {
    *phi = kHalfPi - std::atan(b / r);
  } else {
    *phi = kHalfPi + std::atan(std::fabs(b) / r);
  }
}

void MapPoint(uint8_t mapping, uint8_t axis, const Vec3& q, int32_t fa, int32_t fc, float* u, float* v) {
  int ia, ib, ic;
  AxisTriple(axis, &ia, &ib, &ic);
  const double a = Component(q, ia), b = Component(q, ib), c = Component(q, ic);
  double theta, phi;
  // u is theta/2π, in [0, 1). When a > 0 for every corner and c changes sign across the face,
  // corners with c >= 0 get 1 added. For example, theta 0.1 gives about 1.016, next to a corner at
  // about 0.98 instead of across the whole texture.
  SphereAngles(a, b, c, &theta, &phi);
  // At a = c = 0 the angle is undefined, so it comes from the face: if all corners have c >= 0 the
  // point goes to π/2, otherwise to 3π/2.
  if (a == 0.0 && c == 0.0) theta = fc == 1 ? kHalfPi : kThreeHalfPi;
  // A face lying on the a >= 0 side across theta = 0 keeps its corners next to each other.
  const double shift = (a > 0.0 && c >= 0.0 && fc == 0 && fa == 1) ? 1.0 : 0.0;
  *u = static_cast<float>(theta * kInvTwoPi + shift);
  // Cylindrical v is the centred offset along b, not scaled by the box, so b = 1 gives 1.
  // Spherical v is phi/π, which is 0 at the +b pole and 1 at the -b pole.
  if (mapping == kMapCylindrical) *v = static_cast<float>((b + 1.0) * 0.5);
  else *v = static_cast<float>(phi * kInvPi);
}

void SetupSurface(SceneObject* object, uint16_t surface, uint32_t flags, uint8_t texture, uint8_t r,
                  uint8_t g, uint8_t b, uint8_t a, uint8_t mapping, uint8_t axis, uint8_t repeatU,
                  uint8_t repeatV) {
  // An index past the surfaces, or a missing surface array, changes nothing.
  if (!object || !object->surfaces || surface >= object->surfaceCount) return;
  Surface& s = object->surfaces[surface];
  StoreColour(s.colour, r, g, b, a);
  s.texture = texture;
  s.flags = flags;
  // Every call regenerates the uv pairs of this surface's faces from the current vertex positions.
  GenerateCoordinates(object, s, mapping, axis, repeatU, repeatV);
}

void SetSurfaceMaterial(SceneObject* object, uint16_t surface, uint32_t which, float r, float g,
                        float b, float a) {
  // NOTE: an index beyond the surfaces is ignored rather than written past the array.
  if (!object || !object->surfaces || surface >= object->surfaceCount) return;
  Surface& s = object->surfaces[surface];
  if (which == GL_SPECULAR) {
    StoreColour(s.specular, r, g, b, a);
  } else if (which == GL_EMISSION) {
    StoreColour(s.emission, r, g, b, a);
  } else if (which == GL_SHININESS) {
    // OpenGL's shininess range is 0..128, so r is clamped into it; for example, 200 gives 128. For
    // shininess, g, b and a are ignored.
    s.shininess = r > 128.0f ? 128.0f : (r < 0.0f ? 0.0f : r);
  }
}

void SetAllSurfacesMaterial(SceneObject* object, uint32_t which, float r, float g, float b, float a) {
  if (!object) return;
  // A which value other than GL_SPECULAR, GL_EMISSION or GL_SHININESS leaves every surface
  // unchanged.
  for (uint16_t s = 0; s < object->surfaceCount; ++s) SetSurfaceMaterial(object, s, which, r, g, b, a);
}
