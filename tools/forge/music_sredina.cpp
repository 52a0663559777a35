// "sredina.xm", the main song: 36 orders of 64 rows at 125 BPM, speed 6 (about 4 min 36 s) in
// A minor. Its sections follow the show: intro (0-1), island (2-7, the landing in 7), tunnel
// (8-11), morph (12-14), landscape (15-18), island reprise (19), matrix and corridor (20-24),
// greetings (25-28) and the corridor finale (29-35, faded by the show from order 34 row 48).
// Rows 56-63, where the scenes stretch, carry fills and risers.
#include "music_compose.h"

namespace {

enum Channel {
  ChKick, ChSnare, ChHat, ChOpenHat, ChCrash, ChTom, ChFx, ChBass, ChPad,
  ChArp = ChPad + 3, ChLead, ChEcho, ChCounter, ChKick2, ChSnare2, ChBass2, ChLead2, ChannelCount
};
const DrumChannels kDrums{ChKick, ChSnare, ChHat, ChTom};

// Themes (rows: 16 a bar, 4 a beat). A: the island's tune, call and answer over eight bars.
const char* const kThemeA1 = "a4:4 c5:4 e5:6 d5:2  c5:4 a4:4 f5:6 e5:2  e5:4 g5:4 e5:2 d5:2 c5:4  d5:8 b4:4 g4:4";
const char* const kThemeA2 = "a4:4 c5:4 e5:6 d5:2  c5:4 a4:4 a5:6 g5:2  e5:4 d5:2 c5:2 b4:4 g#4:4  a4:12 -:4";
// B: the contrast, busier and higher.
const char* const kThemeB1 = "f5:2 e5:2 d5:2 f5:2 a5:6 g5:2  g5:4 f5:2 d5:2 b4:6 -:2  e5:2 d5:2 c5:2 e5:2 g5:6 f5:2  e5:8 c5:4 a4:4";
const char* const kThemeB2 = "d5:2 e5:2 f5:2 a5:2 d6:6 c6:2  b5:4 g#5:4 e5:4 d5:4  c6:4 b5:2 a5:2 e5:6 c5:2  a4:12 -:4";
// The tunnel's tune and riff.
const char* const kTunnelRiff = "e5:2 a5:2 c6:2 a5:2 e5:2 a5:2 b5:2 c6:2  d5:2 g5:2 b5:2 g5:2 d5:2 g5:2 a5:2 b5:2  "
                                "c5:2 f5:2 a5:2 f5:2 c5:2 f5:2 g5:2 a5:2  b4:2 e5:2 g#5:2 e5:2 b4:2 e5:2 f5:2 g#5:2";
const char* const kTunnelTune1 = "a5:6 g5:2 f5:4 c5:4  d5:4 b4:4 g5:8  e5:6 g5:2 b5:4 a5:2 g5:2  a5:12 -:4";
const char* const kTunnelTune2 = "c6:6 a5:2 f5:4 a5:4  b5:6 g5:2 d5:4 g5:4  g#5:4 b5:4 d6:4 e6:4  e6:8 -:8";
// The morph's bell line: a slow descending sequence.
const char* const kMorph1 = "e5:6 c5:2 a4:8  d5:6 b4:2 g4:8  c5:6 a4:2 f4:4 a4:4  b4:16";
const char* const kMorph2 = "e5:6 c5:2 a4:8  d5:6 b4:2 g4:8  c5:6 a4:2 f4:4 a4:4  g#4:8 b4:8";
const char* const kMorph3 = "d5:6 f5:2 a5:8  g5:6 e5:2 c5:8  f5:6 d5:2 a4:8  g#4:4 b4:4 d5:4 e5:4";
// The landscape's rolling tune in C major.
const char* const kLand1 = "e5:2 g5:2 c6:4 b5:2 g5:2 e5:4  d5:2 g5:2 b5:4 a5:2 g5:2 d5:4  "
                           "c5:2 e5:2 a5:4 g5:2 e5:2 c5:4  a4:4 c5:4 f5:4 e5:4";
const char* const kLand2 = "e5:2 g5:2 c6:4 d6:2 c6:2 g5:4  b5:4 d6:4 b5:4 g5:4  a5:2 g5:2 f5:2 e5:2 f5:4 a5:4  g5:12 -:4";
const char* const kLand4 = "d5:4 f5:4 a5:4 f5:4  e5:4 g5:4 b5:4 g5:4  f5:2 a5:2 c6:4 b5:2 a5:2 f5:4  e5:2 g#5:2 b5:2 d6:2 e6:8";
const char* const kReprise = "a4:4 c5:4 e5:6 d5:2  c5:4 a4:4 f5:6 e5:2  e5:4 d5:2 c5:2 b4:4 g#4:4  a4:12 -:4";
// The corridor's menacing riff.
const char* const kCorridor1 = "a4:3 a4:3 c5:2 b4:4 e4:4  f4:3 f4:3 a4:2 d5:4 c5:4  a4:3 a4:3 c5:2 e5:4 d5:2 c5:2  b4:4 g#4:4 e4:8";
const char* const kCorridor2 = "d5:3 d5:3 f5:2 e5:4 a4:4  f4:3 f4:3 a4:2 d5:4 f5:4  e5:3 e5:3 c5:2 a4:4 c5:2 e5:2  g#5:4 e5:4 b4:8";
// Greetings: the sing-along.
const char* const kGreet1 = "a5:4 g5:4 f5:4 c5:4  d5:4 g5:4 b5:8  b5:4 a5:4 g5:4 e5:4  a5:12 -:4";
const char* const kGreet2 = "a5:4 g5:4 f5:4 a5:4  b5:4 d6:4 c6:4 b5:4  c6:4 g5:4 e5:4 g5:4  g#5:8 b5:8";
const char* const kGreet4 = "f5:4 a5:4 d6:8  d6:4 f5:4 bb5:8  g#5:4 b5:4 d6:4 e6:4  e6:16";
// The bell's counter-phrases on the island.
const char* const kCounter = "-:8 e6:2 d6:2 c6:4  -:8 a5:2 c6:2 f6:4  -:8 e6:2 g6:2 e6:4  -:8 g#5:2 b5:2 a5:4";

struct Groove {
  const char* kick = nullptr;
  const char* snare = nullptr;
  int snareInst = InstSnare;
  const char* hat = nullptr;
  const char* openHat = nullptr;
  const char* bass = nullptr;
  int padVol = 0;
  int padInst = InstPad;
  const char* arp = nullptr;
  int arpInst = InstPluck;
  int arpVol = 38;
  int arpLow = 57;
};

struct Song {
  SongBuilder b;
  Voicer pad, stab;

  int Order(const char* chords, const Groove& g, std::vector<ChordAt>* out = nullptr) {
    int p = b.NewOrder();
    std::vector<ChordAt> c = ChordsParse(chords);
    if (g.kick) Drum(b, p, ChKick, InstKick, g.kick);
    if (g.snare) Drum(b, p, ChSnare, g.snareInst, g.snare);
    if (g.hat) Drum(b, p, ChHat, InstHat, g.hat);
    if (g.openHat) Drum(b, p, ChOpenHat, InstOpenHat, g.openHat);
    if (g.bass) Bass(b, p, ChBass, c, g.bass, InstBass, 56, 33);
    if (g.padVol) PadChords(b, p, ChPad, 3, pad, c, g.padInst, g.padVol, 57, 74);
    else for (int i = 0; i < 3; ++i) b.Off(p, 0, ChPad + i);
    if (g.arp) Arp(b, p, ChArp, c, g.arp, g.arpInst, g.arpVol, g.arpLow);
    if (out) *out = c;
    return p;
  }
  void Lead(int p, const char* text, int inst = InstLead, int vol = 50, int row = 0, int transpose = 0) {
    Line(b, p, ChLead, inst, vol, text, row, transpose);
  }
  void Counter(int p, const char* text, int inst, int vol, int row = 0, int transpose = 0) {
    Line(b, p, ChCounter, inst, vol, text, row, transpose);
  }
  void Crash(int p, int row = 0) { b.Note(p, row, ChCrash, 60, InstCrash, 56); }
  // The riser: an octave down it lasts two seconds, from row 48 to the next downbeat.
  void Riser(int p, int row = 48) { b.Note(p, row, ChFx, row == 48 ? 48 : 60, InstRiser, 50); }
};

const char* const kKickBreak = "X.....x...X.....";
const char* const kKickFour = "X...X...X...X...";
const char* const kKickHalf = "X.........x.....";
const char* const kSnareBack = "....X.......X...";
const char* const kSnareGhost = "....X..g.g..X..g";
const char* const kSnareHalf = "........X.......";
const char* const kHat8 = "x.o.x.o.x.o.x.o.";
const char* const kHat16 = "xgogxgogxgogxgog";
const char* const kOpenOff = "..x...x...x...x.";
const char* const kBass8 = "r-r-o-r-r-r-o-a-";
const char* const kBassDrive = "r.r.o.r.r.r.o.r.";
const char* const kBassOct = "r-o-r-o-r-o-r-a-";
const char* const kBassLong = "r-------r---f---";
const char* const kBass16 = "rrorrrorrrorrfoa";

}  // namespace

XmModule ComposeSredina() {
  Song s;
  SongBuilder& b = s.b;
  b.Begin("sredina", ChannelCount, 6, 125);
  b.master = 1.12;
  const int pans[ChannelCount] = {-1, -1, 168, 176, 96, 104, -1, -1, 72, 128, 184, 88, -1, 192, 160,
                                  -1, -1, -1, -1};
  for (int c = 0; c < ChannelCount; ++c) b.pan[c] = pans[c];
  b.Double(ChKick, ChKick2);
  b.Double(ChSnare, ChSnare2);
  b.Double(ChBass, ChBass2);
  b.Double(ChLead, ChLead2);
  b.Echo(ChLead, ChEcho, 3, 38);
  Groove g;
  int p;

  // Intro (0-1): pads and the bell hinting at the tune, then the beat creeps in.
  g = {}; g.padVol = 40; g.padInst = InstChoir;
  p = s.Order("Am F C G", g);
  s.Counter(p, "a5:4 c6:4 e6:6 d6:2 c6:16  c6:4 a5:4 f6:6 e6:2 d6:16", InstBell, 40);
  b.Note(p, 0, ChBass, 33, InstBass, 40);
  g.padInst = InstPad; g.hat = "o.g.o.g.o.g.o.g."; g.bass = kBassLong;
  g.arp = "0...1...2...1..."; g.arpVol = 30;
  p = s.Order("Am F E7 E7", g);
  Drum(b, p, ChKick, InstKick, "X.......X.......", 32, 56);
  s.Counter(p, "a5:4 c6:4 e6:6 d6:2 c6:16  b5:4 g#5:4 e5:8", InstBell, 40);
  s.Riser(p);
  Fill(b, p, kDrums, FillRoll);

  // Island (2-7): the groove, the bell's answers, tune A, tune B, the landing.
  g = {}; g.kick = kKickBreak; g.snare = kSnareGhost; g.hat = kHat8; g.bass = kBass8; g.padVol = 30;
  g.arp = "0.1.2.3.4.3.2.1."; g.arpVol = 36;
  p = s.Order("Am F C G", g);
  s.Crash(p);
  p = s.Order("Am F E7 Am", g);
  s.Counter(p, kCounter, InstBell, 42);
  Fill(b, p, kDrums, FillToms);
  g.arp = "0.2.1.2.3.2.1.2.";
  p = s.Order("Am F C G", g);
  s.Crash(p);
  s.Lead(p, kThemeA1);
  p = s.Order("Am F E7 Am", g);
  s.Lead(p, kThemeA2);
  Fill(b, p, kDrums, FillRoll);
  g.openHat = kOpenOff; g.padInst = InstChoir; g.padVol = 34;
  p = s.Order("Dm G C Am", g);
  s.Crash(p);
  s.Lead(p, kThemeB1);
  s.Counter(p, "d6:16 b5:16 c6:16 c6:16", InstBell, 28);
  // The landing: the beat drops away while the bee settles; the flower opens from row 56.
  g = {}; g.hat = kHat8; g.bass = kBassLong; g.padVol = 36; g.padInst = InstChoir;
  g.arp = "0.1.2.3.4.3.2.1."; g.arpVol = 34;
  p = s.Order("Dm E7 Am Am", g);
  s.Lead(p, kThemeB2);
  Drum(b, p, ChKick, InstKick, "X...............", 0, 16);
  Arp(b, p, ChCounter, ChordsParse("Am:64"), "0123456789", InstBell, 36, 69, 56, 64);
  s.Riser(p);
  Fill(b, p, kDrums, FillRoll);

  // Tunnel (8-11): four on the floor, a driving bass, every stretch a roll and a riser.
  g = {}; g.kick = kKickFour; g.snare = kSnareBack; g.snareInst = InstClap; g.hat = kHat16;
  g.openHat = kOpenOff; g.bass = kBassDrive; g.arp = "0123432101234321"; g.arpVol = 34;
  p = s.Order("Am G F E7", g);
  s.Crash(p);
  s.Riser(p, 56);
  Fill(b, p, kDrums, FillRoll);
  g.arp = nullptr; g.padVol = 28;
  p = s.Order("Am G F E7", g);
  s.Lead(p, kTunnelRiff, InstSawLead, 40);
  s.Riser(p, 56);
  Fill(b, p, kDrums, FillStutter);
  g.arp = "0123432101234321"; g.arpVol = 30;
  p = s.Order("F G Em Am", g);
  s.Crash(p);
  s.Lead(p, kTunnelTune1, InstSawLead, 46);
  s.Riser(p, 56);
  Fill(b, p, kDrums, FillRoll);
  p = s.Order("F G E7 E7", g);
  s.Lead(p, kTunnelTune2, InstSawLead, 48);
  s.Riser(p);
  Fill(b, p, kDrums, FillToms);

  // Morph (12-14): half time, the bell's slow line over seventh chords; toms at each stretch.
  g = {}; g.kick = kKickHalf; g.snare = kSnareHalf; g.snareInst = InstClap; g.hat = kHat8;
  g.bass = kBassLong; g.padVol = 36; g.padInst = InstChoir; g.arp = "0.2.1.3.0.2.1.3."; g.arpVol = 32;
  p = s.Order("Fmaj7 Em7 Dm7 Cmaj7", g);
  s.Crash(p);
  s.Counter(p, kMorph1, InstBell, 52, 0, 12);
  s.Lead(p, kMorph1, InstLead, 30);
  Fill(b, p, kDrums, FillToms);
  p = s.Order("Fmaj7 Em7 Dm7 E7", g);
  s.Counter(p, kMorph2, InstBell, 52, 0, 12);
  s.Lead(p, kMorph2, InstLead, 34);
  Fill(b, p, kDrums, FillToms);
  p = s.Order("Bbmaj7 Am7 Dm7 E7", g);
  s.Counter(p, kMorph3, InstBell, 52, 0, 12);
  s.Lead(p, kMorph3, InstLead, 38);
  s.Riser(p);
  Fill(b, p, kDrums, FillRoll);

  // Landscape (15-18): the brightest part, in C major, rolling eighths over the hills.
  g = {}; g.kick = kKickFour; g.snare = kSnareBack; g.hat = kHat16; g.openHat = kOpenOff;
  g.bass = kBassOct; g.padVol = 28; g.arp = "0.1.2.1.3.1.2.1."; g.arpVol = 30; g.arpLow = 60;
  p = s.Order("C G Am F", g);
  s.Crash(p);
  s.Lead(p, kLand1, InstSawLead, 44);
  p = s.Order("C G F G", g);
  s.Lead(p, kLand2, InstSawLead, 44);
  Fill(b, p, kDrums, FillBreak);
  p = s.Order("Am F C G", g);
  s.Crash(p);
  s.Lead(p, kThemeA1, InstSawLead, 44);
  s.Counter(p, kThemeA1, InstPluck, 30, 0, 12);
  p = s.Order("Dm Em F E7", g);
  s.Lead(p, kLand4, InstSawLead, 46);
  s.Riser(p);
  Fill(b, p, kDrums, FillToms);

  // Island reprise (19): the beat rests; the tune once more, softly.
  g = {}; g.hat = kHat8; g.bass = kBassLong; g.padVol = 38; g.arp = "0.1.2.3.4.3.2.1."; g.arpVol = 34;
  p = s.Order("Am F E7 Am", g);
  s.Crash(p);
  s.Lead(p, kReprise, InstLead, 46);
  ClearRows(b, p, ChHat, 56, 64);
  b.Note(p, 60, ChFx, 84, InstZap, 50);

  // Matrix and corridor (20-24): dark, the glyph rain ticking on the bell, glitches.
  g = {}; g.hat = kHat16; g.bass = kBass16; g.padVol = 34; g.padInst = InstChoir;
  g.arp = "0.4.2.5.1.4.2.3."; g.arpInst = InstBell; g.arpVol = 30; g.arpLow = 69;
  auto zaps = [&](int pat) {
    for (int bar = 0; bar < 4; ++bar) b.Note(pat, bar * 16 + 7 + (bar % 2) * 4, ChFx, 79 - bar * 3, InstZap, 40);
  };
  p = s.Order("Am Bb Am E7", g);
  s.Crash(p);
  zaps(p);
  g.kick = kKickFour; g.snare = kSnareBack; g.snareInst = InstClap; g.openHat = kOpenOff;
  p = s.Order("Dm Bb Am E7", g);
  s.Lead(p, kCorridor1, InstSawLead, 46);
  zaps(p);
  g.kick = nullptr; g.snare = nullptr; g.openHat = nullptr;
  p = s.Order("Am Bb Am E7", g);
  s.Lead(p, kCorridor1, InstPluck, 44, 0, 12);
  zaps(p);
  g.kick = kKickFour; g.snare = kSnareBack; g.openHat = kOpenOff;
  p = s.Order("Dm Bb Am E7", g);
  s.Lead(p, kCorridor2, InstSawLead, 46);
  zaps(p);
  g.snare = "....X.......X...";
  p = s.Order("F E7 F E7", g);
  s.Lead(p, kCorridor2, InstSawLead, 48, 0, 12);
  Drum(b, p, ChSnare, InstSnare, "o.o.o.o.x.x.x.x.", 32, 56);
  s.Riser(p);
  Fill(b, p, kDrums, FillRoll);

  // Greetings (25-28): uplifting, the sing-along with the bell above it.
  g = {}; g.kick = kKickFour; g.snare = kSnareBack; g.snareInst = InstClap; g.hat = kHat16;
  g.openHat = kOpenOff; g.bass = kBassOct; g.padVol = 30; g.arp = "0.1.2.3.2.1.2.3."; g.arpVol = 30;
  g.arpLow = 60;
  p = s.Order("F G Em Am", g);
  s.Crash(p);
  s.Lead(p, kGreet1, InstSawLead, 46);
  p = s.Order("F G C E7", g);
  s.Lead(p, kGreet2, InstSawLead, 46);
  Fill(b, p, kDrums, FillToms);
  p = s.Order("F G Em Am", g);
  s.Crash(p);
  s.Lead(p, kGreet1, InstSawLead, 46);
  s.Counter(p, kGreet1, InstBell, 36, 0, 12);
  p = s.Order("Dm Bb E7 E7", g);
  s.Lead(p, kGreet4, InstSawLead, 48);
  s.Counter(p, kGreet4, InstBell, 36, 0, 12);
  s.Riser(p);
  Fill(b, p, kDrums, FillRoll);

  // Corridor finale (29-35): tune B, tune A in full, the gun's stabs; the show fades it out.
  g = {}; g.kick = kKickFour; g.snare = kSnareGhost; g.hat = kHat16; g.openHat = kOpenOff;
  g.bass = kBass8; g.padVol = 30; g.padInst = InstChoir; g.arp = "0123432101234321"; g.arpVol = 28;
  p = s.Order("Dm G C Am", g);
  s.Crash(p);
  s.Lead(p, kThemeB1, InstSawLead, 46);
  p = s.Order("Dm E7 Am Am", g);
  s.Lead(p, kThemeB2, InstSawLead, 46);
  Fill(b, p, kDrums, FillRoll);
  p = s.Order("Am F C G", g);
  s.Crash(p);
  s.Lead(p, kThemeA1, InstSawLead, 48);
  s.Counter(p, kThemeA1, InstLead, 32, 0, 12);
  p = s.Order("Am F E7 Am", g);
  s.Lead(p, kThemeA2, InstSawLead, 48);
  s.Counter(p, kThemeA2, InstLead, 32, 0, 12);
  Fill(b, p, kDrums, FillToms);
  // Orders 33 and 34: the gun turns in rows 0-31 to hits on the chords, then the corridor runs.
  const char* const gunChords[2] = {"Am F C G", "Am F E7 Am"};
  const char* const gunTune[2] = {"e5:4 g5:4 e5:2 d5:2 c5:4  d5:8 b4:4 g4:4",
                                  "e5:4 d5:2 c5:2 b4:4 g#4:4  a4:12 -:4"};
  for (int half = 0; half < 2; ++half) {
    p = s.Order(gunChords[half], g);
    s.Crash(p);
    for (int ch : {ChKick, ChSnare, ChHat, ChOpenHat, ChBass, ChArp}) ClearRows(b, p, ch, 0, 32);
    const std::vector<ChordAt> chords = ChordsParse(gunChords[half]);
    StabChords(b, p, ChPad, 3, s.stab, chords, InstSawLead, 40, 57, 74, "x.....x.....x...x.....x.....x...");
    Drum(b, p, ChKick, InstKick, "X.....X.....X...", 0, 32);
    Bass(b, p, ChBass, chords, "r.....r.....r...", InstBass, 60, 33);
    Drum(b, p, ChSnare, InstSnare, "................o.o.x.x.X.X.X.X.", 0, 32);
    s.Crash(p, 32);
    s.Lead(p, gunTune[half], InstSawLead, 48, 32);
    s.Counter(p, gunTune[half], InstLead, 32, 32, 12);
  }
  // Order 35: the last chord rings out.
  g = {};
  p = s.Order("Am:64", g);
  s.Crash(p);
  b.Note(p, 0, ChKick, 60, InstKick, 64);
  b.Note(p, 0, ChBass, 33, InstBass, 60);
  PadChords(b, p, ChPad, 3, s.pad, ChordsParse("Am:64"), InstChoir, 40, 57, 74);
  s.Lead(p, "a5:32 -:32", InstSawLead, 46);
  b.Off(p, 32, ChBass);
  for (int i = 0; i < 3; ++i) b.Off(p, 48, ChPad + i);
  return b.Finish();
}
