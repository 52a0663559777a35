// "njihanje.xm", the short middle song: 11 orders of 64 rows at 117 BPM (about 1 min 30 s)
// in D minor. Orders 0-3 sway in 12/8: every four rows are one dotted-quarter beat, the
// first two rows at speed 8 and the last two at 4, so rows 0, 1 and 2 start three equal
// eighths. Each order is one short section, a voice more each time, the last one coughing
// into the "engine fault" (4-10): straight sixteenths, a pulsing bass, sirens, stutters,
// gated chords and hiccups of the clock.
#include "music_compose.h"

namespace {

enum Channel {
  ChKick, ChSnare, ChHat, ChCrash, ChFx, ChBass, ChPad, ChArp = ChPad + 3, ChLead, ChEcho,
  ChCounter, ChSpeed, ChKick2, ChSnare2, ChBass2, ChLead2, ChannelCount
};
const DrumChannels kDrums{ChKick, ChSnare, ChHat, ChFx};

// The swaying tunes (rows: 4 a beat, 16 a bar of 12/8).
const char* const kBox = "a5:2 f5:2 d5:4 f5:2 a5:2 d6:4  c6:2 bb5:2 f5:4 d5:2 f5:2 bb5:4  "
                         "a5:2 g5:2 d5:4 bb4:2 d5:2 g5:4  e5:2 g5:2 c#6:4 a5:8";
const char* const kSway1 = "d5:4 e5:1 f5:1 a5:2 d6:4 a5:2 f5:2  e5:4 g5:4 c5:4 e5:2 g5:2  "
                           "f5:4 d5:1 e5:1 f5:2 bb5:4 a5:2 g5:2  a5:8 c#5:4 e5:4";
const char* const kSway2 = "bb5:2 a5:2 g5:4 d5:4 g5:4  e5:2 f5:2 g5:4 bb5:8  "
                           "a5:2 g5:2 f5:4 e5:4 c5:4  c#5:2 e5:2 a5:4 g5:4 e5:4";
// The fault's tense lines (straight sixteenths).
const char* const kFault1 = "d5:3 eb5:3 d5:2 c#5:4 a4:4  d5:3 eb5:3 f5:2 eb5:4 d5:4  "
                            "d5:3 eb5:3 d5:2 c#5:4 a4:4  bb4:4 c#5:4 e5:4 g5:4";
const char* const kFault2 = "a5:3 bb5:3 a5:2 f5:4 d5:4  g5:3 f5:3 eb5:2 d5:4 bb4:4  "
                            "d5:4 f5:4 bb5:4 a5:4  a5:2 g5:2 f5:2 e5:2 c#5:8";
const char* const kSiren = "a5:8 /d6:8 a5:8 /d6:8 a5:8 /d6:8 a5:8 /eb6:8";

struct Song {
  SongBuilder b;
  Voicer pad;
  int Order(const char* chords, std::vector<ChordAt>& c) {
    int p = b.NewOrder();
    c = ChordsParse(chords);
    return p;
  }
};

// The 12/8 clock: speed 8 on the first two rows of every beat, 4 on the last two.
void Sway(SongBuilder& b, int p) {
  for (int r = 0; r < kRows; r += 4) {
    b.Effect(p, r, ChSpeed, FxSpeed, 8);
    b.Effect(p, r + 2, ChSpeed, FxSpeed, 4);
  }
}

// A hiccup of the clock: two rows at speed 2, then the steady 6 again.
void Hiccup(SongBuilder& b, int p, int row, int speed = 2) {
  b.Effect(p, row, ChSpeed, FxSpeed, static_cast<uint8_t>(speed));
  b.Effect(p, row + 2, ChSpeed, FxSpeed, 6);
}

// Chords chopped into sixteenths by note cuts: the engine's power flickering.
void GatedPad(Song& s, int p, const std::vector<ChordAt>& c, int fromRow, int toRow, int vol) {
  for (int row = fromRow; row < toRow; row += 2) {
    std::vector<int> v = s.pad.Next(ChordAtRow(c, row), 3, 55, 72);
    for (int i = 0; i < 3; ++i) s.b.Note(p, row, ChPad + i, v[i], InstChoir, vol, FxExtended, kFxNoteCut | 3);
  }
}

}  // namespace

XmModule ComposeNjihanje() {
  Song s;
  SongBuilder& b = s.b;
  b.Begin("njihanje", ChannelCount, 8, 117);
  b.master = 1.1;
  const int pans[ChannelCount] = {-1, -1, 176, 96, 112, -1, 72, 128, 184, 80, -1, 192, 160, -1,
                                  -1, -1, -1, -1};
  for (int c = 0; c < ChannelCount; ++c) b.pan[c] = pans[c];
  b.Double(ChKick, ChKick2);
  b.Double(ChSnare, ChSnare2);
  b.Double(ChBass, ChBass2);
  b.Double(ChLead, ChLead2);
  b.Echo(ChLead, ChEcho, 2, 36);
  std::vector<ChordAt> c;
  int p;

  // 0: a music box over a pad, the arpeggio rocking in threes.
  p = s.Order("Dm Bb Gm A7", c);
  Sway(b, p);
  PadChords(b, p, ChPad, 3, s.pad, c, InstPad, 40, 57, 72);
  Arp(b, p, ChArp, c, "012.210.012.321.", InstPluck, 30, 50);
  Line(b, p, ChCounter, InstBell, 50, kBox);
  // 1: the bass and a soft tambourine join; the square lead sings.
  p = s.Order("Dm C Bb A", c);
  Sway(b, p);
  PadChords(b, p, ChPad, 3, s.pad, c, InstPad, 38, 57, 72);
  Arp(b, p, ChArp, c, "012.210.012.321.", InstPluck, 30, 50);
  Bass(b, p, ChBass, c, "r---f-t-r---f-a-", InstBass, 52, 38);
  Drum(b, p, ChHat, InstTambourine, "o.g.x.g.o.g.x.g.");
  Line(b, p, ChLead, InstLead, 44, kSway1);
  // 2: the drums rock on beats one and three; the chords walk round the circle.
  p = s.Order("Gm7 C7 Fmaj7 A7", c);
  Sway(b, p);
  b.Note(p, 0, ChCrash, 60, InstCrash, 40);
  PadChords(b, p, ChPad, 3, s.pad, c, InstChoir, 36, 57, 72);
  Arp(b, p, ChArp, c, "012.210.012.321.", InstPluck, 28, 50);
  Bass(b, p, ChBass, c, "r---f-t-r---f-a-", InstBass, 52, 38);
  Drum(b, p, ChKick, InstKick, "X.......x.......");
  Drum(b, p, ChSnare, InstSnare, "........x.....g.");
  Drum(b, p, ChHat, InstHat, "xog.xog.xog.xog.");
  Line(b, p, ChLead, InstLead, 46, kSway2);
  Line(b, p, ChCounter, InstBell, 30, "d6:16 e6:16 c6:16 c#6:16");
  // 3: everything together, the tune of the music box on the lead; at row 56 the engine coughs.
  p = s.Order("Dm Bb Gm A7", c);
  Sway(b, p);
  b.Note(p, 0, ChCrash, 60, InstCrash, 50);
  PadChords(b, p, ChPad, 3, s.pad, c, InstChoir, 40, 57, 72);
  Arp(b, p, ChArp, c, "012.210.012.321.", InstPluck, 30, 50);
  Bass(b, p, ChBass, c, "r---f-t-r---f-a-", InstBass, 54, 38);
  Drum(b, p, ChKick, InstKick, "X.......x.......");
  Drum(b, p, ChSnare, InstSnare, "........X...o.g.");
  Drum(b, p, ChHat, InstHat, "xog.xog.xog.xog.");
  Line(b, p, ChLead, InstSawLead, 46, kBox);
  Line(b, p, ChCounter, InstBell, 34, kBox, 0, 12);
  for (int ch : {ChKick, ChSnare, ChHat, ChArp, ChCounter}) ClearRows(b, p, ch, 56, 64);
  b.Note(p, 56, ChLead, 69, InstSawLead, 50);
  for (int r = 57; r < 64; ++r) b.Effect(p, r, ChLead, FxPortaDown, 0x30);
  b.Note(p, 56, ChBass, 38, InstBass, 56);
  for (int r = 57; r < 64; ++r) b.Effect(p, r, ChBass, FxPortaDown, 0x18);
  for (int i = 0; i < 3; ++i) b.Off(p, 58, ChPad + i);
  b.Note(p, 58, ChFx, 72, InstZap, 50);
  b.Note(p, 61, ChFx, 66, InstZap, 44);

  // 4-10: the engine fault. Straight time, a pulse in the bass, sirens and glitches.
  const char* const plan[7] = {"Dm Eb Dm C#dim7", "Dm Eb Bb A7", "Bb A7 Gm A7", "Dm:32 Eb:32",
                               "Dm Eb Dm C#dim7", "Dm Eb Bb A7", "Dm:64"};
  for (int k = 0; k < 7; ++k) {
    const int order = 4 + k;
    p = s.Order(plan[k], c);
    if (order == 4) b.Effect(p, 0, ChSpeed, FxSpeed, 6);
    const bool breakdown = order == 7;
    if (order == 4 || order == 8) b.Note(p, 0, ChCrash, 60, InstCrash, 56);
    Bass(b, p, ChBass, c, breakdown ? "r.......r...r..." : "rrorrrorrrorrror", InstBass, 48, 38);
    if (!breakdown) {
      Drum(b, p, ChKick, InstKick, "X.....X...X.X...");
      Drum(b, p, ChSnare, InstSnare, "....X.......X..g");
      Drum(b, p, ChHat, InstHat, "xgogxgogxgogxgox");
      GatedPad(s, p, c, 0, 64, 34);
    } else {
      Drum(b, p, ChKick, InstKick, "X...............");
      PadChords(b, p, ChPad, 3, s.pad, c, InstChoir, 40, 55, 72);
      for (int r = 33; r < 64; ++r) b.Effect(p, r, ChPad + (r % 3), FxPortaDown, 0x04);
    }
    if (order == 4 || order == 8) Line(b, p, ChLead, InstSawLead, 48, kFault1);
    if (order == 5 || order == 9) Line(b, p, ChLead, InstSawLead, 48, kFault2);
    if (order == 6) {
      Line(b, p, ChCounter, InstSawLead, 34, kSiren);
      Line(b, p, ChLead, InstLead, 46, "bb5:4 a5:4 g5:4 f5:4  e5:4 c#5:4 a4:8  d5:4 bb4:4 g4:4 bb4:4  c#5:4 e5:4 g5:4 a5:4");
    }
    if (order == 5 || order == 8) Line(b, p, ChCounter, InstSawLead, 26, kSiren);
    if (breakdown) Line(b, p, ChLead, InstLead, 44, "d5:12 eb5:4 d5:8 c#5:8  -:8 d5:2 d5:2 d5:2 d5:2 -:16");
    // Glitches: falling zaps, a stuttering snare, the clock hiccuping.
    for (int bar = 0; bar < 4; ++bar) {
      b.Note(p, bar * 16 + 6 + 2 * ((bar + order) % 3), ChFx, 80 - 3 * bar - order, InstZap, 38);
    }
    if (!breakdown) {
      b.Note(p, 46, ChSnare, 60, InstSnare, 36, FxExtended, kFxRetrig | 2);
      Hiccup(b, p, 28 + 4 * (order % 3));
      Fill(b, p, kDrums, order % 2 ? FillStutter : FillRoll);
    } else {
      Hiccup(b, p, 40, 12);
      b.Note(p, 56, ChSnare, 60, InstSnare, 40, FxExtended, kFxRetrig | 3);
      b.Note(p, 60, ChSnare, 60, InstSnare, 52, FxExtended, kFxRetrig | 1);
    }
  }
  return b.Finish();
}
