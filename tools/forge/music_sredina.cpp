// "sredina.xm", the main song: 36 orders of 64 rows at 125 BPM, speed 6 (about 4 min 36 s),
// in A minor, with sections that follow the show: intro, island, tunnel, morph, landscape,
// island reprise, matrix and corridor, greetings, corridor finale.
#include "music_compose.h"

namespace {

enum Channel { ChKick, ChSnare, ChHat, ChCymbal, ChBass, ChPad, ChLead = ChPad + 3, ChArp, ChStab, ChFx,
               ChannelCount };

constexpr int kTonic = 57;  // A3
const Chord kIsland[4] = {{45, ChordMinor}, {41, ChordMajor}, {48, ChordMajor}, {43, ChordMajor}};
const Chord kLanding[4] = {{38, ChordMinor}, {45, ChordMinor}, {40, ChordMajor}, {45, ChordMinor}};
const Chord kTunnel[4] = {{45, ChordMinor}, {45, ChordMinor7}, {43, ChordMajor}, {40, ChordMajor}};
const Chord kMorph[4] = {{38, ChordMinor7}, {45, ChordMinor}, {46, ChordMajor}, {40, ChordSus4}};
const Chord kMatrix[4] = {{45, ChordMinor}, {45, ChordMinor}, {46, ChordMajor}, {45, ChordMinor}};
const Chord kGreetings[4] = {{41, ChordMajor}, {43, ChordMajor}, {40, ChordMinor}, {45, ChordMinor}};

const char* const kMotifRhythm = "x-x-x---x-x-x---" "x---x-x-x-------";
const char* const kMotifRhythmB = "x--x--x-x---x-x-" "x-x-x-x-x---.---";

struct Parts {
  const Chord* chords;
  bool kick = false, snare = false, hats = false, hats16 = false, halfTime = false;
  int bassStyle = 0;     // 0 none, 1 quarters, 2 eighths, 3 sixteenth ostinato
  int padVol = 40;       // 0: no pad
  int arp = 0;           // 0 none, else the instrument
  int arpStep = 2;
  const Melody* melody = nullptr;
  int melodyInstrument = InstLead;
  int melodyTranspose = 0;
  bool fill = false, crashIn = false, zaps = false;
};

void Write(SongBuilder& song, const Parts& parts) {
  XmPattern& p = song.NewPattern();
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& chord = parts.chords[bar];
    if (parts.kick) {
      DrumBar(song, p, bar, ChKick, InstKick, parts.halfTime ? "X.........x....." : "X...x...X...x...");
    }
    if (parts.snare) {
      DrumBar(song, p, bar, ChSnare, InstSnare, parts.halfTime ? "........X......." : "....X.......X..o");
    }
    if (parts.hats) {
      DrumBar(song, p, bar, ChHat, InstHat, parts.hats16 ? "xoxoxoxoxoxoxoxo" : "x.o.x.o.x.o.x.oo");
    }
    switch (parts.bassStyle) {
      case 1: BassBar(song, p, bar, ChBass, chord, "r-------r---f---"); break;
      case 2: BassBar(song, p, bar, ChBass, chord, "r-r-o-r-r-r-o-f-"); break;
      case 3: BassBar(song, p, bar, ChBass, chord, "r-rrr-ofr-rrr-fo"); break;
      default: break;
    }
    if (parts.padVol > 0) ChordBar(song, p, bar, ChPad, 3, chord, InstPad, parts.padVol, 62);
    if (parts.arp) ArpBar(song, p, bar, ChArp, chord, parts.arp, 50, 64, parts.arpStep, 6);
    if (parts.zaps) {
      song.Note(p, bar * kBarRows + 7, ChFx, 72 - bar * 3, InstZap, 40);
      song.Note(p, bar * kBarRows + 14, ChFx, 60, InstZap, 28);
    }
  }
  if (parts.melody) MelodyWrite(song, p, ChLead, *parts.melody, parts.melodyInstrument, 56, parts.melodyTranspose);
  if (parts.crashIn) song.Note(p, 0, ChCymbal, 60, InstCymbal, 48);
  if (parts.fill) {
    for (int r = 56; r < 64; ++r) p.cells[r * song.module.channels + ChSnare] = XmCell{};
    FillBar(song, p, ChSnare, InstSnare);
  }
}

}  // namespace

XmModule ComposeSredina() {
  SongBuilder song;
  song.module.name = "sredina";
  song.module.channels = ChannelCount;
  song.module.speed = 6;
  song.module.bpm = 125;
  song.module.instruments = MusicInstrumentBank();

  const Melody island = MelodyCompose(101, kIsland, kTonic, kScaleMinor, 69, 84, kMotifRhythm);
  const Melody islandB = MelodyCompose(202, kIsland, kTonic, kScaleMinor, 69, 84, kMotifRhythmB);
  const Melody landing = MelodyCompose(303, kLanding, kTonic, kScaleHarmonicMinor, 67, 81, kMotifRhythm);
  const Melody morph = MelodyCompose(404, kMorph, kTonic, kScaleMinor, 64, 79, "x-------x---x---" "x-------x-------");
  const Melody matrix = MelodyCompose(505, kMatrix, kTonic, kScaleHarmonicMinor, 64, 76, "x--x--x---x--x--" "x--x--x-x-x-x---");
  const Melody greet = MelodyCompose(606, kGreetings, kTonic, kScaleMinor, 69, 86, kMotifRhythmB);

  auto order = [&](const Parts& parts) {
    song.module.orders.push_back(static_cast<uint8_t>(song.module.patterns.size()));
    Write(song, parts);
  };
  Parts p;
  // Intro (0-1): pad and bells, the beat creeping in.
  p = {}; p.chords = kIsland; p.padVol = 36; p.arp = InstBell; p.arpStep = 4; order(p);
  p.hats = true; p.bassStyle = 1; p.fill = true; order(p);
  // Island (2-7), the landing in 7.
  p = {}; p.chords = kIsland; p.kick = p.snare = p.hats = true; p.bassStyle = 1; p.crashIn = true;
  p.arp = InstPluck; order(p);
  p.crashIn = false; p.fill = true; order(p);
  p.fill = false; p.melody = &island; p.bassStyle = 2; p.crashIn = true; order(p);
  p.crashIn = false; p.melody = &islandB; order(p);
  p.melody = &island; order(p);
  p.chords = kLanding; p.melody = &landing; p.fill = true; order(p);
  // Tunnel (8-11).
  p = {}; p.chords = kTunnel; p.kick = p.snare = p.hats = p.hats16 = true; p.bassStyle = 2;
  p.padVol = 32; p.arp = InstLead; p.arpStep = 1; p.crashIn = true; order(p);
  p.crashIn = false; order(p);
  p.melody = &matrix; p.melodyInstrument = InstPluck; order(p);
  p.fill = true; order(p);
  // Morph (12-14): half time, plucks and a slow line.
  p = {}; p.chords = kMorph; p.kick = p.snare = p.hats = p.halfTime = true; p.bassStyle = 1;
  p.arp = InstPluck; p.arpStep = 2; p.melody = &morph; p.melodyInstrument = InstBell; p.crashIn = true; order(p);
  p.crashIn = false; order(p);
  p.fill = true; order(p);
  // Landscape (15-18): the full groove.
  p = {}; p.chords = kIsland; p.kick = p.snare = p.hats = p.hats16 = true; p.bassStyle = 2;
  p.arp = InstPluck; p.arpStep = 2; p.melody = &islandB; p.crashIn = true; order(p);
  p.crashIn = false; p.melody = &island; order(p);
  p.melody = &islandB; p.melodyTranspose = 12; order(p);
  p.melody = &landing; p.chords = kLanding; p.melodyTranspose = 0; p.fill = true; order(p);
  // Island reprise (19).
  p = {}; p.chords = kIsland; p.kick = p.hats = true; p.bassStyle = 1; p.arp = InstBell;
  p.arpStep = 4; p.melody = &island; p.crashIn = true; p.fill = true; order(p);
  // Matrix and corridor (20-24): dark ostinato and glitches.
  p = {}; p.chords = kMatrix; p.hats = p.hats16 = true; p.bassStyle = 3; p.padVol = 34; p.zaps = true;
  p.crashIn = true; order(p);
  p.kick = p.snare = true; p.crashIn = false; p.melody = &matrix; order(p);
  p.kick = p.snare = false; p.melody = nullptr; order(p);
  p.kick = true; p.melody = &matrix; p.melodyInstrument = InstPluck; order(p);
  p.snare = true; p.melodyInstrument = InstLead; p.fill = true; order(p);
  // Greetings (25-28): brighter, bells and the lead.
  p = {}; p.chords = kGreetings; p.kick = p.snare = p.hats = true; p.bassStyle = 2; p.arp = InstBell;
  p.arpStep = 2; p.melody = &greet; p.crashIn = true; order(p);
  p.crashIn = false; p.hats16 = true; order(p);
  p.melodyTranspose = 12; p.melodyInstrument = InstPluck; order(p);
  p.melodyTranspose = 0; p.melodyInstrument = InstLead; p.fill = true; order(p);
  // Corridor finale (29-35); the show fades it out from order 34.
  p = {}; p.chords = kTunnel; p.kick = p.snare = p.hats = p.hats16 = true; p.bassStyle = 3;
  p.arp = InstLead; p.arpStep = 1; p.padVol = 34; p.crashIn = true; order(p);
  p.crashIn = false; p.melody = &matrix; p.melodyInstrument = InstPluck; order(p);
  p.chords = kIsland; p.bassStyle = 2; p.arp = InstPluck; p.arpStep = 2; p.melody = &island;
  p.melodyInstrument = InstLead; p.melodyTranspose = 12; p.crashIn = true; order(p);
  p.crashIn = false; p.melody = &islandB; p.fill = true; order(p);
  p.chords = kLanding; p.melody = &landing; p.melodyTranspose = 0; p.fill = false; p.crashIn = true; order(p);
  p.chords = kIsland; p.melody = &island; p.crashIn = false; order(p);
  p.chords = kLanding; p.melody = &landing; p.zaps = true; order(p);
  return song.module;
}
