// Paths: B-spline sampling into a point list, and the forward and backward walks over it.
// The number of samples per segment comes from the same double accumulation that samples it.
#include "core/path.h"

#include <cstdlib>

namespace {

// Samples per segment: how many values t = 0, step, 2 step, ... (summed in double) stay below 1.
uint32_t SamplesPerSegment(double step) {
  // Uses the same t += step accumulation as PathBuildSpline, so the count matches that loop
  // exactly. A step of 0.25 gives 4 samples; with 0.1 the ten-fold sum lands just below 1, so it
  // gives 11.
  uint32_t samples = 0;
  for (double t = 0.0; t < 1.0; t += step) ++samples;
  return samples;
}

// Uniform cubic B-spline weights: b0 to b3 always add up to 6, hence the final division by 6. At t
// = 0 the weights are 1, 4, 1 and 0, giving (p0 + 4 p1 + p2) / 6. t squared and b1 are rounded to
// float before use.
float SplineCoordinate(double t, float p0, float p1, float p2, float p3) {
  const float t2 = static_cast<float>(t * t);
  const double t3 = t * t * t;
  const double b0 = 1.0 - 3.0 * t + 3.0 * t2 - t3;
  const float b1 = static_cast<float>(4.0 - 6.0 * t2 + 3.0 * t3);
  const double b2 = 1.0 + 3.0 * t + 3.0 * t2 - 3.0 * t3;
  const double b3 = t3;
  return static_cast<float>((b0 * p0 + b1 * static_cast<double>(p1) + b2 * p2 + b3 * p3) * 0.16666666666666666);
}

}  // namespace

// The count is widened to size_t before the multiply. The result may be null, which PathSetPoint
// tolerates.
Vec3* PathAllocPoints(uint32_t n) { return static_cast<Vec3*>(std::malloc(static_cast<size_t>(n) * sizeof(Vec3))); }

void PathSetPoint(Vec3* points, uint32_t i, float x, float y, float z) {
  if (points) points[i] = Vec3{x, y, z};
}

// Each run of four consecutive control points makes one segment, so n points give n - 3 segments;
// 6 points with steps 4 give 3 * 4 = 12 samples. Null or fewer than four points give an empty
// path, not null. Null comes back only when an allocation fails. calloc starts both walk indices
// at 0.
Path* PathBuildSpline(const Vec3* points, uint32_t n, uint32_t steps) {
  Path* path = static_cast<Path*>(std::calloc(1, sizeof(Path)));
  if (!path) return nullptr;
  const uint32_t segments = (points && n >= 4) ? n - 3 : 0;
  const double step = 1.0 / steps;
  // NOTE: steps of 0 make the step infinite: one sample (t = 0) per segment.
  const uint32_t perSegment = segments ? SamplesPerSegment(step) : 0;
  const uint64_t count = static_cast<uint64_t>(perSegment) * segments;
  if (count == 0) return path;
  path->points = static_cast<Vec3*>(std::malloc(count * sizeof(Vec3)));
  if (!path->points) {
    std::free(path);
    return nullptr;
  }
  path->count = static_cast<uint32_t>(count);
  Vec3* out = path->points;
  for (uint32_t s = 0; s < segments; ++s) {
    const Vec3 &p0 = points[s], &p1 = points[s + 1], &p2 = points[s + 2], &p3 = points[s + 3];
    uint32_t produced = 0;
    // The produced bound holds each segment to exactly perSegment samples, matching what was
    // allocated.
    for (double t = 0.0; t < 1.0 && produced < perSegment; t += step, ++produced) {
      *out++ = Vec3{SplineCoordinate(t, p0.x, p1.x, p2.x, p3.x), SplineCoordinate(t, p0.y, p1.y, p2.y, p3.y),
                    SplineCoordinate(t, p0.z, p1.z, p2.z, p3.z)};
    }
  }
  return path;
}

Vec3* PathNext(Path* path) {
  if (!path || path->count == 0) return nullptr;
  // An index at or past count restarts at 0. After the last point is returned, the walk wraps to
  // the first.
  if (path->nextIndex >= path->count) path->nextIndex = 0;
  Vec3* point = &path->points[path->nextIndex];
  path->nextIndex = path->nextIndex >= path->count - 1 ? 0 : path->nextIndex + 1;
  return point;
}

// Walks backward from backIndex, which starts at 0, so the first call returns point 0 and the
// second returns the last point.
Vec3* PathPrev(Path* path) {
  if (!path || path->count == 0) return nullptr;
  if (path->backIndex >= path->count) path->backIndex = 0;
  Vec3* point = &path->points[path->backIndex];
  path->backIndex = (path->backIndex > 0 ? path->backIndex : path->count) - 1;
  return point;
}

Vec3* PathPeekBack(Path* path, uint32_t k) {
  if (!path || path->count == 0) return nullptr;
  const int64_t count = path->count;
  // k counts steps behind backIndex, wrapping around the path. With count 10, backIndex 2 and k 5,
  // the result -3 becomes 7. backIndex itself is not moved.
  int64_t index = (static_cast<int64_t>(path->backIndex) - k) % count;
  if (index < 0) index += count;
  return &path->points[index];
}

// Null is accepted. The point array and the Path itself are both released.
void PathFree(Path* path) {
  if (!path) return;
  std::free(path->points);
  std::free(path);
}
