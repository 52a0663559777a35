// "njihanje.xm", the short middle song: 11 orders of 64 rows at 115 BPM (about 1 min 32 s) in
// D minor with a swaying triplet swing (each beat's first half lasts twice its second: the
// speed alternates 8 and 4 ticks); orders 0-3 are four short sections, 4-10 the tense,
// glitching "engine fault".
#include "music_compose.h"

namespace {

enum Channel { ChKick, ChSnare, ChHat, ChBass, ChPad, ChLead = ChPad + 3, ChArp, ChFx, ChannelCount };

constexpr int kTonic = 50;  // D3
const Chord kSway[4] = {{38, ChordMinor}, {46, ChordMajor}, {41, ChordMajor}, {45, ChordDom7}};
const Chord kSwayB[4] = {{43, ChordMinor}, {38, ChordMinor}, {46, ChordMajor}, {45, ChordMajor}};
const Chord kFault[4] = {{38, ChordMinor}, {39, ChordMajor}, {38, ChordMinor}, {44, ChordDim}};
const Chord kFaultB[4] = {{38, ChordDim}, {39, ChordMajor}, {37, ChordDim}, {45, ChordDom7}};

// Writes the swing: speed 8 on the first half of every beat, 4 on the second.
void Swing(const SongBuilder& song, XmPattern& p) {
  for (int r = 0; r < kRows; r += 4) {
    song.Effect(p, r, ChFx, 0x0F, 8);
    song.Effect(p, r + 2, ChFx, 0x0F, 4);
  }
}

}  // namespace

XmModule ComposeNjihanje() {
  SongBuilder song;
  song.module.name = "njihanje";
  song.module.channels = ChannelCount;
  song.module.speed = 8;
  song.module.bpm = 115;
  song.module.instruments = MusicInstrumentBank();

  const Melody sway = MelodyCompose(71, kSway, kTonic, kScaleHarmonicMinor, 62, 77,
                                    "x-----x-x-x-x---" "x---x-x-x-------");
  const Melody swayB = MelodyCompose(72, kSwayB, kTonic, kScaleHarmonicMinor, 62, 77,
                                     "x---x-x-x-----x-" "x-x-x-----------");
  const Melody fault = MelodyCompose(73, kFault, kTonic, kScaleHarmonicMinor, 60, 72,
                                     "x.x.x.--x.x.x.--" "x-x-x.x.x-------");

  for (int order = 0; order < 11; ++order) {
    song.module.orders.push_back(static_cast<uint8_t>(order));
    XmPattern& p = song.NewPattern();
    Swing(song, p);
    bool faultSection = order >= 4;
    const Chord* chords = faultSection ? (order % 2 ? kFaultB : kFault) : (order % 2 ? kSwayB : kSway);
    for (int bar = 0; bar < 4; ++bar) {
      const Chord& chord = chords[bar];
      if (!faultSection) {
        // Four short sections, one more voice each.
        ChordBar(song, p, bar, ChPad, 3, chord, InstPad, 38, 60);
        ArpBar(song, p, bar, ChArp, chord, order == 0 ? InstBell : InstPluck, 46, 62, 2, 5);
        if (order >= 1) BassBar(song, p, bar, ChBass, chord, "r-------f-------");
        if (order >= 2) {
          DrumBar(song, p, bar, ChKick, InstKick, "X.......x.......");
          DrumBar(song, p, bar, ChHat, InstHat, "x.o.x.o.x.o.x.o.");
        }
        if (order >= 3) DrumBar(song, p, bar, ChSnare, InstSnare, "....x.......x...");
      } else {
        ChordBar(song, p, bar, ChPad, 3, chord, InstPad, 32, 58);
        BassBar(song, p, bar, ChBass, chord, "r-r-r-o-r-r-t-f-");
        DrumBar(song, p, bar, ChKick, InstKick, (bar % 2) ? "X.....x...x.x..." : "X.......x..x....");
        DrumBar(song, p, bar, ChSnare, InstSnare, "....X.......X...");
        DrumBar(song, p, bar, ChHat, InstHat, "xoxoxoxoxoxoxoxo");
        // Glitches: a stuttering snare (retrigger) and falling zaps.
        if ((bar + order) % 2) song.Put(p, song.module.channels, bar * kBarRows + 14, ChSnare, 60,
                                        InstSnare, 30, 0x0E, 0x93);
        song.Note(p, bar * kBarRows + 6 + (order % 3) * 2, ChArp, 74 - bar * 2, InstZap, 36);
        song.Note(p, bar * kBarRows + 11, ChArp, 62 + order, InstZap, 26);
      }
    }
    if (order == 1) MelodyWrite(song, p, ChLead, swayB, InstBell, 50);
    if (order == 2) MelodyWrite(song, p, ChLead, sway, InstLead, 50);
    if (order == 3) MelodyWrite(song, p, ChLead, swayB, InstLead, 52);
    if (faultSection && order % 2 == 0) MelodyWrite(song, p, ChLead, fault, InstLead, 52);
    if (faultSection && order % 2 == 1) {
      // The engine coughs: the lead bends down and the bass slides.
      MelodyWrite(song, p, ChLead, fault, InstPluck, 54, 12);
      song.Effect(p, 30, ChBass, 0x02, 0x08);
      song.Effect(p, 62, ChBass, 0x02, 0x10);
    }
    if (order == 4) song.Note(p, 0, ChHat, 60, InstCymbal, 48);
  }
  return song.module;
}
