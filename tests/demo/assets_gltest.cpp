// Loading and releasing the show's assets in a headless GL context: an empty directory, a
// directory with a few members, a directory with every model, and the built demo.qxd. Checks the
// scene tables (objects, scales, looks, materials, lights), the placement, the paths, the
// texture slots, and that FreeAllAssets leaves nothing behind.
#include "demo/assets.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../data/q3d_fixture.h"
#include "../gl_fixture.h"
#include "data/archive.h"
#include "data/surface.h"
#include "data/texture.h"
#include "fx/font.h"
#include "fx/particles.h"

namespace {

using ObjectField = SceneObject* AssetState::*;
using SceneField = Scene AssetState::*;

// One object row: its member name for messages, a pointer to the AssetState member that should
// point at its record, the file it is loaded from, and the scale applied at load. The tests check
// Box4's vertex 6, (0.75, 1, 1.5), against these factors.
struct ObjectCase {
  const char* name;
  ObjectField field;
  const char* file;
  float sx, sy, sz;
};

// One scene row: the record capacity expected of the scene's array, its objects in the order they
// take records when every file is present, and the expected settings of light 0.
struct SceneCase {
  const char* name;
  SceneField field;
  uint16_t capacity;
  std::vector<ObjectCase> objects;
  // Light 0.
  uint16_t lightType;
  // Compared with LightSlot::space as it stands.
  uint32_t lightSpace;
  float ambientGrey;  // ambient r = g = b (alpha 1/255 when set, 1 for the default blue)
  // When true the test expects ambient (0, 0, 1, 1) and ignores ambientGrey.
  bool defaultAmbient;
};

// Stringizes the member for failure messages and takes its pointer to member, so each row names
// the field only once.
#define OBJ(f, file, x, y, z) {#f, &AssetState::f, file, x, y, z}

// Five files back two objects each (f_land1, pkrila0, cvet, zbrl_0, zvezd); the tests check each
// such pair is two separate copies. Only sceneZbrl and scenePec use light type 3, which brings the
// spot exponent 24 and cutoff 55 checks.
const std::vector<SceneCase> kScenes = {
    {"sceneTn", &AssetState::sceneTn, 11,
     {OBJ(objTna, "tna.q3d", 0.05f, 0.05f, 0.05f), OBJ(objTn1, "tn1.q3d", 0.05f, 0.05f, 0.05f),
      OBJ(objTn2, "tn2.q3d", 0.05f, 0.05f, 0.05f), OBJ(objTns, "tns.q3d", 0.05f, 0.05f, 0.05f)},
     2, 0, 0, true},
    {"sceneLand", &AssetState::sceneLand, 10,
     {OBJ(objLand, "f_land1.q3d", 0.1f, 0.1f, 0.1f), OBJ(objLandA, "f_land1.q3d", 0.1f, 0.1f, 0.1f),
      OBJ(objLandB, "f_land2.q3d", 0.1f, 0.1f, 0.1f)},
     2, 0, 0, true},
    {"sceneTun", &AssetState::sceneTun, 10,
     {OBJ(objTun, "ftun0.q3d", 0.05f, 0.05f, 0.05f), OBJ(objTunA, "ftun1.q3d", 0.05f, 0.05f, 0.05f),
      OBJ(objTunB, "ftun2.q3d", 0.05f, 0.05f, 0.05f)},
     2, 0, 0, true},
    {"scenePcela", &AssetState::scenePcela, 10,
     {OBJ(objPcela, "pcela0.q3d", 1, 1, 1), OBJ(objKrila, "pkrila0.q3d", 1, 1, 1),
      OBJ(objKrilaA, "pkrila0.q3d", 1, 1, 1), OBJ(objKrilaB, "pkrila1.q3d", 1, 1, 1),
      OBJ(objPipci, "ppipci0.q3d", 1, 1, 1)},
     2, 1, 0.6f, false},
    {"sceneOstrvo", &AssetState::sceneOstrvo, 10,
     {OBJ(objOstrvo, "ostrvo.q3d", 1, 1, 1), OBJ(objCvet, "cvet.q3d", 1, 1, 1),
      OBJ(objCvetA, "cvet.q3d", 1, 1, 1), OBJ(objCvetB, "cvet2.q3d", 1, 1, 1),
      OBJ(objWorld, "world.q3d", 1, 1, 1)},
     2, 1, 0.8f, false},
    {"sceneZbrl", &AssetState::sceneZbrl, 11,
     {OBJ(objZbrl, "zbrl_0.q3d", 1, 1, 1), OBJ(objZbrl0, "zbrl_0.q3d", 1, 1, 1),
      OBJ(objZbrl1, "zbrl_1.q3d", 1, 1, 1), OBJ(objZbrl2, "zbrl_2.q3d", 1, 1, 1),
      OBJ(objZbrl3, "zbrl_3.q3d", 1, 1, 1), OBJ(objZbrl4, "zbrl_4.q3d", 1, 1, 1),
      OBJ(objZvezd, "zvezd.q3d", 0.2f, 0.2f, 0.2f), OBJ(objZvezdCopy, "zvezd.q3d", 0.2f, 0.2f, 0.2f),
      OBJ(objMatrix, "matrix.q3d", 0.7f, 4, 10)},
     3, 1, 0, true},
    {"scenePec", &AssetState::scenePec, 8,
     {OBJ(objPec0, "pec0.q3d", 1, 1, 2), OBJ(objPec1, "pec1.q3d", 1, 1, 2), OBJ(objPec2, "pec2.q3d", 1, 1, 2),
      OBJ(objPec3, "pec3.q3d", 1, 1, 2), OBJ(objPec4, "pec4.q3d", 1, 1, 2),
      OBJ(objPuca, "puca.q3d", 1, 1, 1)},
     3, 1, 0.6f, false},
    {"sceneLand0", &AssetState::sceneLand0, 10,
     {OBJ(objLand0, "land0.q3d", 1, 1, 1), OBJ(objLand1, "land1.q3d", 1, 1, 1),
      OBJ(objLand2, "land2.q3d", 1, 1, 1), OBJ(objNebo, "nebo.q3d", 1, 1, 1)},
     2, 1, 0.8f, false},
};

#undef OBJ

// One surface look: flags, texture slot, mapping, axis, repeat.
struct LookCase {
  // The member name, stringized for SCOPED_TRACE.
  const char* name;
  ObjectField field;
  // Index of the surface within the object; Box4 has surfaces 0 to 3.
  uint16_t surface;
  uint32_t flags;
  // The texture slot, then the mapping, axis and repeat counts that are passed to SetupSurface
  // when the reference copy is built.
  uint8_t texture, mapping, axis, repeatU, repeatV;
};

// Same stringize-and-point trick as OBJ, keyed by object and surface.
#define LOOK(f, s, flags, tex, map, axis, ru, rv) {#f, &AssetState::f, s, flags, tex, map, axis, ru, rv}

// A surface absent from this table is expected to keep flags 8 and texture 0. An object may appear
// on several rows, one per surface, as objPcela does for surfaces 0 to 3.
const std::vector<LookCase> kLooks = {
    LOOK(objTna, 0, 8, 12, 2, 1, 8, 8),      LOOK(objTn1, 0, 12, 12, 0, 2, 1, 1),
    LOOK(objTn2, 0, 12, 13, 0, 2, 1, 1),     LOOK(objTns, 0, 12, 12, 0, 2, 1, 1),
    LOOK(objLand, 0, 8, 0, 1, 2, 1, 1),      LOOK(objLand, 1, 8, 4, 1, 2, 1, 1),
    LOOK(objTun, 0, 8, 2, 2, 1, 2, 8),       LOOK(objPcela, 0, 10, 19, 3, 2, 1, 1),
    LOOK(objPcela, 1, 10, 20, 2, 1, 2, 2),   LOOK(objPcela, 2, 10, 19, 2, 1, 2, 2),
    LOOK(objPcela, 3, 10, 18, 1, 2, 1, 1),   LOOK(objKrila, 0, 12, 19, 3, 1, 1, 1),
    LOOK(objPipci, 0, 10, 19, 3, 1, 1, 1),   LOOK(objOstrvo, 0, 10, 3, 4, 2, 1, 1),
    LOOK(objOstrvo, 1, 10, 3, 4, 2, 1, 1),   LOOK(objOstrvo, 2, 10, 3, 4, 2, 1, 1),
    LOOK(objCvet, 0, 10, 24, 4, 2, 1, 1),    LOOK(objCvet, 1, 10, 25, 4, 2, 1, 1),
    LOOK(objCvet, 2, 10, 23, 0, 1, 2, 2),    LOOK(objCvet, 3, 10, 25, 3, 2, 2, 2),
    LOOK(objWorld, 0, 10, 22, 4, 2, 2, 2),   LOOK(objWorld, 1, 10, 21, 3, 0, 4, 4),
    LOOK(objZbrl, 0, 10, 4, 4, 1, 1, 1),     LOOK(objZbrl0, 0, 12, 26, 4, 1, 2, 2),
    LOOK(objZbrl1, 0, 12, 4, 4, 1, 2, 2),    LOOK(objZbrl2, 0, 12, 2, 4, 1, 2, 2),
    LOOK(objZbrl3, 0, 12, 26, 4, 1, 2, 2),   LOOK(objZbrl4, 0, 12, 26, 4, 1, 2, 2),
    LOOK(objZvezd, 0, 40, 5, 4, 1, 1, 1),    LOOK(objMatrix, 0, 12, 26, 4, 1, 2, 2),
    LOOK(objPec0, 0, 10, 2, 4, 1, 1, 1),     LOOK(objPec1, 0, 10, 2, 4, 1, 2, 2),
    LOOK(objPec2, 0, 10, 2, 4, 1, 2, 2),     LOOK(objPec3, 0, 10, 2, 4, 1, 2, 2),
    LOOK(objPec4, 0, 10, 2, 4, 1, 2, 2),     LOOK(objPuca, 0, 10, 15, 4, 1, 2, 2),
    LOOK(objPuca, 1, 10, 15, 4, 1, 2, 2),    LOOK(objLand0, 0, 8, 16, 4, 2, 2, 2),
    LOOK(objNebo, 0, 8, 21, 3, 0, 4, 4),
};

#undef LOOK

// Objects given specular white and shininess 100 on every surface.
const ObjectField kShiny[] = {&AssetState::objZbrl, &AssetState::objPec0, &AssetState::objPec1,
                              &AssetState::objPec2, &AssetState::objPec3, &AssetState::objPec4,
                              &AssetState::objPuca};

// A lopsided box (so that no two axes map alike) with four surfaces of three faces each.
q3d::Builder Box4() {
  // Flat x, y, z triples; vertex 6 leaves the loop at (0.75, 1, 1.5), e.g. x 0.5 + 0.25, y 0.5 *
  // 2, z 0.5 * 3.
  std::vector<float> v = q3d::CubeVertices();
  // Steps by three so each pass edits one vertex's three coordinates.
  for (size_t i = 0; i < v.size(); i += 3) {
    v[i] = v[i] + 0.25f;
    v[i + 1] *= 2.0f;
    v[i + 2] *= 3.0f;
  }
  q3d::Builder b(8, 12);
  // Each pair is a first face and a face count, so the four runs of three cover faces 0 to 11 with
  // no gap or overlap.
  b.Surfaces({{0, 3}, {3, 3}, {6, 3}, {9, 3}}).Vertices(v).Faces(q3d::CubeFaces());
  return b;
}

// Every byte is 0x80; only the length decides whether the loader accepts the picture.
bool WriteRaw(const char* name, size_t bytes) { return q3d::WriteFile(name, std::vector<uint8_t>(bytes, 0x80)); }

// Size of the picture uploaded into a slot's texture (0 when none was).
GLint TextureLevelParameter(uint16_t slot, GLenum which) {
  glBindTexture(GL_TEXTURE_2D, textureNames[slot]);
  // Starts at -1 so a query that wrote nothing shows as -1, apart from the 0 of a named texture
  // with no image.
  GLint value = -1;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, which, &value);
  // Unbinds so later GL calls in the test are not made against this slot's texture.
  glBindTexture(GL_TEXTURE_2D, 0);
  return value;
}
GLint TextureWidth(uint16_t slot) { return TextureLevelParameter(slot, GL_TEXTURE_WIDTH); }
GLint TextureHeight(uint16_t slot) { return TextureLevelParameter(slot, GL_TEXTURE_HEIGHT); }

void ExpectIdentityAtOrigin(const SceneObject* o, const char* name) {
  // In a 4 x 4 array the diagonal sits at elements 0, 5, 10 and 15, exactly those with i % 5 == 0;
  // e.g. element 10 must be 1 and element 11 must be 0.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, o->matrix.m[i]) << name << " element " << i;
  EXPECT_EQ(0.0f, o->position.x) << name;
  EXPECT_EQ(0.0f, o->position.y) << name;
  EXPECT_EQ(0.0f, o->position.z) << name;
}

void ExpectTnsPlaced(const SceneObject* tns) {
  ASSERT_NE(nullptr, tns);
  // tns is the one object moved on load: 1.24 along z, both in position and in matrix element 14.
  EXPECT_FLOAT_EQ(1.24f, tns->position.z);
  EXPECT_EQ(0.0f, tns->position.x);
  EXPECT_EQ(0.0f, tns->position.y);
  EXPECT_EQ(0.0f, tns->matrix.m[12]);
  EXPECT_EQ(0.0f, tns->matrix.m[13]);
  EXPECT_FLOAT_EQ(1.24f, tns->matrix.m[14]);
  // Elements 0 to 11 must still be the identity's, with 1 at 0, 5 and 10; element 15 is not
  // checked.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, tns->matrix.m[i]) << i;
}

// Two objects of the same file: equal contents in arrays of their own.
void ExpectSeparateCopies(const SceneObject* a, const SceneObject* b, const char* what) {
  ASSERT_NE(nullptr, a) << what;
  ASSERT_NE(nullptr, b) << what;
  // Distinct records and distinct arrays: both objects loaded from one file must not share
  // storage.
  EXPECT_NE(a, b) << what;
  EXPECT_NE(a->vertices, b->vertices) << what;
  EXPECT_NE(a->normals, b->normals) << what;
  EXPECT_NE(a->faces, b->faces) << what;
  EXPECT_NE(a->surfaces, b->surfaces) << what;
  ASSERT_EQ(a->vertexCount, b->vertexCount) << what;
  ASSERT_EQ(a->faceCount, b->faceCount) << what;
  // Only vertex contents are compared byte for byte; for normals, faces and surfaces just the
  // pointers are checked.
  EXPECT_EQ(0, std::memcmp(a->vertices, b->vertices, sizeof(Vec3) * a->vertexCount)) << what;
}

// Every object of every scene is hidden.
void ExpectAllHidden() {
  for (const SceneCase& sc : kScenes) {
    const Scene& scene = assets.*sc.field;
    // hidden must be exactly 1 on every record a scene holds after loading.
    for (uint16_t i = 0; i < scene.objectCount; ++i) EXPECT_EQ(1u, scene.objects[i].hidden) << sc.name << " " << i;
  }
}

// Changes into a directory for the lifetime of the object.
class WorkingDir {
 public:
  // ok_ is true only when getcwd succeeded and chdir then succeeded; a failed getcwd
  // short-circuits, so no chdir is tried.
  explicit WorkingDir(const char* path) : ok_(getcwd(previous_, sizeof(previous_)) && chdir(path) == 0) {}
  ~WorkingDir() {
    // Returns to the saved directory only when the change happened, so a failed constructor leaves
    // the directory alone.
    if (ok_) {
      EXPECT_EQ(0, chdir(previous_));
    }
  }
  bool ok() const { return ok_; }

 private:
  // Holds the directory to return to; a longer path makes getcwd fail and ok() false.
  char previous_[4096] = {};
  bool ok_;
};

class AssetsGl : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 640 x 480 context is the size LoadAllAssets reports back as screenWidth and
    // screenHeight.
    ASSERT_TRUE(GlFixtureOpen(640, 480));
    AssetStateReset();
  }
  void TearDown() override {
    // Frees before the GL error check, so errors raised while freeing are caught too.
    FreeAllAssets();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    GlFixtureClose();
  }
};

TEST_F(AssetsGl, EmptyDirectoryLoadsNoDataYetBuildsEveryRecordAndFreesCleanly) {
  q3d::TempDir dir;
  ASSERT_TRUE(dir.ok());
  // FreeAllAssets on freshly reset state must do nothing harmful.
  FreeAllAssets();  // before any load: nothing to free, nothing breaks
  ASSERT_EQ(1, LoadAllAssets());

  EXPECT_EQ(640, assets.screenWidth);
  EXPECT_EQ(480, assets.screenHeight);
  // Each centre is one less than half the size: 640 / 2 - 1 = 319 and 480 / 2 - 1 = 239.
  EXPECT_EQ(319.0f, assets.screenCentreX);
  EXPECT_EQ(239.0f, assets.screenCentreY);
  for (const SceneCase& sc : kScenes) {
    const Scene& scene = assets.*sc.field;
    EXPECT_NE(nullptr, scene.objects) << sc.name;
    EXPECT_EQ(sc.capacity, scene.capacity) << sc.name;
    EXPECT_EQ(0, scene.objectCount) << sc.name;
    // With no model files, each scene still gets its array at full capacity, but no records, and
    // every object pointer stays null.
    for (const ObjectCase& oc : sc.objects) EXPECT_EQ(nullptr, assets.*oc.field) << oc.name;
  }
  EXPECT_EQ(kTextureSlots, textureTable.textureCount);
  for (uint16_t slot = 0; slot < kTextureSlots; ++slot) {
    EXPECT_EQ(nullptr, textureTable.textures[slot].pixels) << slot;
    EXPECT_NE(0u, textureNames[slot]) << slot;
  }
  // The slot has a GL name, yet its level-0 width is 0 because nothing was uploaded.
  EXPECT_EQ(0, TextureWidth(0));  // named but never given a picture
  // The particle system uses slot 8's name and the font slot 6's, even when no picture reached
  // either slot.
  EXPECT_EQ(textureNames[8], particles.particleTexture);
  EXPECT_EQ(textureNames[6], font.fontTexture);
  // The glyph for 'A' is the list at fontListBase plus its character code 65.
  const GLuint glyphA = font.fontListBase + 65;
  EXPECT_TRUE(glIsList(glyphA));
  // The paths come from built-in control points, not from files, so all five exist even in an
  // empty directory.
  for (Path* path : {assets.path1, assets.path2, assets.path3, assets.path4, assets.path5}) {
    ASSERT_NE(nullptr, path);
    EXPECT_GT(path->count, 0u);
  }

  FreeAllAssets();
  for (const SceneCase& sc : kScenes) {
    EXPECT_EQ(nullptr, (assets.*sc.field).objects) << sc.name;
    EXPECT_EQ(0, (assets.*sc.field).objectCount) << sc.name;
  }
  EXPECT_EQ(nullptr, assets.path1);
  EXPECT_EQ(nullptr, assets.path5);
  EXPECT_EQ(0, textureTable.textureCount);
  // FreeAllAssets also deletes the font's display lists.
  EXPECT_FALSE(glIsList(glyphA));
  FreeAllAssets();  // twice: still harmless
  // A second free leaves fontBuilt at 0, so the font is rebuilt on the next load.
  EXPECT_EQ(0, assets.fontBuilt);
}

TEST_F(AssetsGl, EverySceneGetsItsLightZero) {
  q3d::TempDir dir;
  ASSERT_TRUE(dir.ok());
  LoadAllAssets();
  for (const SceneCase& sc : kScenes) {
    SCOPED_TRACE(sc.name);
    const Scene& scene = assets.*sc.field;
    const LightSlot& l = scene.lights[0];
    EXPECT_EQ(1u, l.enabled);
    EXPECT_EQ(static_cast<uint32_t>(GL_LIGHT0), l.glLight);
    EXPECT_EQ(sc.lightType, l.type);
    // w = 1 makes light 0 a positional light in GL rather than a directional one.
    EXPECT_EQ(1.0f, l.position[3]);
    EXPECT_EQ(sc.lightSpace, l.space);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(1.0f, l.diffuse[k]);
    if (sc.defaultAmbient) {
      EXPECT_EQ(0.0f, l.ambient[0]);
      EXPECT_EQ(0.0f, l.ambient[1]);
      EXPECT_EQ(1.0f, l.ambient[2]);
      EXPECT_EQ(1.0f, l.ambient[3]);
    } else {
      // The grey is on the 0-255 scale: nearly black, not 60 or 80 % grey.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(sc.ambientGrey / 255.0f, l.ambient[k], 1e-7f);
      EXPECT_NEAR(1.0f / 255.0f, l.ambient[3], 1e-7f);
    }
    // Type 3 is expected with spot exponent 24 and cutoff 55; every other type keeps GL's
    // defaults, 0 and 180.
    const bool spot = sc.lightType == 3;
    EXPECT_EQ(spot ? 24.0f : 0.0f, l.spotExponent);
    EXPECT_EQ(spot ? 55.0f : 180.0f, l.spotCutoff);
    // Only light 0 is set up; each later slot stays disabled with type 0.
    for (int i = 1; i < kSceneLights; ++i) {
      EXPECT_EQ(0u, scene.lights[i].enabled) << i;
      EXPECT_EQ(0, scene.lights[i].type) << i;
    }
  }
}

TEST_F(AssetsGl, PathsStartOnTheirFirstControlPointsAndCloseOnThemselves) {
  q3d::TempDir dir;
  ASSERT_TRUE(dir.ok());
  LoadAllAssets();
  struct Case {
    Path* path;
    uint32_t segments;   // control points - 3
    Vec3 p0, p1, p2;     // the first three control points
  };
  const Case cases[] = {
      {assets.path1, 12, {0, 0.3f, 1.5f}, {0, 0.3f, 1.5f}, {-1.5f, 0.3f, 0}},
      {assets.path2, 12, {0, 0.3f, 1.3f}, {-0.3f, 0.3f, 1}, {-1, 0.3f, 0.3f}},
      {assets.path3, 13, {20.3f, 4.82f, -9.56f}, {12.295f, 3.943f, -3.528f}, {9.014f, 2.998f, 10.069f}},
      {assets.path4, 7, {4.974f, 2.16f, 4.948f}, {2.857f, 3.14f, 4.049f}, {1.071f, 4, 3.291f}},
      {assets.path5, 5, {0, 2.42f, -2.8f}, {3.76f, 3.94f, -1.92f}, {1.06f, 3.11f, 1.112f}},
  };
  // Taken from the first path; every later path must give the same samples per segment.
  uint32_t perSegment = 0;
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, c.path);
    // The sample count must be an exact multiple of the segments, e.g. 12 segments of 60 samples
    // give 720 points.
    ASSERT_EQ(0u, c.path->count % c.segments);
    const uint32_t samples = c.path->count / c.segments;
    if (perSegment == 0) perSegment = samples;
    EXPECT_EQ(perSegment, samples) << "every path is sampled with the same step";
    EXPECT_GE(samples, 60u);
    // Between 60 and 61 samples per segment.
    EXPECT_LE(samples, 61u);
    // A B-spline segment starts at (p0 + 4 p1 + p2) / 6.
    const Vec3& first = c.path->points[0];
    // For path1 this gives (0 + 0 - 1.5) / 6 = -0.25 for x, (0.3 + 1.2 + 0.3) / 6 = 0.3 for y and
    // (1.5 + 6 + 0) / 6 = 1.25 for z.
    EXPECT_NEAR((c.p0.x + 4 * c.p1.x + c.p2.x) / 6, first.x, 1e-4f);
    EXPECT_NEAR((c.p0.y + 4 * c.p1.y + c.p2.y) / 6, first.y, 1e-4f);
    EXPECT_NEAR((c.p0.z + 4 * c.p1.z + c.p2.z) / 6, first.z, 1e-4f);
    // The last three control points repeat the first three: the last sample is one step short
    // of the first point.
    float longestStep = 0;
    // The longest gap between neighbouring samples sets the tolerance for closing the loop.
    for (uint32_t i = 1; i < c.path->count; ++i) {
      const Vec3 &a = c.path->points[i - 1], &b = c.path->points[i];
      longestStep = std::fmax(longestStep, std::hypot(b.x - a.x, b.y - a.y, b.z - a.z));
    }
    const Vec3& last = c.path->points[c.path->count - 1];
    // The gap from the last sample back to the first may exceed the longest step by no more than 1
    // %.
    EXPECT_LE(std::hypot(first.x - last.x, first.y - last.y, first.z - last.z), longestStep * 1.01f);
  }
}

// Only five models and three pictures are written; every other file the loader asks for does not
// exist in the directory.
TEST_F(AssetsGl, FewMembersLoadAndAMissingFileCostsOnlyItsObject) {
  q3d::TempDir dir;
  ASSERT_TRUE(dir.ok());
  for (const char* file : {"tna.q3d", "tns.q3d", "zbrl_0.q3d", "pec2.q3d", "cvet.q3d"})
    ASSERT_TRUE(Box4().Write(file));
  // A raw RGB picture is width * height * 3 bytes: 196608 for 256 x 256, 12288 for 64 x 64.
  ASSERT_TRUE(WriteRaw("t_water.raw", 256 * 256 * 3));  // slot 1
  ASSERT_TRUE(WriteRaw("t_green.raw", 64 * 64 * 3));    // slot 25
  // Being 196607 bytes, slot 16's picture is refused and its texture gets no image.
  ASSERT_TRUE(WriteRaw("t_land.raw", 256 * 256 * 3 - 1));  // slot 16: one byte short

  ASSERT_EQ(1, LoadAllAssets());

  // sceneTn: tn1 and tn2 are missing, so tns takes the second record.
  EXPECT_EQ(2, assets.sceneTn.objectCount);
  EXPECT_EQ(&assets.sceneTn.objects[0], assets.objTna);
  EXPECT_EQ(nullptr, assets.objTn1);
  EXPECT_EQ(nullptr, assets.objTn2);
  EXPECT_EQ(&assets.sceneTn.objects[1], assets.objTns);
  // Placement goes with the object, not its record number, so tns is moved even from record 1.
  ExpectTnsPlaced(assets.objTns);
  ExpectIdentityAtOrigin(assets.objTna, "objTna");
  // Load scales: tns at 0.05, pec2 stretched twice along z.
  const Vec3 corner = assets.objTns->vertices[6];  // (0.75, 1, 1.5) in the file
  // 0.75 * 0.05 = 0.0375; the y and z lines give 0.05 and 0.075.
  EXPECT_FLOAT_EQ(0.75f * 0.05f, corner.x);
  EXPECT_FLOAT_EQ(1.0f * 0.05f, corner.y);
  EXPECT_FLOAT_EQ(1.5f * 0.05f, corner.z);
  ASSERT_NE(nullptr, assets.objPec2);
  // pec2's z scale of 2 turns the file's 1.5 into 3.
  EXPECT_FLOAT_EQ(3.0f, assets.objPec2->vertices[6].z);
  // pec2 is the only pec model written, so it takes scenePec's first record.
  EXPECT_EQ(1, assets.scenePec.objectCount);

  // sceneZbrl: the two zbrl_0 objects are separate copies with their own looks and materials.
  EXPECT_EQ(2, assets.sceneZbrl.objectCount);
  ExpectSeparateCopies(assets.objZbrl, assets.objZbrl0, "zbrl_0");
  // objZbrl and objZbrl0 have different kLooks rows, 10 and 4 against 12 and 26, so each copy kept
  // its own.
  EXPECT_EQ(10u, assets.objZbrl->surfaces[0].flags);
  EXPECT_EQ(4, assets.objZbrl->surfaces[0].texture);
  EXPECT_EQ(12u, assets.objZbrl0->surfaces[0].flags);
  EXPECT_EQ(26, assets.objZbrl0->surfaces[0].texture);
  // objZbrl is in kShiny and objZbrl0 is not, so only the first copy gets specular 1 and shininess
  // 100 on its four surfaces.
  for (uint16_t s = 0; s < 4; ++s) {
    EXPECT_FLOAT_EQ(1.0f, assets.objZbrl->surfaces[s].specular[0]) << s;
    EXPECT_FLOAT_EQ(100.0f, assets.objZbrl->surfaces[s].shininess) << s;
    EXPECT_FLOAT_EQ(0.0f, assets.objZbrl0->surfaces[s].specular[0]) << s;
    EXPECT_FLOAT_EQ(0.0f, assets.objZbrl0->surfaces[s].shininess) << s;
  }
  // pec2 is shiny too, through to its last surface, 3.
  EXPECT_FLOAT_EQ(100.0f, assets.objPec2->surfaces[3].shininess);

  // cvet: four looks on the first copy, the defaults on the second.
  ExpectSeparateCopies(assets.objCvet, assets.objCvetA, "cvet");
  // The textures on objCvet's four kLooks rows, surfaces 0 to 3 in order.
  const uint16_t cvetTextures[4] = {24, 25, 23, 25};
  for (uint16_t s = 0; s < 4; ++s) {
    EXPECT_EQ(10u, assets.objCvet->surfaces[s].flags) << s;
    EXPECT_EQ(cvetTextures[s], assets.objCvet->surfaces[s].texture) << s;
    // objCvetA has no kLooks row, so every surface keeps flags 8 and texture 0.
    EXPECT_EQ(8u, assets.objCvetA->surfaces[s].flags) << s;
    EXPECT_EQ(0, assets.objCvetA->surfaces[s].texture) << s;
  }
  ExpectAllHidden();

  // Pictures: the two whole ones are uploaded at their sizes, the short one is refused.
  EXPECT_EQ(256, TextureWidth(1));
  EXPECT_EQ(64, TextureWidth(25));
  EXPECT_EQ(0, TextureWidth(16));
  // After loading, no slot keeps its pixel copy, whether or not its picture was uploaded.
  for (const Texture& t : textureTable.textures) EXPECT_EQ(nullptr, t.pixels);

  FreeAllAssets();
  EXPECT_EQ(nullptr, assets.objTns);
  EXPECT_EQ(nullptr, assets.sceneZbrl.objects);
}

TEST_F(AssetsGl, EveryModelPresentFillsEveryTableRow) {
  q3d::TempDir dir;
  ASSERT_TRUE(dir.ok());
  // A file used by two objects is written twice with the same Box4 contents.
  for (const SceneCase& sc : kScenes)
    for (const ObjectCase& oc : sc.objects) ASSERT_TRUE(Box4().Write(oc.file)) << oc.file;

  ASSERT_EQ(1, LoadAllAssets());

  for (const SceneCase& sc : kScenes) {
    SCOPED_TRACE(sc.name);
    const Scene& scene = assets.*sc.field;
    EXPECT_EQ(sc.capacity, scene.capacity);
    // Every listed object loaded, so the count matches and record i belongs to row i.
    ASSERT_EQ(sc.objects.size(), scene.objectCount);
    for (size_t i = 0; i < sc.objects.size(); ++i) {
      const ObjectCase& oc = sc.objects[i];
      const SceneObject* o = assets.*oc.field;
      ASSERT_EQ(&scene.objects[i], o) << oc.name;
      EXPECT_EQ(1, o->normalMode) << oc.name;
      // e.g. objMatrix, scaled 0.7, 4 and 10, gives 0.525, 4 and 15.
      EXPECT_FLOAT_EQ(0.75f * oc.sx, o->vertices[6].x) << oc.name;
      EXPECT_FLOAT_EQ(1.0f * oc.sy, o->vertices[6].y) << oc.name;
      EXPECT_FLOAT_EQ(1.5f * oc.sz, o->vertices[6].z) << oc.name;
      // tns is left out because it was moved to z 1.24; ExpectTnsPlaced checks it later.
      if (oc.field != &AssetState::objTns) ExpectIdentityAtOrigin(o, oc.name);
      bool shiny = false;
      // An object is shiny only when its field appears in kShiny.
      for (ObjectField f : kShiny) shiny |= f == oc.field;
      for (uint16_t s = 0; s < o->surfaceCount; ++s) {
        const Surface& surface = o->surfaces[s];
        EXPECT_FLOAT_EQ(shiny ? 1.0f : 0.0f, surface.specular[0]) << oc.name << " " << s;
        // Specular alpha is 1 on every surface, shiny or not.
        EXPECT_FLOAT_EQ(1.0f, surface.specular[3]) << oc.name << " " << s;
        EXPECT_FLOAT_EQ(shiny ? 100.0f : 0.0f, surface.shininess) << oc.name << " " << s;
        EXPECT_FLOAT_EQ(0.0f, surface.emission[0]) << oc.name << " " << s;
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(1.0f, surface.colour[k]) << oc.name << " " << s;
        bool listed = false;
        // A surface is listed only when both the object and the surface index match a kLooks row.
        for (const LookCase& lc : kLooks) listed |= lc.field == oc.field && lc.surface == s;
        if (!listed) {
          EXPECT_EQ(8u, surface.flags) << oc.name << " " << s;
          EXPECT_EQ(0, surface.texture) << oc.name << " " << s;
        }
      }
    }
  }
  EXPECT_EQ(9, assets.sceneZbrl.objectCount);
  EXPECT_EQ(6, assets.scenePec.objectCount);
  ExpectTnsPlaced(assets.objTns);
  ExpectAllHidden();
  ExpectSeparateCopies(assets.objLand, assets.objLandA, "f_land1");
  ExpectSeparateCopies(assets.objKrila, assets.objKrilaA, "pkrila0");
  ExpectSeparateCopies(assets.objCvet, assets.objCvetA, "cvet");
  ExpectSeparateCopies(assets.objZbrl, assets.objZbrl0, "zbrl_0");
  ExpectSeparateCopies(assets.objZvezd, assets.objZvezdCopy, "zvezd");

  // Each listed look: flags and texture stored, and the coordinates those of the same model
  // given the same mapping, axis and repeat on its own.
  Scene reference{};
  // A one-record scene, emptied before each look, so every reference copy is loaded on its own.
  CreateScene(&reference, 1);
  for (const LookCase& lc : kLooks) {
    SCOPED_TRACE(std::string(lc.name) + " surface " + std::to_string(lc.surface));
    const SceneObject* o = assets.*lc.field;
    ASSERT_NE(nullptr, o);
    const Surface& surface = o->surfaces[lc.surface];
    EXPECT_EQ(lc.flags, surface.flags);
    EXPECT_EQ(lc.texture, surface.texture);
    float sx = 1, sy = 1, sz = 1;
    const char* file = nullptr;
    for (const SceneCase& sc : kScenes)
      for (const ObjectCase& oc : sc.objects)
        if (oc.field == lc.field) sx = oc.sx, sy = oc.sy, sz = oc.sz, file = oc.file;
    FreeSceneObjects(&reference);
    // Loads the model again with the same scales, so its faces line up with the loaded object's
    // faces.
    SceneObject* copy = AddSceneObject(&reference, file, sx, sy, sz, 1);
    ASSERT_NE(nullptr, copy);
    // The same look with a white colour; the texture coordinates must then equal those of the
    // object in its full scene, so they depend only on the model and these arguments.
    SetupSurface(copy, lc.surface, lc.flags, lc.texture, 255, 255, 255, 255, lc.mapping, lc.axis, lc.repeatU,
                 lc.repeatV);
    // Only the faces of the checked surface, firstFace up to but not including firstFace +
    // faceCount.
    for (uint16_t f = surface.firstFace; f < surface.firstFace + surface.faceCount; ++f)
      for (int corner = 0; corner < 3; ++corner)
        for (int k = 0; k < 2; ++k)
          EXPECT_EQ(copy->faces[f].uv[corner][k], o->faces[f].uv[corner][k]) << "face " << f;
  }
  FreeSceneObjects(&reference);
  // Releases the reference copy's data and then the scene's array, the same two levels the loader
  // allocates.
  FreeSceneArray(&reference);
}

TEST_F(AssetsGl, BuiltArchiveFillsTheScenes) {
  // Runs inside the build directory, where the loader finds the built archive.
  WorkingDir dir(KESTRALUNE_BUILD_DIR);
  ASSERT_TRUE(dir.ok());
  // An empty size for sredina.xm fails the test, since it means no archive is present at all.
  ASSERT_NE(0u, GetMemberSize("sredina.xm")) << "no demo.qxd in " KESTRALUNE_BUILD_DIR;
  // An archive without models is skipped rather than failed.
  if (GetMemberSize("zbrl_0.q3d") == 0) GTEST_SKIP() << "demo.qxd holds no .q3d member yet (zbrl_0.q3d missing)";

  ASSERT_EQ(1, LoadAllAssets());
  // The capacities leave room beyond the loaded objects: 11 for 9 in sceneZbrl and 8 for 6 in
  // scenePec.
  EXPECT_EQ(11, assets.sceneZbrl.capacity);
  EXPECT_EQ(9, assets.sceneZbrl.objectCount);
  EXPECT_EQ(8, assets.scenePec.capacity);
  EXPECT_EQ(6, assets.scenePec.objectCount);
  for (const SceneCase& sc : kScenes) {
    SCOPED_TRACE(sc.name);
    EXPECT_EQ(sc.objects.size(), (assets.*sc.field).objectCount);
    for (const ObjectCase& oc : sc.objects) {
      const SceneObject* o = assets.*oc.field;
      EXPECT_NE(nullptr, o) << oc.name << " from " << oc.file;
      // With objTns left out, every object loaded from the archive stays at the origin with an
      // identity matrix.
      if (o && oc.field != &AssetState::objTns) ExpectIdentityAtOrigin(o, oc.name);
    }
  }
  ExpectAllHidden();
  ExpectSeparateCopies(assets.objLand, assets.objLandA, "f_land1");
  ExpectSeparateCopies(assets.objKrila, assets.objKrilaA, "pkrila0");
  ExpectSeparateCopies(assets.objCvet, assets.objCvetA, "cvet");
  ExpectSeparateCopies(assets.objZbrl, assets.objZbrl0, "zbrl_0");
  ExpectSeparateCopies(assets.objZvezd, assets.objZvezdCopy, "zvezd");
  ExpectTnsPlaced(assets.objTns);
}

TEST_F(AssetsGl, BuiltArchiveFillsEveryTextureSlot) {
  WorkingDir dir(KESTRALUNE_BUILD_DIR);
  ASSERT_TRUE(dir.ok());
  // An archive without pictures is skipped rather than failed.
  if (GetMemberSize("t_shar01.raw") == 0) GTEST_SKIP() << "demo.qxd holds no .raw member yet (t_shar01.raw missing)";

  ASSERT_EQ(1, LoadAllAssets());
  // Width x height of slots 0 to 26.
  const GLint sizes[kTextureSlots][2] = {
      {256, 256}, {256, 256}, {256, 256}, {256, 256}, {256, 256}, {256, 256}, {256, 256},
      {128, 64},  {32, 32},   {256, 128}, {128, 256}, {256, 256}, {256, 256}, {256, 256},
      {256, 256}, {256, 256}, {256, 256}, {128, 64},  {128, 128}, {64, 64},   {128, 128},
      {256, 256}, {256, 256}, {64, 64},   {64, 64},   {64, 64},   {256, 256}};
  // Every slot, 0 to 26, must hold a picture of exactly the listed size.
  for (uint16_t slot = 0; slot < kTextureSlots; ++slot) {
    EXPECT_EQ(sizes[slot][0], TextureWidth(slot)) << "slot " << slot;
    EXPECT_EQ(sizes[slot][1], TextureHeight(slot)) << "slot " << slot;
  }
}

}  // namespace
