// The .q3d loader on small model files built in code: surface counting and ranges, geometry
// and scale, chunk walking, and the malformed files it must reject without reading outside.
#include "data/model.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "q3d_fixture.h"

namespace {

using q3d::Builder;

// Each test runs in its own temporary directory, writes one model under a fixed name and keeps the
// result in object_, whose arrays are released with std::free before every new load and after the
// test.
class ModelTest : public ::testing::Test {
 protected:
  // Stops the test before anything is written when TempDir could not create and enter a fresh
  // directory.
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  void TearDown() override { FreeObject(); }

  // Frees the previous result first, so table tests that load many files in a row leave nothing
  // behind; a failed write is reported, yet LoadModel still runs and its 1 or 0 is returned.
  int32_t Load(const Builder& file, float sx = 1.0f, float sy = 1.0f, float sz = 1.0f) {
    FreeObject();
    EXPECT_TRUE(file.Write("m.q3d"));
    return LoadModel("m.q3d", &object_, sx, sy, sz);
  }
  void FreeObject() {
    std::free(object_.vertices);
    std::free(object_.normals);
    std::free(object_.faces);
    std::free(object_.surfaces);
    // Resetting to a value-initialised object nulls every pointer, so the FreeObject in TearDown
    // after a Load frees nothing twice.
    object_ = SceneObject{};
  }

  q3d::TempDir dir_;
  SceneObject object_{};
};

// Two triangles over four vertices, with an optional SRFS chunk first.
Builder Quad() { return std::move(Builder(4, 2).Vertices({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}).Faces({0, 1, 2, 0, 2, 3})); }

// With no SRFS chunk the loader makes one surface spanning both faces of the quad.
TEST_F(ModelTest, ReadsGeometryCountsAndOneSurfaceWithoutSrfs) {
  ASSERT_EQ(1, Load(Quad()));
  EXPECT_EQ(4, object_.vertexCount);
  EXPECT_EQ(2, object_.faceCount);
  ASSERT_EQ(1, object_.surfaceCount);
  EXPECT_EQ(0, object_.surfaces[0].firstFace);
  EXPECT_EQ(2, object_.surfaces[0].faceCount);
  // Vertex 2 is the third xyz triple, (1, 1, 0); face 1 is indices 0, 2, 3.
  EXPECT_FLOAT_EQ(1.0f, object_.vertices[2].x);
  EXPECT_FLOAT_EQ(1.0f, object_.vertices[2].y);
  EXPECT_EQ(0u, object_.faces[1].a);
  EXPECT_EQ(2u, object_.faces[1].b);
  EXPECT_EQ(3u, object_.faces[1].c);
  // Normals are allocated zeroed; face normals and uv are left for later steps.
  EXPECT_EQ(0.0f, object_.normals[3].z);
  EXPECT_EQ(0.0f, object_.faces[0].uv[2][1]);
}

// One SRFS record gets the whole face range: its first 1 and count 7 are not used.
TEST_F(ModelTest, SingleSrfsRecordCoversAllFacesWhateverItSays) {
  Builder file(4, 2);
  file.Surfaces({{1, 7}}).Vertices({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}).Faces({0, 1, 2, 0, 2, 3});
  ASSERT_EQ(1, Load(file));
  ASSERT_EQ(1, object_.surfaceCount);
  EXPECT_EQ(0, object_.surfaces[0].firstFace);
  EXPECT_EQ(2, object_.surfaces[0].faceCount);
}

TEST_F(ModelTest, ThreeSurfaceRecordsInFileOrderAndLastSrfsWins) {
  Builder file = q3d::Cube();
  // Both chunks hold three 36-byte records, so the first is read whole and the walk stays in step;
  // the kept ranges 4 + 6 + 2 cover the cube's 12 faces.
  file.Surfaces({{0, 12}, {0, 1}, {5, 5}});  // an earlier chunk, overwritten
  file.Surfaces({{0, 4}, {4, 6}, {10, 2}});  // 108 bytes: three surfaces
  ASSERT_EQ(1, Load(file));
  ASSERT_EQ(3, object_.surfaceCount);
  const q3d::Range expected[] = {{0, 4}, {4, 6}, {10, 2}};
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(expected[s].first, object_.surfaces[s].firstFace) << s;
    EXPECT_EQ(expected[s].count, object_.surfaces[s].faceCount) << s;
  }
}

TEST_F(ModelTest, EverySrfsChunkIsReadWithTheLastOnesCount) {
  // Two records first, three last: the first chunk is read as three records, running into the
  // bytes after it, and the walk goes on from there (here into the middle of a chunk).
  Builder file = q3d::Cube();
  file.Surfaces({{0, 12}, {0, 1}});
  file.Surfaces({{0, 4}, {4, 6}, {10, 2}});
  // The first chunk holds 72 bytes but is read as 3 × 36 = 108, taking the second chunk's 8-byte
  // header and 28 bytes of its records, so the next tag comes from record bytes and the load
  // fails.
  EXPECT_EQ(0, Load(file));
}

// The cube spans -0.5 to 0.5 on each axis, so each extent equals the absolute factor: 0.7, 4 and
// 10.
TEST_F(ModelTest, ScaleFactorsStretchAndMirrorTheCube) {
  ASSERT_EQ(1, Load(q3d::Cube(), 0.7f, 4.0f, -10.0f));
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (int i = 0; i < object_.vertexCount; ++i) {
    const float c[3] = {object_.vertices[i].x, object_.vertices[i].y, object_.vertices[i].z};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], c[k]);
      hi[k] = std::max(hi[k], c[k]);
    }
  }
  EXPECT_FLOAT_EQ(0.7f, hi[0] - lo[0]);
  EXPECT_FLOAT_EQ(4.0f, hi[1] - lo[1]);
  EXPECT_FLOAT_EQ(10.0f, hi[2] - lo[2]);
  // Vertex 4 lies at z = +0.5 in the file; the negative factor mirrors it.
  EXPECT_FLOAT_EQ(-5.0f, object_.vertices[4].z);
}

// Unknown tags, including VREY, one letter off VREX, an odd size of 13 and an empty trailing
// chunk, are stepped over by declared size; faces[1].c reading 3 shows FACE was found at its true
// offset.
TEST_F(ModelTest, UnknownChunksAreSkippedBySize) {
  Builder file(4, 2);
  file.Chunk("ABCD", std::vector<uint8_t>(13, 0x55))
      .Vertices({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0})
      .Chunk("VREY", std::vector<uint8_t>(6, 0x66))
      .Faces({0, 1, 2, 0, 2, 3})
      .Chunk("NOTE", {});
  ASSERT_EQ(1, Load(file));
  EXPECT_EQ(3u, object_.faces[1].c);
}

// Success takes one VREX and one FACE chunk in either order; FACE is needed even with a face count
// of 0, and a repeated VREX is accepted.
TEST_F(ModelTest, GeometryChunkCountDecidesSuccess) {
  struct Case {
    const char* what;
    Builder file;
    int32_t expected;
  };
  const std::vector<float> verts = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  Case cases[] = {
      {"vertices only", std::move(Builder(3, 1).Vertices(verts)), 0},
      {"faces only (no vertices needed for 0 faces)", std::move(Builder(0, 0).Faces({})), 0},
      {"two vertex chunks", std::move(Builder(3, 0).Vertices(verts).Vertices(verts)), 1},
      {"face count 0 with a FACE chunk", std::move(Builder(3, 0).Vertices(verts).Faces({})), 1},
      {"faces before vertices", std::move(Builder(3, 1).Faces({0, 1, 2}).Vertices(verts)), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Load(c.file)) << c.what;
}

TEST_F(ModelTest, RejectsMalformedFiles) {
  struct Case {
    const char* what;
    Builder file;
  };
  const std::vector<float> verts = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  Builder shortHeader(3, 1);
  // The header is 34 bytes: magic, 22 unread bytes, then four 16-bit fields; cutting it to 30
  // keeps the vertex count and loses the face count at offset 30.
  shortHeader.bytes.resize(30);
  Builder partialChunkHeader = std::move(Builder(3, 1).Vertices(verts).Faces({0, 1, 2}));
  partialChunkHeader.bytes.insert(partialChunkHeader.bytes.end(), {'V', 'R', 'E'});
  Builder truncatedFaces = std::move(Builder(3, 1).Vertices(verts).Faces({0, 1, 2}));
  // FACE still declares 6 bytes while only 4 remain.
  truncatedFaces.bytes.resize(truncatedFaces.bytes.size() - 2);
  Builder truncatedVertices = std::move(Builder(3, 1).Faces({0, 1, 2}).Vertices(verts));
  truncatedVertices.bytes.resize(truncatedVertices.bytes.size() - 4);
  // Worked cases: index 3 with 3 vertices is one past the last; surface {1, 1} starts at face 1 of
  // one face; SRFS declares 72 bytes, two records, with 36 before the file ends; a face count of
  // 40 needs 240 bytes where FACE gives 6.
  Case cases[] = {
      {"wrong magic", std::move(Builder(3, 1, "QX3E").Vertices(verts).Faces({0, 1, 2}))},
      {"header cut short", shortHeader},
      {"empty after the header's magic", Builder(0, 0)},  // header only: no chunks
      {"chunk header cut short", partialChunkHeader},
      {"faces cut short", truncatedFaces},
      {"vertices cut short", truncatedVertices},
      {"unknown chunk larger than the file",
       std::move(Builder(3, 1).Vertices(verts).Faces({0, 1, 2}).Chunk("JUNK", {1, 2, 3}, 0xFFFFFFF0u))},
      {"face index at the vertex count", std::move(Builder(3, 1).Vertices(verts).Faces({0, 1, 3}))},
      {"face index far out", std::move(Builder(3, 1).Vertices(verts).Faces({0, 65535, 1}))},
      {"surface range past the faces",
       std::move(Builder(3, 1).Surfaces({{0, 1}, {1, 1}}).Vertices(verts).Faces({0, 1, 2}))},
      {"surface records past the file", std::move(Builder(3, 1).Vertices(verts).Faces({0, 1, 2}).Chunk(
                                            "SRFS", std::vector<uint8_t>(36, 0), 72))},
      {"more faces in the header than the chunk holds",
       std::move(Builder(3, 40).Vertices(verts).Faces({0, 1, 2}))},
  };
  for (const Case& c : cases) EXPECT_EQ(0, Load(c.file)) << c.what;
}

// Nothing is written, so the name is absent from the fresh directory and object_'s pointers must
// stay null.
TEST_F(ModelTest, MissingFileFailsWithNothingAllocated) {
  EXPECT_EQ(0, LoadModel("absent.q3d", &object_, 1, 1, 1));
  EXPECT_EQ(nullptr, object_.vertices);
  EXPECT_EQ(nullptr, object_.surfaces);
}

// XQ3D swaps the first two letters of QX3D; the test expects the failure before any array is set.
TEST_F(ModelTest, WrongMagicAllocatesNothing) {
  EXPECT_EQ(0, Load(Builder(3, 1, "XQ3D").Vertices({0, 0, 0, 1, 0, 0, 1, 1, 0}).Faces({0, 1, 2})));
  EXPECT_EQ(nullptr, object_.vertices);
  EXPECT_EQ(nullptr, object_.faces);
}

}  // namespace
