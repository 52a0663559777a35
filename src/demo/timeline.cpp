// The timeline: the song state machine that chains the three modules, and the dispatch that
// runs the cue of each position from the cue sheet (cues.h). The intro and the overlays the
// cues draw over their scenes live in overlays.cpp.
#include "demo/timeline.h"

#include <GL/gl.h>

#include "demo/demo_state.h"
#include "demo/scenes.h"
#include "fx/effects.h"
#include "platform/sound.h"
#include "render/unseen.h"

namespace {

constexpr TimelineMusic kSoundLayerMusic = {FMUSIC_GetOrder, FMUSIC_GetRow, FMUSIC_SetMasterVolume,
                                            FMUSIC_PlaySong, FMUSIC_StopSong, SoundModuleHasWrapped};

constexpr TimelineScenes kShowScenes = {CueSceneRun, NotesScroller};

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

// The third song's overlay: its clock steps on and the panels rise with it; past
// kClosingNotesAt the notes scroll up, past kClosingFadeAt the last fade runs.
void ClosingOverlay() {
  demo.songThreeClock += kClosingClockStep;
  ScrollPanelsDraw(demo.songThreeClock);
  if (demo.songThreeClock > kClosingNotesAt) {
    demo.notesScroll += 0.5f;
    timelineScenes.NotesScroller(demo.notesScroll);
  }
  if (demo.songThreeClock > kClosingFadeAt) FadeOutOverlay(1);
}

// True when the playing module has run past the end of its orders.
bool PlayingSongWrapped() {
  return timelineMusic.HasWrapped && timelineMusic.HasWrapped(show.songHandles[0]);
}

// True from the cue's overlay start on.
bool OverlayDue(const Cue& cue, uint32_t order, uint32_t row) {
  const CuePosition& from = cue.overlayFrom;
  return order > from.order || (order == from.order && row >= from.row);
}

// Sets the cue's frame period, draws its scene and then its overlay.
void CueFrame(int song, uint32_t order, uint32_t row) {
  const int index = CueFind(song, order);
  if (index < 0) return;
  const Cue& cue = kCues[index];
  if (cue.frameMs != 0) show.frameMs = cue.frameMs;
  const bool split = cue.split.scene && row >= cue.split.row;
  const CueScene scene = split ? cue.split.scene : cue.scene;
  if (scene) timelineScenes.Run(scene, order, row);
  if (!OverlayDue(cue, order, row)) return;
  switch (cue.overlay) {
    case kRedTint: RedTint(); break;
    case kFadeOut: FadeOutOverlay(1); break;
    case kFadeToTwo: FadeOutOverlay(2); break;
    case kClosing: ClosingOverlay(); break;
    case kNoOverlay: break;
  }
}

}  // namespace

TimelineMusic timelineMusic = kSoundLayerMusic;
TimelineScenes timelineScenes = kShowScenes;

void TimelineMusicReset() { timelineMusic = kSoundLayerMusic; }
void TimelineScenesReset() { timelineScenes = kShowScenes; }

void CueSceneRun(CueScene scene, uint32_t order, uint32_t row) {
  if (scene.plain) scene.plain();
  else if (scene.atPosition) scene.atPosition(order, row);
}

// NOTE: the library reports -1 for a missing module; as an unsigned position that is past
// every order, so such a frame runs its song's last cue.
void Timeline() {
  const uint32_t order = static_cast<uint32_t>(timelineMusic.GetOrder(show.songHandles[0]));
  const uint32_t row = static_cast<uint32_t>(timelineMusic.GetRow(show.songHandles[0]));

  const int stage = demo.songStage;
  if (stage >= kSongCount - 1) {
    CueFrame(kSongCount, 0, 0);  // the last song, drawn as at its start
    return;
  }
  const CuePosition& handOver = kSongSwitches[stage];
  if ((order == handOver.order && row >= handOver.row) || PlayingSongWrapped()) {
    SongSwitch(stage + 1);
    CueFrame(stage + 2, 0, 0);
    return;
  }
  CueFrame(stage + 1, order, row);
}

int TimelineStandInMissingSongs() {
  int standIns = 0;
  for (int slot = 0; slot < kSongCount; ++slot) {
    if (show.songHandles[slot]) continue;
    // A song that hands over reaches its switch order; the last one runs on its own clock.
    const int orders = slot < kSongCount - 1 ? static_cast<int>(kSongSwitches[slot].order) + 1 : 1;
    show.songHandles[slot] = SoundLoadSilentModule(orders);
    if (!show.songHandles[slot]) continue;
    ++standIns;
    if (slot == 0) {
      FMUSIC_SetMasterVolume(show.songHandles[0], kFullVolume);
      FMUSIC_PlaySong(show.songHandles[0]);
    }
  }
  return standIns;
}

LastFrameUse TimelineNextReads() {
  const uint32_t order = static_cast<uint32_t>(timelineMusic.GetOrder(show.songHandles[0]));
  const bool handsOver = demo.songStage < kSongCount - 1 && PlayingSongWrapped();
  const int cue = handsOver ? CueFind(demo.songStage + 2, 0) : CueFind(demo.songStage + 1, order);
  return cue >= 0 ? kCues[cue].usesLastFrame : kClears;
}

LastFrameUse TimelineNextReadsToward(int song, uint32_t order) {
  const uint32_t now = static_cast<uint32_t>(timelineMusic.GetOrder(show.songHandles[0]));
  const int cue = CueFind(demo.songStage + 1, now);
  if (cue < 0 || song != demo.songStage + 1 || CueFind(song, order) != cue) return kClears;
  return kCues[cue].usesLastFrame;
}

void FrameConfineBegin(LastFrameUse nextReads) {
  if (nextReads == kClears) {
    // The next frame clears colour and depth: this one need not draw at all.
    DrawingSkipBegin();
  } else if (nextReads == kReadsDepth || nextReads == kReadsDepthAfterClear) {
    DrawingDepthOnlyBegin();
    if (nextReads == kReadsDepthAfterClear) DrawingSkipUntilDepthClear();
  }
}

void FrameConfineEnd(LastFrameUse nextReads) {
  if (nextReads == kClears) {
    DrawingSkipEnd();
  } else if (nextReads == kReadsDepth || nextReads == kReadsDepthAfterClear) {
    if (DrawingSkipped()) DrawingSkipEnd();  // leaves no skip behind
    DrawingDepthOnlyEnd();
  }
}
