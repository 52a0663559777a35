// "gipsi.xm", the closing song: 10 orders of 64 rows in A harmonic minor, 2/4 time (eight
// rows a bar), about 68 s before it loops. A slow accordion prelude (96 BPM), then the
// dance: tuba on the beats, short accordion chords on the off-beats, tambourine, the
// accordion and a clarinet trading tunes, fast runs and stop-time hits, the tempo rising
// bar by bar from 120 to 176 BPM.
#include "music_compose.h"

namespace {

enum Channel {
  ChKick, ChSnare, ChTamb, ChCrash, ChTuba, ChStab, ChLead = ChStab + 3, ChEcho, ChCounter,
  ChTempo, ChKick2, ChTuba2, ChLead2, ChannelCount
};
constexpr int kBar = 8;  // rows of a 2/4 bar

const char* const kPrelude = "e5:6 f5:1 e5:1  d5:4 f5:2 a5:2  g#5:4 f5:2 e5:2  c6:4 b5:2 a5:2  "
                             "a5:6 g5:1 f5:1  f5:4 e5:2 d5:2  e5:2 f5:2 g#5:2 b5:2  b5:2 g#5:2 e5:4";
const char* const kDanceA = "a4:2 c5:2 e5:2 a5:2  g#5:1 a5:1 g#5:1 f5:1 e5:2 d5:2  "
                            "e5:1 f5:1 g#5:1 b5:1 d6:2 c6:1 b5:1  c6:2 a5:2 e5:4  "
                            "a4:2 c5:2 e5:2 a5:2  f5:1 e5:1 f5:1 a5:1 d6:2 a5:2  "
                            "e5:1 g#5:1 b5:1 d6:1 f6:2 e6:2  a5:4 -:4";
const char* const kDanceB = "a5:3 g5:1 f5:2 a5:2  g5:3 f5:1 e5:2 c5:2  f5:1 e5:1 d5:1 e5:1 f5:2 b5:2  c6:4 g5:4  "
                            "f5:1 e5:1 f5:1 a5:1 d6:2 a5:2  c6:1 b5:1 c6:1 e6:1 a5:4  "
                            "g#5:1 a5:1 b5:1 c6:1 d6:1 c6:1 b5:1 g#5:1  a5:4 -:4";
const char* const kRuns = "a4:1 b4 c5 e5 a5 e5 c5 b4  a4 c5 e5 a5 c6 a5 e5 c5  g#4 b4 d5 e5 g#5 e5 d5 b4  "
                          "e5 f5 g#5 a5 b5 d6 c6 b5  d5 e5 f5 a5 d6 a5 f5 e5  c5 e5 a5 c6 e6 c6 a5 e5  "
                          "b5 a5 g#5 f5 e5 d5 c5 b4  a4:2 e5:2 a5:4";
const char* const kCounterA = "c5:8 f5:8 d5:8 c5:8 e5:8 f5:8 g#4:8 a4:8";
const char* const kCounterB = "c5:8 e5:8 d5:8 e5:8 f5:8 e5:8 d5:8 c5:8";
const char* const kChordsA = "Am Dm E7 Am Am Dm E7 Am";
const char* const kChordsB = "F C G7 C Dm Am E7 Am";
const char* const kChordsRuns = "Am Am E7 E7 Dm Am E7 Am";

struct Song {
  SongBuilder b;
  Voicer stab;
};

// The dance's accompaniment: oom on the beats, pa on the off-beats.
void OomPa(Song& s, int p, const std::vector<ChordAt>& c, int stabVol) {
  Bass(s.b, p, ChTuba, c, "r---f---r---a---", InstTuba, 58, 40);
  StabChords(s.b, p, ChStab, 3, s.stab, c, InstAccordion, stabVol, 57, 72, "--x.--x.");
}

}  // namespace

XmModule ComposeGipsi() {
  Song s;
  SongBuilder& b = s.b;
  b.Begin("gipsi", ChannelCount, 6, 96);
  b.master = 1.15;
  const int pans[ChannelCount] = {-1, -1, 176, 96, -1, 80, 128, 176, -1, 200, 88, -1, -1, -1, -1};
  for (int c = 0; c < ChannelCount; ++c) b.pan[c] = pans[c];
  b.Double(ChKick, ChKick2);
  b.Double(ChTuba, ChTuba2);
  b.Double(ChLead, ChLead2);
  b.Echo(ChLead, ChEcho, 3, 30);

  // 0: the prelude, slow and free: the accordion over held chords, slowing at its end.
  int p = b.NewOrder();
  std::vector<ChordAt> c = ChordsParse("Am Dm E7 Am F Dm E7 E7", kBar);
  b.Effect(p, 0, ChTempo, FxSpeed, 96);
  b.Effect(p, 56, ChTempo, FxSpeed, 84);
  PadChords(b, p, ChStab, 3, s.stab, c, InstAccordion, 28, 57, 72);
  Bass(b, p, ChTuba, c, "r-------", InstTuba, 46, 40);
  Line(b, p, ChLead, InstAccordion, 54, kPrelude);
  b.Note(p, 0, ChCrash, 60, InstCrash, 30);

  // 1-9: the dance, faster with every bar.
  struct Part { const char* chords; const char* lead; int leadInst; int transpose; const char* counter;
                int counterInst; int drums; };
  const Part plan[9] = {
      {kChordsA, kDanceA, InstAccordion, 0, nullptr, 0, 0},
      {kChordsB, kDanceB, InstAccordion, 0, nullptr, 0, 1},
      {kChordsA, kDanceA, InstAccordion, 0, kCounterA, InstClarinet, 2},
      {kChordsB, kDanceB, InstClarinet, 0, kCounterB, InstAccordion, 2},
      {kChordsRuns, kRuns, InstAccordion, 0, kCounterA, InstClarinet, 2},
      {kChordsA, kDanceA, InstAccordion, 12, kDanceA, InstClarinet, 3},
      {kChordsB, kDanceB, InstAccordion, 12, kCounterB, InstClarinet, 3},
      {kChordsRuns, kRuns, InstAccordion, 12, kRuns, InstClarinet, 4},
      {kChordsA, kDanceA, InstAccordion, 12, kDanceA, InstClarinet, 3},
  };
  for (int k = 0; k < 9; ++k) {
    const Part& part = plan[k];
    p = b.NewOrder();
    c = ChordsParse(part.chords, kBar);
    for (int bar = 0; bar < 8; ++bar) {
      int bpm = 120 + 56 * (k * 8 + bar) / 71;
      b.Effect(p, bar * kBar, ChTempo, FxSpeed, static_cast<uint8_t>(bpm));
    }
    OomPa(s, p, c, k < 2 ? 46 : 54);
    Drum(b, p, ChTamb, InstTambourine, k == 0 ? "--o---o-" : "--x---xo");
    if (part.drums >= 1) Drum(b, p, ChKick, InstKick, "x...g...");
    if (part.drums >= 2) Drum(b, p, ChSnare, InstSnare, "..g...g.");
    if (part.drums >= 3) Drum(b, p, ChSnare, InstSnare, "..o...og");
    if (part.drums >= 1 && k % 2 == 1) b.Note(p, 0, ChCrash, 60, InstCrash, 44);
    Line(b, p, ChLead, part.leadInst, part.leadInst == InstClarinet ? 52 : 54, part.lead, 0, part.transpose);
    if (part.counter) {
      bool tune = part.counter == part.lead;
      Line(b, p, ChCounter, part.counterInst, tune ? 36 : 40, part.counter, 0, tune ? -12 : 0);
    }
    if (part.drums == 4) {
      // Stop-time: the band hits the first beat of every other bar and holds its breath.
      for (int ch : {int(ChKick), int(ChSnare), int(ChTamb), int(ChTuba), int(ChStab), ChStab + 1, ChStab + 2}) ClearRows(b, p, ch, 0, 32);
      for (int row : {0, 16}) {
        const Chord& chord = ChordAtRow(c, row);
        b.Note(p, row, ChKick, 60, InstKick, 64);
        b.Note(p, row, ChCrash, 60, InstCrash, 40);
        b.Note(p, row, ChTuba, chord.root, InstTuba, 60);
        std::vector<int> v = s.stab.Next(chord, 3, 57, 72);
        for (int i = 0; i < 3; ++i) {
          b.Note(p, row, ChStab + i, v[i], InstAccordion, 44);
          b.Off(p, row + 2, ChStab + i);
        }
      }
    }
    if (k == 8) {
      // The final cadence: E7 hits on the beats, then the tonic chord and a crash.
      for (int ch : {int(ChStab), ChStab + 1, ChStab + 2, int(ChKick), int(ChSnare), int(ChTamb), int(ChTuba)}) ClearRows(b, p, ch, 48, 64);
      for (int r : {48, 50, 52}) {
        b.Note(p, r, ChKick, 60, InstKick, 60);
        b.Note(p, r, ChTuba, 40, InstTuba, 60);
      }
      PadChords(b, p, ChStab, 3, s.stab, {{ChordParse("E7"), 48, 8}, {ChordParse("Am"), 56, 8}},
                InstAccordion, 48, 57, 72);
      b.Note(p, 56, ChKick, 60, InstKick, 64);
      b.Note(p, 56, ChTuba, 45, InstTuba, 64);
      b.Note(p, 56, ChCrash, 60, InstCrash, 60);
      ClearRows(b, p, ChLead, 48, 64);
      ClearRows(b, p, ChCounter, 48, 64);
      Line(b, p, ChLead, InstAccordion, 56, "e6:1 f6:1 g#6:1 b6:1 d7:2 e7:2 a6:8", 48);
      for (int i = 0; i < 3; ++i) b.Off(p, 63, ChStab + i);
    }
  }
  return b.Finish();
}
