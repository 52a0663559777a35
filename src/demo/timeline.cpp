// The timeline: the song state machine that chains the three modules, and the dispatchers of
// the three songs that pick the frame period and the scene for each position. The intro and
// the overlays the dispatchers draw themselves live in overlays.cpp.
#include "demo/timeline.h"

#include "demo/demo_state.h"
#include "demo/scenes.h"
#include "fx/effects.h"
#include "platform/sound.h"

namespace {

constexpr TimelineMusic kSoundLayerMusic = {FMUSIC_GetOrder, FMUSIC_GetRow, FMUSIC_SetMasterVolume,
                                            FMUSIC_PlaySong, FMUSIC_StopSong};

constexpr TimelineScenes kShowScenes = {
    MatrixInterlude, TunnelInterlude, OstrvoScene,  PecBeeScene, PecPucaScene,
    TunBeeScene,     ZbrlStretchScene, ZbrlScene,   LandBeeScene, LandScene,
    TnScene,         CrashScene,       NotesScroller};

// The master volume every module plays at; also the top of each fade.
constexpr int32_t kFullVolume = 150;

// Starts the module of `slot` at full volume, stops the playing one and makes the new one
// slot 0. The fade starts over from full.
void SongSwitch(int slot) {
  demo.fadeLevel = kFullVolume;
  demo.songStage += 1;
  timelineMusic.SetMasterVolume(show.songHandles[slot], kFullVolume);
  timelineMusic.PlaySong(show.songHandles[slot]);
  timelineMusic.StopSong(show.songHandles[0]);
  MusicModule* playing = show.songHandles[slot];
  show.songHandles[slot] = show.songHandles[0];
  show.songHandles[0] = playing;
}

}  // namespace

TimelineMusic timelineMusic = kSoundLayerMusic;
TimelineScenes timelineScenes = kShowScenes;

void TimelineMusicReset() { timelineMusic = kSoundLayerMusic; }
void TimelineScenesReset() { timelineScenes = kShowScenes; }

// NOTE: the library reports -1 for a missing module; as an unsigned position that is past
// every section, so such a frame draws nothing.
void Timeline() {
  const uint32_t order = static_cast<uint32_t>(timelineMusic.GetOrder(show.songHandles[0]));
  const uint32_t row = static_cast<uint32_t>(timelineMusic.GetRow(show.songHandles[0]));

  switch (demo.songStage) {
    case 0:
      if (order == 35 && row >= 17) {
        SongSwitch(1);
        SongTwoTimeline(0, 0);
        return;
      }
      SongOneTimeline(order, row);
      return;
    case 1:
      if (order == 10 && row >= 2) {
        SongSwitch(2);
        SongThreeFrame();
        return;
      }
      SongTwoTimeline(order, row);
      return;
    default:
      SongThreeFrame();
      return;
  }
}

void SongOneTimeline(uint32_t order, uint32_t row) {
  const TimelineScenes& scenes = timelineScenes;
  if (order <= 1) {
    IntroScene();  // writes frameMs in its set-up only
  } else if (order <= 7) {
    show.frameMs = 10;
    scenes.OstrvoScene(order, row);
  } else if (order <= 11) {
    show.frameMs = 10;
    scenes.TunBeeScene(order, row);
  } else if (order <= 14) {
    show.frameMs = 10;
    scenes.ZbrlStretchScene(order, row);
  } else if (order <= 18) {
    show.frameMs = 6;
    scenes.LandBeeScene(order, row);
  } else if (order == 19) {
    show.frameMs = 10;
    scenes.OstrvoScene(order, row);
  } else if (order == 20) {
    show.frameMs = 12;
    scenes.MatrixInterlude(order, row);
  } else if (order == 21) {
    show.frameMs = 12;
    scenes.PecBeeScene(order, row);
  } else if (order <= 24) {
    show.frameMs = 12;
    scenes.MatrixInterlude(order, row);
  } else if (order <= 28) {
    show.frameMs = 12;
    scenes.TnScene();
  } else if (order <= 32) {
    show.frameMs = 12;
    scenes.PecBeeScene(order, row);
  } else if (order <= 34) {
    show.frameMs = 12;
    if (row <= 31) {
      scenes.PecPucaScene(order, row);
    } else {
      scenes.PecBeeScene(order, row);
    }
    if (order == 34 && row >= 48) FadeOutOverlay(1);
  } else if (order == 35) {
    // Rows 17 and later never get here: the state machine has switched songs.
    show.frameMs = 12;
    scenes.PecBeeScene(order, row);
    FadeOutOverlay(1);
  }
  // Order 36 and later: nothing is drawn and the frame period stays.
}

void SongTwoTimeline(uint32_t order, uint32_t row) {
  const TimelineScenes& scenes = timelineScenes;
  switch (order) {
    case 0:
      show.frameMs = 12;
      scenes.MatrixInterlude(order, row);
      RedTint();
      return;
    case 1:
      show.frameMs = 6;
      scenes.LandScene(order, row);
      RedTint();
      return;
    case 2:
      show.frameMs = 10;
      scenes.ZbrlScene(order, row);
      RedTint();
      return;
    case 3:
      show.frameMs = 10;
      scenes.TunnelInterlude(order, row);
      RedTint();
      return;
    default:
      show.frameMs = 25;
      scenes.CrashScene(order, row);
      if (order >= 9) FadeOutOverlay(2);
      return;
  }
}

void SongThreeFrame() {
  show.frameMs = 10;
  timelineScenes.OstrvoScene(0, 0);
  demo.songThreeClock += 0.003f;
  ScrollPanelsDraw(demo.songThreeClock);
  if (demo.songThreeClock > 5.0f) {
    demo.notesScroll += 0.5f;
    timelineScenes.NotesScroller(demo.notesScroll);
  }
  if (demo.songThreeClock > 12.0f) FadeOutOverlay(1);
}
