// The forge's composer toolkit: the instrument bank (synthesised from code) with its mix
// levels, a small text notation for melodies and chord progressions, voice-led chords, bass,
// arpeggio, drum and fill writers over 64-row XM patterns, and the pass that finishes a song
// (echo lines, only the instruments it uses). Every choice is deterministic.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "xm_writer.h"

// Instrument numbers while composing (1-based, the bank's order). A finished module holds
// only the instruments its patterns play, renumbered in this order.
enum MusicInstrument : uint8_t {
  InstKick = 1, InstSnare, InstClap, InstHat, InstOpenHat, InstCrash, InstTom, InstRiser,
  InstTambourine, InstBass, InstTuba, InstPad, InstChoir, InstLead, InstSawLead, InstAccordion,
  InstClarinet, InstPluck, InstBell, InstZap,
  InstCount = InstZap,
};

// The whole bank, in MusicInstrument order. Tonal instruments play middle C at note C-4.
// Each sample's default volume is its mix level (64 x MusicInstrumentLevel).
std::vector<XmInstrument> MusicInstrumentBank();
// The mix level of an instrument, 0..1: every volume written for it is scaled by this.
double MusicInstrumentLevel(int instrument);

constexpr uint8_t kXmKeyOff = 97;
constexpr int kRows = 64;
constexpr int kBarRows = 16;  // four beats of four rows (gipsi: two bars of 2/4)

// XM effect numbers the songs use.
enum XmEffect : uint8_t {
  FxArpeggio = 0x0, FxPortaUp = 0x1, FxPortaDown = 0x2, FxTonePorta = 0x3, FxVibrato = 0x4,
  FxPan = 0x8, FxVolumeSlide = 0xA, FxExtended = 0xE, FxSpeed = 0xF,
};
constexpr uint8_t kFxRetrig = 0x90, kFxNoteCut = 0xC0, kFxNoteDelay = 0xD0;  // E9x, ECx, EDx

enum ChordKind { ChordMinor, ChordMajor, ChordDim, ChordMinor7, ChordDom7, ChordMajor7,
                 ChordSus4, ChordAug, ChordDim7, ChordMinor9 };
struct Chord {
  int root;  // MIDI pitch of the root (any octave; writers move it where they need it)
  ChordKind kind;
};
std::vector<int> ChordNotes(const Chord& chord);  // from the root up

// Note names: "a4", "c#5", "bb3" (octave 4 holds middle C = 60). 0 when not a note.
int PitchParse(const std::string& name);
// Chord names: root letter, accidental, then "", "m", "7", "m7", "maj7", "dim", "dim7",
// "sus4", "aug" or "m9". The root sits in octave 2 (A = 45).
Chord ChordParse(const std::string& name);

// A chord progression over rows: "Am F C G" (one bar each) or "Am:8 G:8 F:16" (rows).
struct ChordAt {
  Chord chord;
  int row;   // first row
  int rows;  // how long it holds
};
std::vector<ChordAt> ChordsParse(const std::string& text, int barRows = kBarRows);
// The chord sounding at `row` (the last one when past the end).
const Chord& ChordAtRow(const std::vector<ChordAt>& chords, int row);

struct SongBuilder {
  XmModule module;
  std::vector<int> pan;  // per channel 0..255, -1 for the sample's own
  double master = 1.0;   // scales every written volume

  void Begin(const std::string& name, int channels, int speed, int bpm);
  // Appends a new 64-row pattern as the next order and returns its index (patterns move
  // while the song grows: reach them through At).
  int NewOrder();
  XmPattern& At(int pattern) { return module.patterns[static_cast<size_t>(pattern)]; }
  XmCell& Cell(int pattern, int row, int channel) {
    return At(pattern).cells[static_cast<size_t>(row) * module.channels + channel];
  }
  // A note (midi > 0) of `instrument` at velocity `vol` (0..64, scaled by the mix level and
  // `master`; -1 leaves the sample's default). Effects go in only where the cell has none.
  void Note(int pattern, int row, int channel, int midi, int instrument, int vol = -1,
            uint8_t effect = 0, uint8_t param = 0);
  void Off(int pattern, int row, int channel);
  void Effect(int pattern, int row, int channel, uint8_t effect, uint8_t param);
  // Finishes the module: echo lines copied, unused instruments dropped and the rest renumbered.
  XmModule Finish();
  // Echo: notes of channel `from` repeated on `to`, `delay` rows later at `percent` volume,
  // across pattern ends (applied by Finish).
  void Echo(int from, int to, int delay, int percent);
  // Double: every cell of `from` copied to `to` (applied by Finish, before the echoes). Two
  // channels playing the same sample in step sound 6 dB louder: the player mixes each channel
  // well below full scale, so the drums, bass and lead are doubled to reach a healthy level.
  void Double(int from, int to);

 private:
  struct EchoLine { int from, to, delay, percent; };
  std::vector<EchoLine> echoes_;
  std::vector<std::pair<int, int>> doubles_;
};

// A melody in notation, written from `row`: tokens "a4:4" (pitch, then rows it lasts; the
// length carries to the next token when left out), "-:4" a rest (key off), "~:4" holds the
// previous note longer. A leading '>' accents a note, '<' softens it, '/' slides into it.
// Returns the row after the last token.
int Line(SongBuilder& song, int pattern, int channel, int instrument, int vol,
         const std::string& text, int row = 0, int transpose = 0);

// Chords held on `count` channels from `channel`, each voiced close to the one before
// (smallest total movement) inside [low, high].
struct Voicer {
  std::vector<int> last;
  std::vector<int> Next(const Chord& chord, int count, int low, int high);
};
void PadChords(SongBuilder& song, int pattern, int channel, int count, Voicer& voicer,
               const std::vector<ChordAt>& chords, int instrument, int vol, int low, int high);
// Chord stabs on the rows marked 'x' (loud) or 'o' (soft) in `rhythm` (repeated every
// strlen rows), key off on '.', voiced with `voicer`.
void StabChords(SongBuilder& song, int pattern, int channel, int count, Voicer& voicer,
                const std::vector<ChordAt>& chords, int instrument, int vol, int low, int high,
                const char* rhythm);
// Bass from a rhythm repeated every strlen rows: 'r' root, 'o' octave up, 'f' fifth, 't'
// third, 's' seventh (or octave), 'a' a step leading to the next chord's root, '.' key off,
// anything else holds. Roots sit between `low` and low + 11; the approach note is a step
// (whole when it is a natural note) from the side the bass comes from.
void Bass(SongBuilder& song, int pattern, int channel, const std::vector<ChordAt>& chords,
          const char* rhythm, int instrument, int vol, int low);
// An arpeggio over the chord tones from `low`: digits index the tones upwards ('0' the
// lowest), '.' nothing; repeated every strlen rows. Odd steps a little softer.
void Arp(SongBuilder& song, int pattern, int channel, const std::vector<ChordAt>& chords,
         const char* shape, int instrument, int vol, int low, int fromRow = 0, int toRow = kRows);
// One drum voice from a pattern string repeated every strlen rows: 'X' loud, 'x' normal,
// 'o' soft, 'g' ghost; written over rows [fromRow, toRow).
void Drum(SongBuilder& song, int pattern, int channel, int instrument, const char* hits,
          int fromRow = 0, int toRow = kRows, int pitch = 60);

// Fills over rows 56..63 (the stretch rows of the show), clearing what the drum channels had.
enum FillKind { FillRoll, FillToms, FillBreak, FillStutter };
struct DrumChannels { int kick, snare, hat, tom; };
void Fill(SongBuilder& song, int pattern, const DrumChannels& drums, FillKind kind);
// Clears rows [fromRow, toRow) of a channel.
void ClearRows(SongBuilder& song, int pattern, int channel, int fromRow, int toRow);

// The three songs of the show.
XmModule ComposeSredina();
XmModule ComposeNjihanje();
XmModule ComposeGipsi();
