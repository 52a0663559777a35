// "gipsi.xm", the closing song: 10 orders of 64 rows at 140 BPM, speed 6 (about 69 s before
// it loops), in A harmonic minor: oom-pah bass on the beats, chords on the off-beats and a
// musette accordion lead, speeding up in its last order.
#include "music_compose.h"

namespace {

enum Channel { ChKick, ChSnare, ChHat, ChBass, ChStab, ChLead = ChStab + 3, ChCounter, ChFx, ChannelCount };

constexpr int kTonic = 57;  // A3
const Chord kVerse[4] = {{45, ChordMinor}, {38, ChordMinor}, {40, ChordDom7}, {45, ChordMinor}};
const Chord kVerseB[4] = {{45, ChordMinor}, {38, ChordMinor}, {43, ChordMajor}, {48, ChordMajor}};
const Chord kBridge[4] = {{41, ChordMajor}, {40, ChordDom7}, {45, ChordMinor}, {40, ChordDom7}};

const char* const kRun = "x-x-x-x-xxxxx---" "x-x-xxx-x-x-x---";
const char* const kDance = "x--xx--xx-x-x---" "x-xxx-x-x---x---";

}  // namespace

XmModule ComposeGipsi() {
  SongBuilder song;
  song.module.name = "gipsi";
  song.module.channels = ChannelCount;
  song.module.speed = 6;
  song.module.bpm = 140;
  song.module.instruments = MusicInstrumentBank();

  const Melody a = MelodyCompose(31, kVerse, kTonic, kScaleHarmonicMinor, 69, 88, kDance);
  const Melody b = MelodyCompose(32, kVerseB, kTonic, kScaleHarmonicMinor, 69, 88, kRun);
  const Melody c = MelodyCompose(33, kBridge, kTonic, kScaleHarmonicMinor, 69, 88, kDance);
  const Melody counter = MelodyCompose(34, kVerse, kTonic, kScaleHarmonicMinor, 57, 69,
                                       "x-------x---x---" "x-------x-------");

  struct Section { const Chord* chords; const Melody* lead; bool drums; bool counter; };
  const Section plan[10] = {
      {kVerse, nullptr, false, false}, {kVerse, &a, false, false}, {kVerseB, &b, true, false},
      {kVerse, &a, true, true},        {kBridge, &c, true, false}, {kVerse, &a, true, true},
      {kVerseB, &b, true, true},       {kBridge, &c, true, true},  {kVerse, &a, true, true},
      {kVerseB, &b, true, true},
  };
  for (int order = 0; order < 10; ++order) {
    const Section& s = plan[order];
    song.module.orders.push_back(static_cast<uint8_t>(order));
    XmPattern& p = song.NewPattern();
    for (int bar = 0; bar < 4; ++bar) {
      const Chord& chord = s.chords[bar];
      BassBar(song, p, bar, ChBass, chord, "r-..f-..r-..f-..");
      StabBar(song, p, bar, ChStab, 3, chord, order == 0 ? InstAccordion : InstPluck, 50, 62,
              "..x.-.x...x.-.x.");
      if (s.drums) {
        DrumBar(song, p, bar, ChKick, InstKick, "X.......X.......");
        DrumBar(song, p, bar, ChSnare, InstSnare, "..o...o...o...oo");
        DrumBar(song, p, bar, ChHat, InstHat, "..x...x...x...x.");
      }
    }
    if (s.lead) MelodyWrite(song, p, ChLead, *s.lead, InstAccordion, 60, order >= 8 ? 12 : 0);
    if (s.counter) MelodyWrite(song, p, ChCounter, counter, InstAccordion, 40);
    if (order == 0) {
      song.Effect(p, 0, ChFx, 0x0F, 140);  // tempo again at every loop
      const int run[8] = {69, 71, 72, 74, 76, 77, 80, 81};  // up the harmonic minor
      for (int r = 48; r < 64; r += 2) song.Note(p, r, ChLead, run[(r - 48) / 2], InstAccordion, 44);
    }
    if (order == 9) song.Effect(p, 32, ChFx, 0x0F, 150);
    if (s.drums && order % 2 == 0) song.Note(p, 0, ChFx, 60, InstCymbal, 40);
  }
  return song.module;
}
