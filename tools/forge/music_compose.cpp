// The composer's notation (pitches, chords, progressions) and the song builder: notes with
// mix levels and channel panning, echo lines, and the finishing pass that keeps only the
// instruments a song plays.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "music_compose.h"

// Returns semitone offsets stacked on the root. Minor9 reaches 14 semitones, past the octave, and
// a kind not listed returns only the root.
std::vector<int> ChordNotes(const Chord& c) {
  const int r = c.root;
  switch (c.kind) {
    case ChordMinor: return {r, r + 3, r + 7};
    case ChordMajor: return {r, r + 4, r + 7};
    case ChordDim: return {r, r + 3, r + 6};
    case ChordMinor7: return {r, r + 3, r + 7, r + 10};
    case ChordDom7: return {r, r + 4, r + 7, r + 10};
    case ChordMajor7: return {r, r + 4, r + 7, r + 11};
    case ChordSus4: return {r, r + 5, r + 7};
    case ChordAug: return {r, r + 4, r + 8};
    case ChordDim7: return {r, r + 3, r + 6, r + 9};
    case ChordMinor9: return {r, r + 3, r + 7, r + 10, r + 14};
  }
  return {r};
}

namespace {
// Semitone of a note letter above C, -1 when not a letter.
int LetterSemitone(char c) {
  // Letters are matched case-insensitively. Anything outside a to g gives -1.
  switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'c': return 0; case 'd': return 2; case 'e': return 4; case 'f': return 5;
    case 'g': return 7; case 'a': return 9; case 'b': return 11;
    default: return -1;
  }
}

// Reads a letter and its accidental from `s` at `i`; -1 when there is none.
int ReadPitchClass(const std::string& s, size_t& i) {
  if (i >= s.size()) return -1;
  int pc = LetterSemitone(s[i]);
  if (pc < 0) return -1;
  ++i;
  // '#' always raises the pitch. 'b' lowers it only when a digit follows, so in "Bb3" the second b
  // is a flat, but an 'e' followed by a 'b' with no digit after it stays E.
  if (i < s.size() && s[i] == '#') { ++pc; ++i; }
  else if (i + 1 < s.size() && s[i] == 'b' && std::isdigit(static_cast<unsigned char>(s[i + 1]))) { --pc; ++i; }
  return pc;
}
}  // namespace

int PitchParse(const std::string& name) {
  if (name.empty() || LetterSemitone(name[0]) < 0) return 0;
  size_t i = 0;
  int pc = ReadPitchClass(name, i);
  if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
  // Only one octave digit is read. C4 gives 12*5 + 0 = 60 and A4 gives 69. A flat can go below the
  // letter's octave: Cb4 gives 59. Malformed names give 0.
  return 12 * (name[i] - '0' + 1) + pc;
}

Chord ChordParse(const std::string& name) {
  size_t i = 0;
  int pc = LetterSemitone(name.empty() ? ' ' : name[0]);
  // A name that does not start with a letter gives root 45 (A2 by PitchParse's numbering) as a
  // minor chord.
  if (pc < 0) return {45, ChordMinor};
  i = 1;
  // Unlike ReadPitchClass, 'b' here is always a flat, because chord names carry no octave digit.
  if (i < name.size() && name[i] == '#') { ++pc; ++i; }
  else if (i < name.size() && name[i] == 'b') { --pc; ++i; }
  const std::string q = name.substr(i);
  ChordKind kind = ChordMajor;
  // A suffix not listed here leaves the chord major, so "Cmaj9" parses as C major.
  if (q == "m") kind = ChordMinor;
  else if (q == "7") kind = ChordDom7;
  else if (q == "m7") kind = ChordMinor7;
  else if (q == "maj7") kind = ChordMajor7;
  else if (q == "dim") kind = ChordDim;
  else if (q == "dim7") kind = ChordDim7;
  else if (q == "sus4") kind = ChordSus4;
  else if (q == "aug") kind = ChordAug;
  else if (q == "m9") kind = ChordMinor9;
  // Roots end up in 40..51: E (4) gives 40, D# (3) gives 39 and then 51, and C (0) gives 36 and
  // then 48.
  int root = 36 + ((pc % 12) + 12) % 12;  // octave 2
  if (root < 40) root += 12;               // E2..D#3: bass-friendly roots
  return {root, kind};
}

std::vector<ChordAt> ChordsParse(const std::string& text, int barRows) {
  std::vector<ChordAt> out;
  std::istringstream in(text);
  std::string token;
  int row = 0;
  while (in >> token) {
    int rows = barRows;
    size_t colon = token.find(':');
    if (colon != std::string::npos) {
      // A token such as "Am:8" lasts 8 rows, while a bare token lasts barRows. Each chord starts
      // where the previous one ended.
      rows = std::atoi(token.c_str() + colon + 1);
      token = token.substr(0, colon);
    }
    out.push_back({ChordParse(token), row, rows});
    row += rows;
  }
  return out;
}

// Returns the chord whose span contains row. Rows past the last span get the last chord.
const Chord& ChordAtRow(const std::vector<ChordAt>& chords, int row) {
  for (const ChordAt& c : chords) {
    if (row >= c.row && row < c.row + c.rows) return c.chord;
  }
  return chords.back().chord;
}

// Resets the module, sets each channel's pan to -1 (meaning no pan effect), and clears the pending
// echoes and doubles. Note and NewOrder depend on the channel count set here.
void SongBuilder::Begin(const std::string& name, int channels, int speed, int bpm) {
  module = XmModule{};
  module.name = name;
  module.channels = channels;
  module.speed = speed;
  module.bpm = bpm;
  module.instruments = MusicInstrumentBank();
  pan.assign(static_cast<size_t>(channels), -1);
  echoes_.clear();
  doubles_.clear();
}

// Appends a blank pattern of kRows rows and an order entry playing it. The returned index is the
// pattern argument for Note, Off and Effect.
int SongBuilder::NewOrder() {
  XmPattern p;
  p.rows = kRows;
  p.cells.assign(static_cast<size_t>(kRows) * module.channels, XmCell{});
  module.patterns.push_back(p);
  int index = static_cast<int>(module.patterns.size()) - 1;
  module.orders.push_back(static_cast<uint8_t>(index));
  return index;
}

void SongBuilder::Note(int pattern, int row, int channel, int midi, int instrument, int vol,
                       uint8_t effect, uint8_t param) {
  // Rows and channels out of range are ignored without error.
  if (row < 0 || row >= kRows || channel < 0 || channel >= module.channels) return;
  XmCell& c = Cell(pattern, row, channel);
  if (midi > 0) {
    // The cell's note is midi - 11, clamped to 1..96, so MIDI 60 becomes 49.
    c.note = static_cast<uint8_t>(std::clamp(midi - 11, 1, 96));
    c.instrument = static_cast<uint8_t>(instrument);
  }
  if (vol >= 0) {
    // Volume is scaled by the instrument's level and by master, rounded and clamped to 0..64, then
    // stored with 0x10 added. For example, vol 64 at level 0.5 and master 1 is stored as 0x30.
    double v = std::min(vol, 64) * MusicInstrumentLevel(instrument) * master;
    c.volume = static_cast<uint8_t>(0x10 + std::clamp(static_cast<int>(std::lround(v)), 0, 64));
  }
  // An effect already in the cell is never replaced here. A note on a panned channel gets the pan
  // effect only when no effect is given and the cell has none.
  if ((effect || param) && !c.effect && !c.param) {
    c.effect = effect;
    c.param = param;
  } else if (midi > 0 && pan[static_cast<size_t>(channel)] >= 0 && !c.effect && !c.param) {
    c.effect = FxPan;
    c.param = static_cast<uint8_t>(pan[static_cast<size_t>(channel)]);
  }
}

void SongBuilder::Off(int pattern, int row, int channel) {
  if (row < 0 || row >= kRows || channel < 0 || channel >= module.channels) return;
  Cell(pattern, row, channel).note = kXmKeyOff;
}

// Unlike Note, this overwrites any effect already in the cell.
void SongBuilder::Effect(int pattern, int row, int channel, uint8_t effect, uint8_t param) {
  if (row < 0 || row >= kRows || channel < 0 || channel >= module.channels) return;
  XmCell& c = Cell(pattern, row, channel);
  c.effect = effect;
  c.param = param;
}

// Echo and Double only record their request. Finish applies both.
void SongBuilder::Echo(int from, int to, int delay, int percent) {
  echoes_.push_back({from, to, delay, percent});
}

void SongBuilder::Double(int from, int to) { doubles_.push_back({from, to}); }

XmModule SongBuilder::Finish() {
  for (XmPattern& p : module.patterns) {
    // Copies every cell of one channel onto another in each pattern. This runs before echoes, so
    // echoes read the doubled channels.
    for (const auto& d : doubles_) {
      for (int row = 0; row < p.rows; ++row)
        p.cells[static_cast<size_t>(row) * module.channels + d.second] =
            p.cells[static_cast<size_t>(row) * module.channels + d.first];
    }
  }
  // Echoes: patterns are played once each, in order, so rows run on across pattern ends.
  const int channels = module.channels;
  for (const EchoLine& e : echoes_) {
    const int total = static_cast<int>(module.orders.size()) * kRows;
    // Rows are numbered across the whole order list, and the loop walks back from the end. A cell
    // written in this pass always lies after every source still to be read, so an echo never
    // copies its own output.
    for (int at = total - 1; at >= 0; --at) {
      int src = at - e.delay;
      if (src < 0) continue;
      const XmCell& s = module.patterns[module.orders[src / kRows]].cells[(src % kRows) * channels + e.from];
      XmCell& d = module.patterns[module.orders[at / kRows]].cells[(at % kRows) * channels + e.to];
      if (!s.note) continue;
      d.note = s.note;
      d.instrument = s.instrument;
      // A source without a volume gets its instrument's default of 64 times its level. The echo
      // then takes percent of that volume: 40 at 50% is stored as 0x10 + 20.
      int vol = s.volume ? s.volume - 0x10 : static_cast<int>(64 * MusicInstrumentLevel(s.instrument));
      // Key-offs are copied but keep the destination's volume and effect.
      if (s.note != kXmKeyOff) d.volume = static_cast<uint8_t>(0x10 + vol * e.percent / 100);
      if (pan[static_cast<size_t>(e.to)] >= 0 && s.note != kXmKeyOff) {
        d.effect = FxPan;
        d.param = static_cast<uint8_t>(pan[static_cast<size_t>(e.to)]);
      }
    }
  }
  // Only the instruments the patterns play, renumbered in bank order.
  std::vector<int> map(module.instruments.size() + 1, 0);
  // Entry 0 of map stands for "no instrument", and every instrument number found in a cell is
  // marked as used.
  for (const XmPattern& p : module.patterns) {
    for (const XmCell& c : p.cells) {
      if (c.instrument) map[c.instrument] = 1;
    }
  }
  std::vector<XmInstrument> kept;
  // Used instruments are renumbered from 1 in bank order, so if 2 and 5 are used they become 1 and
  // 2. Cells with no instrument keep 0.
  for (size_t i = 1; i < map.size(); ++i) {
    if (!map[i]) continue;
    kept.push_back(module.instruments[i - 1]);
    map[i] = static_cast<int>(kept.size());
  }
  for (XmPattern& p : module.patterns) {
    for (XmCell& c : p.cells) c.instrument = static_cast<uint8_t>(map[c.instrument]);
  }
  module.instruments = kept;
  return module;
}
