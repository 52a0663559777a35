// Missing and damaged data: every picture and model of the built demo.qxd in turn taken out of
// the archive, cut to half (its plain bytes, or its packed bytes), replaced by random bytes, or
// replaced by a packed header over a random stream, as a loose file that overrides the member.
// Each time the assets are loaded and the timeline's whole dispatch is walked with a scripted
// song position (every order of the first two songs at several rows, and the third song) at a
// tiny viewport. Nothing crashes, no frame leaves a GL error, and the damaged asset fails the
// way the show defines: its texture slot stays empty, its objects are null, the rest loads.
// The music modules are not read by the show's frames; their sweep is in startup_music_gltest.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../gl_fixture.h"
#include "app/app_state.h"
#include "archive_writer.h"
#include "built_archive.h"
#include "data/archive.h"
#include "data/texture.h"
#include "demo/assets.h"
#include "demo/crash_scene.h"
#include "demo/demo_state.h"
#include "demo/ostrvo_scene.h"
#include "demo/pec_scenes.h"
#include "demo/timeline.h"
#include "demo/tn_scene.h"
#include "demo/zbrl_scenes.h"
#include "fx/crt_rand.h"
#include "fx/effects.h"
#include "fx/font.h"
#include "fx/particles.h"

namespace {

using namespace built_archive;

constexpr int kViewWidth = 32;
constexpr int kViewHeight = 24;

// The pictures by texture slot.
const char* const kPictures[kTextureSlots] = {
    "t_shar01.raw", "t_water.raw", "t_askin.raw", "t_live.raw",   "t_shar05.raw", "t_lava.raw",
    "font.raw",     "b_kl.raw",    "particle.raw", "qxlogo2.raw", "b_all.raw",    "t_tun.raw",
    "t_tun2.raw",   "t_tun3.raw",  "t_shar06.raw", "envmap.raw",  "t_land.raw",   "b_end.raw",
    "pglava.raw",   "ptelo1.raw",  "ptelo2.raw",   "t_sky.raw",   "t_uwater.raw", "t_polen.raw",
    "t_white.raw",  "t_green.raw", "t_matrix.raw"};

// Every object pointer of the show with the model file it is loaded from.
struct ObjectModel {
  SceneObject* AssetState::*object;
  const char* file;
};
const ObjectModel kObjectModels[] = {
    {&AssetState::objTna, "tna.q3d"},         {&AssetState::objTn1, "tn1.q3d"},
    {&AssetState::objTn2, "tn2.q3d"},         {&AssetState::objTns, "tns.q3d"},
    {&AssetState::objLand, "f_land1.q3d"},    {&AssetState::objLandA, "f_land1.q3d"},
    {&AssetState::objLandB, "f_land2.q3d"},   {&AssetState::objTun, "ftun0.q3d"},
    {&AssetState::objTunA, "ftun1.q3d"},      {&AssetState::objTunB, "ftun2.q3d"},
    {&AssetState::objPcela, "pcela0.q3d"},    {&AssetState::objKrila, "pkrila0.q3d"},
    {&AssetState::objKrilaA, "pkrila0.q3d"},  {&AssetState::objKrilaB, "pkrila1.q3d"},
    {&AssetState::objPipci, "ppipci0.q3d"},   {&AssetState::objOstrvo, "ostrvo.q3d"},
    {&AssetState::objCvet, "cvet.q3d"},       {&AssetState::objCvetA, "cvet.q3d"},
    {&AssetState::objCvetB, "cvet2.q3d"},     {&AssetState::objWorld, "world.q3d"},
    {&AssetState::objZbrl, "zbrl_0.q3d"},     {&AssetState::objZbrl0, "zbrl_0.q3d"},
    {&AssetState::objZbrl1, "zbrl_1.q3d"},    {&AssetState::objZbrl2, "zbrl_2.q3d"},
    {&AssetState::objZbrl3, "zbrl_3.q3d"},    {&AssetState::objZbrl4, "zbrl_4.q3d"},
    {&AssetState::objZvezd, "zvezd.q3d"},     {&AssetState::objZvezdCopy, "zvezd.q3d"},
    {&AssetState::objMatrix, "matrix.q3d"},   {&AssetState::objPec0, "pec0.q3d"},
    {&AssetState::objPec1, "pec1.q3d"},       {&AssetState::objPec2, "pec2.q3d"},
    {&AssetState::objPec3, "pec3.q3d"},       {&AssetState::objPec4, "pec4.q3d"},
    {&AssetState::objPuca, "puca.q3d"},       {&AssetState::objLand0, "land0.q3d"},
    {&AssetState::objLand1, "land1.q3d"},     {&AssetState::objLand2, "land2.q3d"},
    {&AssetState::objNebo, "nebo.q3d"},
};

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Names of the pictures and models in the archive: the members the show's frames read.
std::vector<std::string> SweptMembers() {
  std::vector<std::string> names;
  for (const ArchiveListing& e : Built().entries)
    if (EndsWith(e.name, ".raw") || EndsWith(e.name, ".q3d")) names.push_back(e.name);
  return names;
}

enum class Damage { kMissing, kHalfPlain, kHalfPacked, kRandom, kRandomPacked };
const Damage kDamages[] = {Damage::kMissing, Damage::kHalfPlain, Damage::kHalfPacked, Damage::kRandom,
                           Damage::kRandomPacked};

const char* DamageName(Damage d) {
  switch (d) {
    case Damage::kMissing: return "missing";
    case Damage::kHalfPlain: return "first half of the plain bytes";
    case Damage::kHalfPacked: return "first half of the packed bytes";
    case Damage::kRandom: return "random bytes";
    case Damage::kRandomPacked: return "packed header over a random stream";
  }
  return "?";
}

uint32_t Seed(const std::string& name, Damage d) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h ^ static_cast<uint32_t>(d);
}

// The loose file that overrides the member, for every damage but kMissing.
std::vector<uint8_t> LooseFileFor(const std::string& name, Damage d) {
  const std::vector<uint8_t> plain = PlainBytes(name);
  const std::vector<uint8_t> stored = StoredBytes(name);
  switch (d) {
    case Damage::kHalfPlain: return std::vector<uint8_t>(plain.begin(), plain.begin() + plain.size() / 2);
    case Damage::kHalfPacked: return std::vector<uint8_t>(stored.begin(), stored.begin() + stored.size() / 2);
    case Damage::kRandom: return RandomBytes(plain.size(), Seed(name, d));
    case Damage::kRandomPacked:
      return RandomPacked(stored.size() < 21 ? 21 : stored.size(), plain.size(), Seed(name, d));
    case Damage::kMissing: break;
  }
  return {};
}

int moduleTokens[3];
struct ScriptedMusic {
  int order = 0;
  int row = 0;
  int calls = 0;
} music;

int FakeGetOrder(MusicModule*) { return music.order; }
int FakeGetRow(MusicModule*) { return music.row; }
uint8_t FakeSetMasterVolume(MusicModule*, int) {
  ++music.calls;
  return 1;
}
uint8_t FakeSongCall(MusicModule*) {
  ++music.calls;
  return 1;
}

// Every piece of show state back to the start of a run.
void ResetShowState() {
  AssetStateReset();
  DemoStateReset();
  EffectsStateReset();
  ParticleStateReset();
  FontStateReset();
  CrtRandReset();
  CrashStateReset();
  OstrvoStateReset();
  PecStateReset();
  TnStateReset();
  ZbrlStateReset();
  ArchiveDecoderReset();
  AppStateReset();
  ShowStateReset();
  for (int i = 0; i < 3; ++i) show.songHandles[i] = reinterpret_cast<MusicModule*>(&moduleTokens[i]);
  timelineMusic = {FakeGetOrder, FakeGetRow, FakeSetMasterVolume, FakeSongCall, FakeSongCall};
  TimelineScenesReset();
  music = ScriptedMusic{};
}

class MemberSweepGl : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Built().entries.empty()) << "no " KESTRALUNE_BUILD_DIR "/demo.qxd";
    // A context this small draws faster without llvmpipe's rasterising threads.
    setenv("LP_NUM_THREADS", "0", 0);
    ASSERT_NE(nullptr, getcwd(previousDir_, sizeof previousDir_));
    char pattern[] = "/tmp/kestralune-sweep-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = pattern;
    ASSERT_EQ(0, chdir(dir_.c_str()));
  }
  void TearDown() override {
    GlFixtureClose();
    TimelineMusicReset();
    TimelineScenesReset();
    AppStateReset();
    ShowStateReset();
    EXPECT_EQ(0, chdir(previousDir_));
    std::remove((dir_ + "/demo.qxd").c_str());
    std::remove((dir_ + "/" + GetParam()).c_str());
    rmdir(dir_.c_str());
  }

  // Lays out the working directory for one damage of `name`.
  void Damaged(const std::string& name, Damage d) {
    std::remove(name.c_str());
    const std::vector<uint8_t> archive = d == Damage::kMissing ? ArchiveWithout({name}) : Built().bytes;
    ASSERT_TRUE(WriteFileBytes("demo.qxd", archive.data(), archive.size()));
    if (d != Damage::kMissing) {
      const std::vector<uint8_t> loose = LooseFileFor(name, d);
      ASSERT_FALSE(loose.empty());
      ASSERT_TRUE(WriteFileBytes(name, loose.data(), loose.size()));
    }
  }

  static void Frame(int order, int row) {
    music.order = order;
    music.row = row;
    Timeline();
  }

  // Every section of the three songs.
  static void WalkShow() {
    const int rows[] = {0, 48};  // 48: the bee after the gun, and the fades of 34 and 35
    for (int order = 0; order <= 35; ++order)
      for (int row : rows) {
        if (order == 35 && row > 16) row = 16;  // row 17 switches songs
        Frame(order, row);
        ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError()) << "first song " << order << ":" << row;
      }
    Frame(35, 17);
    ASSERT_EQ(1, demo.songStage);
    for (int order = 0; order <= 9; ++order)
      for (int row : rows) {
        Frame(order, row);
        ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError()) << "second song " << order << ":" << row;
      }
    Frame(10, 2);
    ASSERT_EQ(2, demo.songStage);
    // The third song: the panels, then the notes, then the last fade.
    for (float clock : {0.0f, 5.5f, 12.5f}) {
      demo.songThreeClock = clock;
      for (int frame = 0; frame < 2; ++frame) {
        Frame(0, 0);
        ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError()) << "third song at " << clock;
      }
    }
    EXPECT_GT(music.calls, 0);
  }

 private:
  char previousDir_[4096] = {};
  std::string dir_;
};

// Width of a texture's picture; 0 for a texture that never got one.
GLint TextureWidth(GLuint name) {
  GLint width = 0;
  glBindTexture(GL_TEXTURE_2D, name);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glBindTexture(GL_TEXTURE_2D, 0);
  return width;
}

// Whether the damaged member still gives an asset: only whole random pictures and packed
// pictures whose random stream happens to decode to a full picture do.
bool StillLoads(const std::string& name, Damage d) {
  if (!EndsWith(name, ".raw")) return false;
  if (d == Damage::kRandom) return true;
  if (d != Damage::kRandomPacked) return false;
  const std::vector<uint8_t> loose = LooseFileFor(name, d);
  uint8_t* unpacked = UnpackMember(loose.data(), static_cast<uint32_t>(loose.size()));
  std::free(unpacked);
  return unpacked != nullptr;
}

TEST_P(MemberSweepGl, ShowRunsThroughEverySectionAndTheAssetFailsAsDefined) {
  const std::string name = GetParam();
  for (Damage d : kDamages) {
    SCOPED_TRACE(name + ": " + DamageName(d));
    Damaged(name, d);
    if (HasFatalFailure()) return;
    ResetShowState();
    ASSERT_TRUE(GlFixtureOpen(kViewWidth, kViewHeight));  // each damage is a run of its own
    ASSERT_EQ(1, LoadAllAssets());

    for (uint16_t slot = 0; slot < kTextureSlots; ++slot) {
      const bool damaged = name == kPictures[slot];
      const bool expected = !damaged || StillLoads(name, d);
      EXPECT_EQ(expected, TextureWidth(textureNames[slot]) != 0) << "texture slot " << slot;
    }
    for (const ObjectModel& m : kObjectModels) {
      const bool expected = name != m.file || StillLoads(name, d);
      EXPECT_EQ(expected, assets.*m.object != nullptr) << "object from " << m.file;
    }

    WalkShow();
    // NOTE: the show leaves its texture objects to the context's end, which is the next open.
    FreeAllAssets();
    if (HasFatalFailure()) return;
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
  }
}

std::string ParamName(const ::testing::TestParamInfo<std::string>& info) {
  std::string s = info.param;
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
}

INSTANTIATE_TEST_SUITE_P(Members, MemberSweepGl, ::testing::ValuesIn(SweptMembers()), ParamName);

// The sweep covers the whole archive: 27 pictures and every model the scenes load.
TEST(MemberSweep, ArchiveHoldsEveryPictureAndModelTheShowLoads) {
  const std::vector<std::string> swept = SweptMembers();
  auto has = [&](const std::string& n) {
    for (const std::string& s : swept)
      if (s == n) return true;
    return false;
  };
  for (const char* picture : kPictures) EXPECT_TRUE(has(picture)) << picture;
  for (const ObjectModel& m : kObjectModels) EXPECT_TRUE(has(m.file)) << m.file;
}

}  // namespace
