// The forge's composer toolkit: the shared instrument bank (synthesised from code), pitches,
// chords and scales, and helpers that write drum, bass, chord, arpeggio and melody parts
// into 64-row XM patterns. Every choice is deterministic (a fixed-seed generator of our own).
#pragma once
#include <cstdint>
#include <vector>

#include "xm_writer.h"

// Instrument numbers as written in the patterns (1-based, the bank's order).
enum MusicInstrument : uint8_t {
  InstKick = 1, InstSnare, InstHat, InstCymbal, InstBass, InstPad, InstLead, InstAccordion,
  InstPluck, InstBell, InstZap,
  InstCount = InstZap,
};

// The whole bank, in MusicInstrument order. Tonal instruments play middle C at note C-4.
std::vector<XmInstrument> MusicInstrumentBank();

constexpr uint8_t kXmKeyOff = 97;
constexpr int kRows = 64;
constexpr int kBarRows = 16;  // four beats of four rows

// A small linear-congruential generator, the same sequence on every machine.
struct ComposeRng {
  uint32_t state;
  uint32_t Next() { state = state * 1103515245u + 12345u; return (state >> 16) & 0x7FFF; }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

enum ChordKind { ChordMinor, ChordMajor, ChordDim, ChordMinor7, ChordDom7, ChordSus4 };
struct Chord {
  int root;  // MIDI pitch (60 = middle C)
  ChordKind kind;
};
std::vector<int> ChordNotes(const Chord& chord);  // root position, from the root up

// Scale degrees as semitones above the tonic.
extern const std::vector<int> kScaleMinor;          // natural minor
extern const std::vector<int> kScaleHarmonicMinor;
extern const std::vector<int> kScaleMajor;

struct SongBuilder {
  XmModule module;
  XmPattern& NewPattern();  // appends an empty 64-row pattern
  // midi 0 writes no note (instrument/volume/effect only); vol -1 leaves the volume column empty.
  static void Put(XmPattern& p, int channels, int row, int channel, int midi, int instrument,
                  int vol = -1, uint8_t effect = 0, uint8_t param = 0);
  void Note(XmPattern& p, int row, int channel, int midi, int instrument, int vol = -1) const {
    Put(p, module.channels, row, channel, midi, instrument, vol);
  }
  void Off(XmPattern& p, int row, int channel) const;
  void Effect(XmPattern& p, int row, int channel, uint8_t effect, uint8_t param) const;
  XmCell& Cell(XmPattern& p, int row, int channel) const {
    return p.cells[static_cast<size_t>(row) * module.channels + channel];
  }
};

// One bar (16 rows from `bar` * 16) of hits: 'X' loud, 'x' normal, 'o' soft, '.' nothing.
void DrumBar(const SongBuilder& song, XmPattern& p, int bar, int channel, int instrument,
             const char* hits, int pitch = 60);
// One bar of bass on the chord: 'r' root, 'o' octave, 'f' fifth, 't' third, '.' key off,
// anything else holds.
void BassBar(const SongBuilder& song, XmPattern& p, int bar, int channel, const Chord& chord,
             const char* rhythm, int instrument = InstBass);
// Chord notes on `count` channels from `channel`, held for the bar (key off at the next
// change when `release`), voiced near `center`.
void ChordBar(const SongBuilder& song, XmPattern& p, int bar, int channel, int count,
              const Chord& chord, int instrument, int vol, int center);
// Off-beat stabs of the chord: a short chord on rows 2, 6, 10, 14 (or the rows marked 'x').
void StabBar(const SongBuilder& song, XmPattern& p, int bar, int channel, int count,
             const Chord& chord, int instrument, int vol, int center, const char* rhythm);
// Arpeggio over the chord tones, one note every `step` rows, rising from `low`.
void ArpBar(const SongBuilder& song, XmPattern& p, int bar, int channel, const Chord& chord,
            int instrument, int vol, int low, int step, int span);

// A melody of four bars over four chords, made of a two-bar motif and its answer.
struct Melody {
  int pitch[kRows];   // 0 rest/hold, -1 key off, else MIDI pitch
};
Melody MelodyCompose(uint32_t seed, const Chord chords[4], int tonic,
                     const std::vector<int>& scale, int low, int high, const char* rhythm);
void MelodyWrite(const SongBuilder& song, XmPattern& p, int channel, const Melody& melody,
                 int instrument, int vol, int transpose = 0);
// Drum fill over rows 56..63: a snare roll growing louder.
void FillBar(const SongBuilder& song, XmPattern& p, int channel, int instrument);

// The three songs of the show.
XmModule ComposeSredina();
XmModule ComposeNjihanje();
XmModule ComposeGipsi();
