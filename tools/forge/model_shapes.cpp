// Shape functions for the closed shapes of the mesh kit.
#include "model_shapes.h"

#include <algorithm>
#include <cmath>

namespace {

// The point (a, b, c) with c on the pole axis, rearranged into x, y, z.
MVec OnAxis(double a, double b, double c, int axis) {
  // The pole coordinate c lands in x for axis 0, in y for axis 1, and in z for any other value. a
  // and b take the remaining two slots in cyclic order.
  switch (axis) {
    case 0: return {c, a, b};
    case 1: return {b, c, a};
    default: return {a, b, c};
  }
}

}  // namespace

MVec SpherePoint(double s, double t, int axis) {
  const double theta = kTwoPi * s, phi = kPi * t;
  // At t = 0, phi is 0 and the pole coordinate is -1. At t = 1 it is +1, and t = 0.5 is the
  // equator.
  return OnAxis(std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta), -std::cos(phi), axis);
}

ShapeFn Ellipsoid(MVec centre, MVec radii, int axis) {
  return [=](double s, double t) {
    const MVec p = SpherePoint(s, t, axis);
    // Radii scale world x, y and z after OnAxis has placed the poles, so they are not given
    // relative to the pole axis.
    return MVec{centre.x + p.x * radii.x, centre.y + p.y * radii.y, centre.z + p.z * radii.z};
  };
}

ShapeFn RoundedBox(MVec centre, MVec halfSizes, double exponent, int axis) {
  return [=](double s, double t) {
    // Each direction is scaled by k so that the summed powers equal 1. With exponent 4 along
    // (1,0,0), k = 1. Along the diagonal, each component is 0.577, the sum is 1/3 and k = 3^0.25 ≈
    // 1.316, so each coordinate reaches about 0.76 of its half-size.
    const MVec d = SpherePoint(s, t, axis);
    // Scale the direction onto the superellipsoid's surface.
    const double k = std::pow(std::pow(std::fabs(d.x), exponent) + std::pow(std::fabs(d.y), exponent) +
                                  std::pow(std::fabs(d.z), exponent),
                              -1.0 / exponent);
    return MVec{centre.x + d.x * k * halfSizes.x, centre.y + d.y * k * halfSizes.y,
                centre.z + d.z * k * halfSizes.z};
  };
}

MVec CurvePoint(const std::vector<MVec>& points, double t) {
  const int spans = static_cast<int>(points.size()) - 1;
  // An empty list yields the origin, and a single point yields that point for every t.
  if (spans < 1) return points.empty() ? MVec{0, 0, 0} : points[0];
  double x = t * spans;
  // With 4 points there are 3 spans, and t = 0.5 gives x = 1.5, i = 1, u = 0.5. Clamping i makes t
  // = 1 land on the last span with u = 1, and values outside 0..1 extrapolate from the end spans.
  int i = static_cast<int>(std::floor(x));
  if (i < 0) i = 0;
  if (i > spans - 1) i = spans - 1;
  const double u = x - i;
  const MVec p1 = points[i], p2 = points[i + 1];
  // A missing neighbour at either end is mirrored through the end point, e.g. p0 = 2*p1 - p2.
  const MVec p0 = i > 0 ? points[i - 1] : p1 * 2.0 - p2;
  const MVec p3 = i + 2 <= spans ? points[i + 2] : p2 * 2.0 - p1;
  const double u2 = u * u, u3 = u2 * u;
  // Returns p1 at u = 0 and p2 at u = 1.
  return (p1 * 2.0 + (p2 - p0) * u + (p0 * 2.0 - p1 * 5.0 + p2 * 4.0 - p3) * u2 +
          (p1 * 3.0 - p0 - p2 * 3.0 + p3) * u3) *
         0.5;
}

ShapeFn SweptTube(std::function<MVec(double)> centre, std::function<double(double)> width,
                  std::function<double(double)> height, MVec up) {
  return [=](double s, double t) {
    const MVec c = centre(t);
    const double e = 1e-3;
    // The central difference is clamped to 0..1, so at the ends it becomes one-sided.
    const MVec tangent = Normalised(centre(std::min(1.0, t + e)) - centre(std::max(0.0, t - e)));
    MVec side = Cross(tangent, up);
    // When the tangent runs parallel to up, the cross product is near zero, so the x axis is used
    // instead.
    if (Length(side) < 1e-6) side = Cross(tangent, MVec{1, 0, 0});
    side = Normalised(side);
    const MVec normal = Cross(side, tangent);
    const double angle = kTwoPi * s;
    return c + side * (width(t) * std::cos(angle)) + normal * (height(t) * std::sin(angle));
  };
}

double RoundedEnds(double t, double end) {
  const double d = std::min(t, 1.0 - t);
  if (d >= end) return 1.0;
  const double x = 1.0 - d / end;
  // d is the distance to the nearer end. With end 0.2 and t = 0.1, d = 0.1 and x = 0.5, giving
  // sqrt(0.75) ≈ 0.866. At t = 0 the result is 0.
  return std::sqrt(std::max(0.0, 1.0 - x * x));
}
