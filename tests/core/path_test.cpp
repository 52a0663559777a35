// Paths: sizes from the segment count and the step accumulation, the spline's first point and
// constant curves, and the forward, backward and peek walks with their wrapping.
#include "core/path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct PathDeleter {
  void operator()(Path* p) const { PathFree(p); }
};
using PathPtr = std::unique_ptr<Path, PathDeleter>;

PathPtr Build(const std::vector<Vec3>& control, uint32_t steps = 60) {
  Vec3* points = PathAllocPoints(static_cast<uint32_t>(control.size()));
  for (uint32_t i = 0; i < control.size(); ++i) PathSetPoint(points, i, control[i].x, control[i].y, control[i].z);
  PathPtr path(PathBuildSpline(points, static_cast<uint32_t>(control.size()), steps));
  std::free(points);
  return path;
}

std::vector<Vec3> Ramp(int n) {
  std::vector<Vec3> control;
  for (int i = 0; i < n; ++i) control.push_back(Vec3{static_cast<float>(i), static_cast<float>(i * i), -1.0f});
  return control;
}

// The same accumulation the builder uses: values of t below 1.
uint32_t Samples(uint32_t steps) {
  uint32_t k = 0;
  for (double t = 0, step = 1.0 / steps; t < 1.0; t += step) ++k;
  return k;
}

TEST(PathTest, SizesFromSegmentsAndSteps) {
  struct Case {
    int controlPoints;
    uint32_t steps;
    uint32_t count;
  };
  const Case cases[] = {
      {4, 60, 60}, {16, 60, 780}, {15, 60, 720}, {8, 60, 300}, {10, 60, 420},
      {3, 60, 0},  {2, 60, 0},    {1, 60, 0},    {5, 10, 2 * Samples(10)}, {5, 3, 2 * Samples(3)},
  };
  for (const Case& c : cases) {
    PathPtr path = Build(Ramp(c.controlPoints), c.steps);
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(c.count, path->count) << c.controlPoints << " points, " << c.steps << " steps";
    EXPECT_EQ(0u, path->nextIndex);
    EXPECT_EQ(0u, path->backIndex);
  }
  EXPECT_EQ(11u, Samples(10));  // 0.1 summed ten times stays just below 1
  EXPECT_EQ(60u, Samples(60));
}

TEST(PathTest, SplinePoints) {
  const std::vector<Vec3> control = {{0, 0, 0}, {6, 0, -6}, {0, 12, 3}, {9, 9, 9}, {1, 2, 3}};
  PathPtr path = Build(control);
  ASSERT_EQ(120u, path->count);
  // t = 0 of each segment: (P[s] + 4 P[s+1] + P[s+2]) / 6.
  EXPECT_FLOAT_EQ(4.0f, path->points[0].x);
  EXPECT_FLOAT_EQ(2.0f, path->points[0].y);
  EXPECT_FLOAT_EQ(-3.5f, path->points[0].z);
  EXPECT_FLOAT_EQ((6 + 0 + 9) / 6.0f, path->points[60].x);
  EXPECT_FLOAT_EQ((0 + 48 + 9) / 6.0f, path->points[60].y);
  // Consecutive segments join: the last point of segment 0 is close to the first of segment 1.
  EXPECT_NEAR(path->points[60].y, path->points[59].y, 0.5f);
  // Midpoint of segment 0 (t = 0.5), weights 23/48, 1/48 ... computed directly.
  const double t = 0.5;
  const double b0 = 1 - 3 * t + 3 * t * t - t * t * t, b1 = 4 - 6 * t * t + 3 * t * t * t,
               b2 = 1 + 3 * t + 3 * t * t - 3 * t * t * t, b3 = t * t * t;
  EXPECT_NEAR((b0 * 0 + b1 * 0 + b2 * 12 + b3 * 9) / 6, path->points[30].y, 1e-5);
}

TEST(PathTest, EqualControlPointsGiveAConstantPath) {
  PathPtr path = Build(std::vector<Vec3>(6, Vec3{1.5f, -2, 0.3f}));
  ASSERT_EQ(180u, path->count);
  for (uint32_t i = 0; i < path->count; ++i) {
    EXPECT_NEAR(1.5f, path->points[i].x, 1e-6f);
    EXPECT_NEAR(-2.0f, path->points[i].y, 1e-6f);
    EXPECT_NEAR(0.3f, path->points[i].z, 1e-6f);
  }
}

// A hand-made path of n points whose x is the index.
struct SmallPath {
  std::vector<Vec3> points;
  Path path{};
  explicit SmallPath(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) points.push_back(Vec3{static_cast<float>(i), 0, 0});
    path.count = n;
    path.points = points.data();
  }
};

TEST(PathTest, WalksForwardBackwardAndPeek) {
  SmallPath p(3);
  std::vector<int> forward, backward;
  for (int i = 0; i < 7; ++i) forward.push_back(static_cast<int>(PathNext(&p.path)->x));
  EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 1, 2, 0}), forward);
  EXPECT_EQ(0u, p.path.backIndex);  // the walks are independent
  for (int i = 0; i < 7; ++i) backward.push_back(static_cast<int>(PathPrev(&p.path)->x));
  EXPECT_EQ((std::vector<int>{0, 2, 1, 0, 2, 1, 0}), backward);
  EXPECT_EQ(1u, p.path.nextIndex);

  SmallPath q(10);
  EXPECT_EQ(9.0f, PathPeekBack(&q.path, 1)->x);  // back index 0
  q.path.backIndex = 5;
  EXPECT_EQ(4.0f, PathPeekBack(&q.path, 1)->x);
  EXPECT_EQ(8.0f, PathPeekBack(&q.path, 7)->x);
  EXPECT_EQ(5u, q.path.backIndex);
  // The peek counts from the back index, which PathPrev has already moved past the point it
  // returned: right after PathPrev returns point 5, a peek of 1 gives point 3.
  EXPECT_EQ(5.0f, PathPrev(&q.path)->x);
  EXPECT_EQ(3.0f, PathPeekBack(&q.path, 1)->x);
  EXPECT_EQ(4.0f, PathPrev(&q.path)->x);
}

TEST(PathTest, EmptyAndNullPaths) {
  PathPtr empty = Build(Ramp(3));
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(nullptr, PathNext(empty.get()));
  EXPECT_EQ(nullptr, PathPrev(empty.get()));
  EXPECT_EQ(nullptr, PathPeekBack(empty.get(), 1));
  EXPECT_EQ(nullptr, PathNext(nullptr));
  PathFree(nullptr);
  PathSetPoint(nullptr, 3, 1, 2, 3);
}

}  // namespace
