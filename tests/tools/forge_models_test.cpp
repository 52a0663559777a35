// The forged model files: every model the scenes load is made, loads with the engine's loader
// with consistent counts and the surfaces its looks expect, morph partners share one topology,
// lit solids are closed and wound outward, sizes fit the stages, and every run gives the same
// bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../data/q3d_fixture.h"
#include "core/path.h"
#include "data/model.h"
#include "forge_members.h"
#include "model_island.h"

namespace {

// Every model file of the scene tables with the number of surfaces its looks set up.
const std::map<std::string, int> kModelSurfaces = {
    {"tna.q3d", 1},     {"tn1.q3d", 1},     {"tn2.q3d", 1},     {"tns.q3d", 1},     {"f_land1.q3d", 2},
    {"f_land2.q3d", 2}, {"ftun0.q3d", 1},   {"ftun1.q3d", 1},   {"ftun2.q3d", 1},   {"pcela0.q3d", 4},
    {"pkrila0.q3d", 1}, {"pkrila1.q3d", 1}, {"ppipci0.q3d", 1}, {"ostrvo.q3d", 3},  {"cvet.q3d", 4},
    {"cvet2.q3d", 4},   {"world.q3d", 2},   {"zbrl_0.q3d", 1},  {"zbrl_1.q3d", 1},  {"zbrl_2.q3d", 1},
    {"zbrl_3.q3d", 1},  {"zbrl_4.q3d", 1},  {"zvezd.q3d", 1},   {"matrix.q3d", 1},  {"pec0.q3d", 1},
    {"pec1.q3d", 1},    {"pec2.q3d", 1},    {"pec3.q3d", 1},    {"pec4.q3d", 1},    {"puca.q3d", 2},
    {"land0.q3d", 1},   {"land1.q3d", 1},   {"land2.q3d", 1},   {"nebo.q3d", 1}};

const std::vector<std::vector<std::string>> kMorphGroups = {
    {"ftun0.q3d", "ftun1.q3d", "ftun2.q3d"},
    {"f_land1.q3d", "f_land2.q3d"},
    {"pkrila0.q3d", "pkrila1.q3d"},
    {"cvet.q3d", "cvet2.q3d"},
    {"zbrl_0.q3d", "zbrl_1.q3d", "zbrl_2.q3d", "zbrl_3.q3d", "zbrl_4.q3d"},
    {"land0.q3d", "land1.q3d", "land2.q3d"}};

// Lit solids: closed, every edge used once in each direction, enclosing positive volume.
const std::vector<std::string> kClosedSolids = {
    "pcela0.q3d", "ppipci0.q3d", "ostrvo.q3d", "cvet.q3d",   "cvet2.q3d", "zbrl_0.q3d", "zbrl_1.q3d",
    "zbrl_2.q3d", "zbrl_3.q3d",  "zbrl_4.q3d", "zvezd.q3d",  "puca.q3d",   "nebo.q3d"};

std::vector<uint8_t> Generate(const std::string& name) {
  for (const ForgeMember& member : ForgeModelMembers())
    if (name == member.name) return member.generate();
  return {};
}

// A model as the engine loads it, at scale 1.
struct Loaded {
  std::vector<Vec3> vertices;
  std::vector<std::array<uint32_t, 3>> faces;
  std::vector<std::pair<uint16_t, uint16_t>> surfaces;  // first face, face count
  bool ok = false;
};

Loaded Load(const std::string& name, float scale = 1) {
  Loaded model;
  q3d::TempDir dir;
  if (!dir.ok() || !q3d::WriteFile(name, Generate(name))) return model;
  SceneObject object{};
  model.ok = LoadModel(name.c_str(), &object, scale, scale, scale) == 1;
  if (model.ok) {
    model.vertices.assign(object.vertices, object.vertices + object.vertexCount);
    for (uint16_t f = 0; f < object.faceCount; ++f)
      model.faces.push_back({object.faces[f].a, object.faces[f].b, object.faces[f].c});
    for (uint16_t s = 0; s < object.surfaceCount; ++s)
      model.surfaces.push_back({object.surfaces[s].firstFace, object.surfaces[s].faceCount});
  }
  std::free(object.vertices);
  std::free(object.normals);
  std::free(object.faces);
  std::free(object.surfaces);
  return model;
}

// How often each directed edge (from, to) is used by the model's faces.
std::map<std::pair<uint32_t, uint32_t>, int> DirectedEdges(const Loaded& model) {
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (const auto& face : model.faces) {
    for (int k = 0; k < 3; ++k) ++edges[{face[k], face[(k + 1) % 3]}];
  }
  return edges;
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

struct Box {
  Vec3 min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
  void Add(const Vec3& v) {
    min = {std::min(min.x, v.x), std::min(min.y, v.y), std::min(min.z, v.z)};
    max = {std::max(max.x, v.x), std::max(max.y, v.y), std::max(max.z, v.z)};
  }
  Vec3 Size() const { return {max.x - min.x, max.y - min.y, max.z - min.z}; }
};

Box BoxOf(const Loaded& model, int surface = -1) {
  Box box;
  for (size_t f = 0; f < model.faces.size(); ++f) {
    if (surface >= 0 && (f < model.surfaces[surface].first ||
                         f >= static_cast<size_t>(model.surfaces[surface].first + model.surfaces[surface].second)))
      continue;
    for (uint32_t index : model.faces[f]) box.Add(model.vertices[index]);
  }
  return box;
}

double Centre(float a, float b) { return (static_cast<double>(a) + b) * 0.5; }

TEST(ForgeModelsTest, MakesEveryModelOfTheSceneTablesOnce) {
  std::set<std::string> names;
  for (const ForgeMember& member : ForgeModelMembers()) {
    EXPECT_TRUE(names.insert(member.name).second) << member.name << " twice";
    EXPECT_EQ(1u, kModelSurfaces.count(member.name)) << member.name << " is not a model of the scenes";
  }
  EXPECT_EQ(34u, names.size());
  for (const auto& entry : kModelSurfaces) EXPECT_EQ(1u, names.count(entry.first)) << entry.first << " missing";
}

// The file layout itself: header counts, chunk sizes that match them, nothing after the chunks.
TEST(ForgeModelsTest, FilesAreWellFormed) {
  for (const auto& entry : kModelSurfaces) {
    SCOPED_TRACE(entry.first);
    const std::vector<uint8_t> bytes = Generate(entry.first);
    ASSERT_GE(bytes.size(), 34u);
    EXPECT_EQ(0, std::memcmp(bytes.data(), "QX3D", 4));
    const uint32_t vertices = bytes[26] | bytes[27] << 8, faces = bytes[30] | bytes[31] << 8;
    std::map<std::string, uint32_t> sizes;
    size_t at = 34;
    while (at + 8 <= bytes.size()) {
      const std::string tag(reinterpret_cast<const char*>(&bytes[at]), 4);
      sizes[tag] = U32(bytes, at + 4);
      at += 8 + U32(bytes, at + 4);
    }
    EXPECT_EQ(bytes.size(), at);
    EXPECT_EQ(12 * vertices, sizes["VREX"]);
    EXPECT_EQ(6 * faces, sizes["FACE"]);
    EXPECT_EQ(36u * entry.second, sizes["SRFS"]);
  }
}

// Loaded by the engine: counts, the surfaces as contiguous, non-empty ranges in order, real
// triangles, finite coordinates.
TEST(ForgeModelsTest, LoadWithTheSurfacesTheirLooksExpect) {
  for (const auto& entry : kModelSurfaces) {
    SCOPED_TRACE(entry.first);
    const Loaded model = Load(entry.first);
    ASSERT_TRUE(model.ok);
    EXPECT_GT(model.vertices.size(), 3u);
    EXPECT_GT(model.faces.size(), 3u);
    ASSERT_EQ(static_cast<size_t>(entry.second), model.surfaces.size());
    size_t next = 0;
    for (const auto& surface : model.surfaces) {
      EXPECT_EQ(next, surface.first);
      EXPECT_GT(surface.second, 0);
      next = surface.first + surface.second;
    }
    EXPECT_EQ(model.faces.size(), next);
    for (const auto& face : model.faces) EXPECT_TRUE(face[0] != face[1] && face[1] != face[2] && face[0] != face[2]);
    for (const Vec3& v : model.vertices) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
  }
}

TEST(ForgeModelsTest, MorphPartnersShareOneTopology) {
  for (const auto& group : kMorphGroups) {
    const Loaded first = Load(group[0]);
    ASSERT_TRUE(first.ok) << group[0];
    for (size_t i = 1; i < group.size(); ++i) {
      SCOPED_TRACE(group[0] + " and " + group[i]);
      const Loaded other = Load(group[i]);
      ASSERT_TRUE(other.ok);
      EXPECT_EQ(first.vertices.size(), other.vertices.size());
      EXPECT_EQ(first.faces, other.faces);
      EXPECT_EQ(first.surfaces, other.surfaces);
      double moved = 0;
      for (size_t v = 0; v < first.vertices.size() && v < other.vertices.size(); ++v)
        moved = std::max(moved, static_cast<double>(std::fabs(first.vertices[v].y - other.vertices[v].y) +
                                                    std::fabs(first.vertices[v].x - other.vertices[v].x)));
      EXPECT_GT(moved, 0.0) << "the shapes do not differ";
    }
  }
}

TEST(ForgeModelsTest, LitSolidsAreClosedAndWoundOutward) {
  for (const std::string& name : kClosedSolids) {
    SCOPED_TRACE(name);
    const Loaded model = Load(name);
    ASSERT_TRUE(model.ok);
    const auto edges = DirectedEdges(model);
    double volume = 0;
    for (const auto& face : model.faces) {
      const Vec3 &a = model.vertices[face[0]], &b = model.vertices[face[1]], &c = model.vertices[face[2]];
      volume += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
    }
    int bad = 0;
    for (const auto& edge : edges) {
      const auto reverse = edges.find({edge.first.second, edge.first.first});
      if (edge.second != 1 || reverse == edges.end() || reverse->second != 1) ++bad;
    }
    EXPECT_EQ(0, bad) << "edges not shared by exactly two faces of opposite direction";
    // The sky is seen from inside: wound toward its centre.
    if (name == "nebo.q3d") {
      EXPECT_LT(volume, 0);
    } else {
      EXPECT_GT(volume, 0);
    }
  }
}

// The corridor is only ever seen from inside: each segment is a tube open at its two joints,
// seamless around, every face turned toward the axis (so the spot light lights the wall the
// viewer sees).
TEST(ForgeModelsTest, CorridorSegmentsAreTubesFacingTheAxis) {
  for (int k = 0; k < 5; ++k) {
    const std::string name = "pec" + std::to_string(k) + ".q3d";
    SCOPED_TRACE(name);
    const Loaded model = Load(name);
    ASSERT_TRUE(model.ok);
    const auto edges = DirectedEdges(model);
    int outward = 0;
    for (const auto& face : model.faces) {
      const Vec3 &a = model.vertices[face[0]], &b = model.vertices[face[1]], &c = model.vertices[face[2]];
      const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
      const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz;  // the normal's part across the axis
      const float radial = nx * (a.x + b.x + c.x) + ny * (a.y + b.y + c.y);
      if (radial >= 0) ++outward;
    }
    EXPECT_EQ(0, outward) << "faces turned away from the axis";
    int seams = 0, misplacedBorders = 0;
    for (const auto& edge : edges) {
      if (edge.second != 1) ++seams;
      if (edges.count({edge.first.second, edge.first.first})) continue;
      // A border edge: only at the joints, z = -1 or 1.
      const Vec3& a = model.vertices[edge.first.first];
      const Vec3& b = model.vertices[edge.first.second];
      if (std::fabs(std::fabs(a.z) - 1) > 1e-4 || std::fabs(a.z - b.z) > 1e-4) ++misplacedBorders;
    }
    EXPECT_EQ(0, seams) << "edges used twice in one direction";
    EXPECT_EQ(0, misplacedBorders) << "holes away from the joints";
  }
}

TEST(ForgeModelsTest, EveryRunMakesTheSameBytes) {
  for (const ForgeMember& member : ForgeModelMembers()) EXPECT_EQ(member.generate(), member.generate()) << member.name;
}

// Sizes and directions the stages rely on.
TEST(ForgeModelsTest, ShapesFitTheirStages) {
  const Loaded bee = Load("pcela0.q3d");
  const Box body = BoxOf(bee);
  EXPECT_NEAR(0.21, body.Size().z, 0.03) << "the bee is about 0.2 long";
  EXPECT_LT(Centre(BoxOf(bee, 3).min.z, BoxOf(bee, 3).max.z), Centre(BoxOf(bee, 2).min.z, BoxOf(bee, 2).max.z))
      << "face toward -z, stripes behind";

  const Loaded flower = Load("cvet.q3d");
  EXPECT_NEAR(1.73, BoxOf(flower, 2).max.y, 0.03) << "the pollen centre is just under the landing point";
  EXPECT_NEAR(0.3, Centre(BoxOf(flower, 2).min.x, BoxOf(flower, 2).max.x), 0.01);
  EXPECT_GT(BoxOf(Load("cvet2.q3d"), 0).Size().x, 0.45) << "the blossom opens wide";

  const Box island = BoxOf(Load("ostrvo.q3d"), 0);
  EXPECT_NEAR(25, island.Size().x, 3.5);
  EXPECT_NEAR(25, island.Size().z, 3.5);
  const Box world = BoxOf(Load("world.q3d"), 1);
  EXPECT_TRUE(world.max.y >= 80 && world.max.y <= 150) << "sky radius";
  EXPECT_LT(BoxOf(Load("world.q3d"), 0).max.y, 0.5) << "the sea floor stays under the water";

  // The flight tunnel at its load scale: wide enough around the bee, narrow enough to be seen.
  const Loaded tunnel = Load("ftun0.q3d", 0.05f);
  for (const Vec3& v : tunnel.vertices) {
    const double r = std::sqrt(v.x * v.x + v.y * v.y);
    EXPECT_TRUE(r > 0.28 && r < 0.65) << "radius " << r;
  }
  EXPECT_LT(BoxOf(tunnel).min.z, -0.1f) << "starts behind the camera";
  EXPECT_GT(BoxOf(tunnel).max.z, 1.6f) << "reaches past the fog";

  for (int k = 0; k < 5; ++k) {
    const Box blob = BoxOf(Load("zbrl_" + std::to_string(k) + ".q3d"));
    EXPECT_TRUE(blob.Size().x > 0.18 && blob.Size().x < 0.34) << "zbrl_" << k;
    EXPECT_NEAR(0, Centre(blob.min.x, blob.max.x), 0.03) << "zbrl_" << k;
  }

  // Every camera stand-point of the corridor scenes is well inside every segment.
  for (int k = 0; k < 5; ++k) {
    const Loaded segment = Load("pec" + std::to_string(k) + ".q3d");
    double inner = 1e9;
    for (const Vec3& v : segment.vertices) inner = std::min(inner, std::sqrt(static_cast<double>(v.x * v.x + v.y * v.y)));
    EXPECT_GT(inner, 1.9) << "pec" << k;
    EXPECT_LT(inner, 2.6) << "pec" << k;
    EXPECT_NEAR(2.0, BoxOf(segment).Size().z, 1e-4) << "pec" << k;
  }

  const Loaded gun = Load("puca.q3d");
  EXPECT_NEAR(0.6, BoxOf(gun).Size().x, 0.08);
  EXPECT_LT(BoxOf(gun, 1).min.x, BoxOf(gun, 0).min.x - 0.2) << "the barrel points along -x";

  // The crash sky encloses the land and the camera at (0, 3, -40).
  double farthest = 0;
  for (const Vec3& v : Load("land0.q3d").vertices)
    farthest = std::max(farthest, std::sqrt(static_cast<double>(v.x * v.x + v.y * v.y + v.z * v.z)));
  EXPECT_LT(farthest + 10, BoxOf(Load("nebo.q3d")).max.y);
  EXPECT_LT(BoxOf(Load("land0.q3d")).min.z, -34) << "the land reaches the bottom of the view";

  // The fog landscape stays below the camera and leaves the bee's lane clear.
  const Loaded fogLand = Load("f_land1.q3d");
  for (const Vec3& v : fogLand.vertices) {
    EXPECT_LT(v.y, -0.1f);
    if (std::fabs(v.x) < 2.2f && v.z > 5 && v.z < 11) {
      EXPECT_LT(v.y, -1.55f) << v.x << " " << v.z;
    }
  }
}

Path* BuildPath(const std::vector<Vec3>& control) {
  return PathBuildSpline(control.data(), static_cast<uint32_t>(control.size()), 60);
}

// The camera's path and the bee's half-size copy of it stay above the island; the bee's landing
// approach stays above the ground until it reaches the flower.
TEST(ForgeModelsTest, IslandLeavesTheFlightPathsClear) {
  Path* camera = BuildPath({{20.3f, 4.82f, -9.56f},     {12.295f, 3.943f, -3.528f},  {9.014f, 2.998f, 10.069f},
                            {2.396f, 4.372f, 10.653f},  {-7.994f, 3.095f, 5.776f},   {-13.236f, 2.86f, -0.103f},
                            {-12.843f, 3.821f, -7.533f}, {-9.843f, 3.877f, -13.277f}, {-5.583f, 3.585f, -4.7f},
                            {-3.146f, 3.479f, -2.538f}, {0.186f, 3.483f, -6.293f},   {3.419f, 6.298f, -16.696f},
                            {12.515f, 6.298f, -14.429f}, {20.3f, 4.82f, -9.56f},     {12.295f, 3.943f, -3.528f},
                            {9.014f, 2.998f, 10.069f}});
  Path* landing = BuildPath({{4.974f, 2.16f, 4.948f}, {2.857f, 3.14f, 4.049f}, {1.071f, 4, 3.291f}, {0.3f, 1.75f, 0},
                             {0.3f, 1.75f, 0}, {0.3f, 1.75f, 0}, {0.3f, 1.75f, 0}, {4.974f, 2.16f, 4.948f},
                             {2.857f, 3.14f, 4.049f}, {1.071f, 4, 3.291f}});
  ASSERT_TRUE(camera && landing);
  double cameraClear = 1e9, beeClear = 1e9, landingClear = 1e9;
  for (uint32_t i = 0; i < camera->count; ++i) {
    const Vec3 p = camera->points[i];
    cameraClear = std::min(cameraClear, p.y - IslandGroundHeight(p.x, p.z));
    const double bx = p.x * 0.5, by = p.y * 0.5 + 0.5, bz = p.z * 0.5;
    beeClear = std::min(beeClear, by - IslandGroundHeight(bx, bz));
  }
  for (uint32_t i = 0; i < landing->count; ++i) {
    const Vec3 p = landing->points[i];
    const double toFlower = std::hypot(p.x - 0.3, p.z);
    if (toFlower > 0.4) landingClear = std::min(landingClear, p.y - IslandGroundHeight(p.x, p.z));
  }
  EXPECT_GT(cameraClear, 1.0);
  EXPECT_GT(beeClear, 0.3);
  EXPECT_GT(landingClear, 0.15);
  std::printf("clearance: camera %.2f, bee %.2f, landing %.2f\n", cameraClear, beeClear, landingClear);
  PathFree(camera);
  PathFree(landing);
}

}  // namespace
