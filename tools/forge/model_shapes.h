// Shape functions for AddClosedShape: ellipsoids and rounded boxes with their poles on a chosen
// axis, and tubes swept along a curve with closed, rounded ends.
#pragma once
#include <functional>
#include <vector>

#include "model_mesh.h"

// Point of the unit sphere at (s around, t pole to pole) with the poles on `axis` (0 x, 1 y,
// 2 z): the first pole on the negative side of the axis.
MVec SpherePoint(double s, double t, int axis);
// An ellipsoid around `centre` with half-sizes `radii`, poles on `axis`.
ShapeFn Ellipsoid(MVec centre, MVec radii, int axis);
// A rounded box: the superellipsoid |x/a|^n + |y/b|^n + |z/c|^n = 1 (n 2: ellipsoid, larger
// n: flatter sides, sharper edges), poles on `axis`.
ShapeFn RoundedBox(MVec centre, MVec halfSizes, double exponent, int axis);

// A smooth curve through the points (Catmull-Rom, uniform in the parameter per span), 0..1.
MVec CurvePoint(const std::vector<MVec>& points, double t);
// A tube swept along `centre` (t 0..1): the cross-section is an ellipse of half-sizes
// width(t) across and height(t) along the curve's normal, in the plane at right angles to the
// curve; `up` fixes which way "height" points. Width and height should reach 0 at both ends,
// which are the poles.
ShapeFn SweptTube(std::function<MVec(double)> centre, std::function<double(double)> width,
                  std::function<double(double)> height, MVec up);
// 1 along the middle, falling to 0 at both ends like a quarter circle over `end` of the length.
double RoundedEnds(double t, double end);
