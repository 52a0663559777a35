// Paths: looping lists of points sampled once from a uniform cubic B-spline through control
// points, then walked one point per call forwards or backwards by the scenes.
#pragma once
#include <cstdint>
#include "core/math.h"

struct Path {
  uint32_t count;      // number of points
  uint32_t nextIndex;  // point PathNext returns next
  uint32_t backIndex;  // point PathPrev returns next
  Vec3* points;        // owned by the path
};

// n uninitialised control points. NOTE: the caller releases them with free().
Vec3* PathAllocPoints(uint32_t n);
// Point i := (x, y, z) when the array exists; i must be below the array's length.
void PathSetPoint(Vec3* points, uint32_t i, float x, float y, float z);
// Samples the n - 3 segments of the spline, `steps` points per unit of the parameter. Fewer than
// four control points give a path of 0 points. Returns null when an allocation fails.
Path* PathBuildSpline(const Vec3* points, uint32_t n, uint32_t steps);
// The point at the forward index, which then moves on (wrapping to 0 after the last point).
Vec3* PathNext(Path* path);
// The point at the backward index, which then moves back (wrapping to the last point).
Vec3* PathPrev(Path* path);
// The point k places behind the backward index, without moving it.
Vec3* PathPeekBack(Path* path, uint32_t k);
void PathFree(Path* path);
