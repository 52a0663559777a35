// The corridor's sliding segments without GL: the 0.05 step toward the viewer and the wrap
// from below -8 back to 8.
#include "demo/pec_scenes.h"

#include <gtest/gtest.h>

#include "core/math.h"
#include "demo/assets.h"

namespace {

class PecSlideTest : public ::testing::Test {
 protected:
  // Segments start hidden with identity matrices, so the test can see the slide set their depth
  // and show them. objPec4 is a separate record that must stay hidden.
  void SetUp() override {
    AssetStateReset();
    PecStateReset();
    for (SceneObject* o : segments_) {
      MatrixIdentity(&o->matrix);
      o->hidden = 1;
    }
    assets.objPec0 = segments_[0];
    assets.objPec1 = segments_[1];
    assets.objPec2 = segments_[2];
    assets.objPec3 = segments_[3];
    assets.objPec4 = &hiddenSegment_;
    hiddenSegment_.hidden = 1;
  }
  void TearDown() override { AssetStateReset(); }

  SceneObject records_[4]{};
  // Pointers into records_, so the asset slots and the checks share the same four records.
  SceneObject* segments_[4] = {&records_[0], &records_[1], &records_[2], &records_[3]};
  SceneObject hiddenSegment_{};
};

TEST_F(PecSlideTest, SegmentsStepTowardTheViewerAndWrapBelowMinusEight) {
  struct Case {
    float before, after;
  };
  // -7.98 becomes -8.03 and is set to 8 in the same frame; exactly -8 stays.
  const Case cases[] = {{-7.98f, 8.0f}, {-7.95f, -7.95f - 0.05f}, {0.0f, -0.05f}, {8.0f, 7.95f}};
  for (int k = 0; k < 4; ++k) pec.pecZ[k] = cases[k].before;
  PecSlideSegments();
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(pec.pecZ[k], cases[k].after) << "segment " << k;
    EXPECT_EQ(segments_[k]->position.z, pec.pecZ[k]);
    EXPECT_EQ(segments_[k]->matrix.m[14], pec.pecZ[k]);
    EXPECT_EQ(segments_[k]->position.x, 0.0f);
    EXPECT_EQ(segments_[k]->hidden, 0u);
  }
  EXPECT_EQ(hiddenSegment_.hidden, 1u);
}

// Segment 0 starts at -4 and passes below -8 after about 81 frames of 0.05. It wraps again about
// 320 frames later, near frame 401. The next wrap, near frame 721, lies beyond the 700 run.
TEST_F(PecSlideTest, StartsFourApartAndLoopsWithinSixteenUnits) {
  EXPECT_FLOAT_EQ(pec.pecZ[0], -4.0f);
  EXPECT_FLOAT_EQ(pec.pecZ[3], 8.0f);
  int wraps = 0;
  float last = pec.pecZ[0];
  for (int frame = 0; frame < 700; ++frame) {
    PecSlideSegments();
    for (float z : pec.pecZ) {
      EXPECT_GE(z, -8.0f);
      EXPECT_LE(z, 8.0f);
    }
    // A wrap is the only step that raises a segment's depth.
    if (pec.pecZ[0] > last) ++wraps;
    last = pec.pecZ[0];
  }
  // About 320 frames per lap.
  EXPECT_EQ(wraps, 2);
}

}  // namespace
