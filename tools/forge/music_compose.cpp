// Pitches, chords, scales and the part writers of the forge's composer.
#include <algorithm>
#include <cstdlib>

#include "music_compose.h"

const std::vector<int> kScaleMinor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kScaleHarmonicMinor = {0, 2, 3, 5, 7, 8, 11};
const std::vector<int> kScaleMajor = {0, 2, 4, 5, 7, 9, 11};

std::vector<int> ChordNotes(const Chord& c) {
  switch (c.kind) {
    case ChordMinor: return {c.root, c.root + 3, c.root + 7};
    case ChordMajor: return {c.root, c.root + 4, c.root + 7};
    case ChordDim: return {c.root, c.root + 3, c.root + 6};
    case ChordMinor7: return {c.root, c.root + 3, c.root + 7, c.root + 10};
    case ChordDom7: return {c.root, c.root + 4, c.root + 7, c.root + 10};
    case ChordSus4: return {c.root, c.root + 5, c.root + 7};
  }
  return {c.root};
}

XmPattern& SongBuilder::NewPattern() {
  XmPattern p;
  p.rows = kRows;
  p.cells.assign(static_cast<size_t>(kRows) * module.channels, XmCell{});
  module.patterns.push_back(p);
  return module.patterns.back();
}

void SongBuilder::Put(XmPattern& p, int channels, int row, int channel, int midi, int instrument,
                      int vol, uint8_t effect, uint8_t param) {
  if (row < 0 || row >= p.rows || channel < 0 || channel >= channels) return;
  XmCell& c = p.cells[static_cast<size_t>(row) * channels + channel];
  if (midi > 0) c.note = static_cast<uint8_t>(std::clamp(midi - 11, 1, 96));
  if (midi > 0) c.instrument = static_cast<uint8_t>(instrument);
  if (vol >= 0) c.volume = static_cast<uint8_t>(0x10 + std::min(vol, 64));
  if (effect || param) {
    c.effect = effect;
    c.param = param;
  }
}

void SongBuilder::Off(XmPattern& p, int row, int channel) const {
  if (row < 0 || row >= p.rows) return;
  Cell(p, row, channel).note = kXmKeyOff;
}

void SongBuilder::Effect(XmPattern& p, int row, int channel, uint8_t effect, uint8_t param) const {
  Put(p, module.channels, row, channel, 0, 0, -1, effect, param);
}

namespace {
int HitVolume(char c) { return c == 'X' ? 64 : c == 'x' ? 52 : c == 'o' ? 30 : -1; }

// The pitch of `notes` (any octave) closest to `target`.
int NearestChordTone(const std::vector<int>& notes, int target) {
  int best = target, bestDistance = 1000;
  for (int n : notes) {
    for (int octave = -5; octave <= 5; ++octave) {
      int p = n + 12 * octave;
      int d = std::abs(p - target);
      if (d < bestDistance) { bestDistance = d; best = p; }
    }
  }
  return best;
}

bool InScale(int pitch, int tonic, const std::vector<int>& scale) {
  int degree = ((pitch - tonic) % 12 + 12) % 12;
  return std::find(scale.begin(), scale.end(), degree) != scale.end();
}

// Moves `pitch` by `steps` scale degrees.
int ScaleStep(int pitch, int steps, int tonic, const std::vector<int>& scale) {
  int dir = steps > 0 ? 1 : -1;
  for (int s = 0; s != steps; s += dir) {
    pitch += dir;
    while (!InScale(pitch, tonic, scale)) pitch += dir;
  }
  return pitch;
}
}  // namespace

void DrumBar(const SongBuilder& song, XmPattern& p, int bar, int channel, int instrument,
             const char* hits, int pitch) {
  for (int i = 0; i < kBarRows && hits[i]; ++i) {
    int vol = HitVolume(hits[i]);
    if (vol >= 0) song.Note(p, bar * kBarRows + i, channel, pitch, instrument, vol);
  }
}

void BassBar(const SongBuilder& song, XmPattern& p, int bar, int channel, const Chord& chord,
             const char* rhythm, int instrument) {
  std::vector<int> notes = ChordNotes(chord);
  for (int i = 0; i < kBarRows && rhythm[i]; ++i) {
    int row = bar * kBarRows + i;
    switch (rhythm[i]) {
      case 'r': song.Note(p, row, channel, notes[0], instrument); break;
      case 'o': song.Note(p, row, channel, notes[0] + 12, instrument); break;
      case 'f': song.Note(p, row, channel, notes[2], instrument); break;
      case 't': song.Note(p, row, channel, notes[1], instrument); break;
      case '.': song.Off(p, row, channel); break;
      default: break;
    }
  }
}

namespace {
std::vector<int> Voicing(const Chord& chord, int count, int center) {
  std::vector<int> notes = ChordNotes(chord);
  std::vector<int> out;
  for (int i = 0; i < count; ++i) {
    int n = notes[i % notes.size()];
    while (n < center - 6) n += 12;
    while (n > center + 6) n -= 12;
    out.push_back(n);
  }
  return out;
}
}  // namespace

void ChordBar(const SongBuilder& song, XmPattern& p, int bar, int channel, int count,
              const Chord& chord, int instrument, int vol, int center) {
  std::vector<int> v = Voicing(chord, count, center);
  for (int i = 0; i < count; ++i) song.Note(p, bar * kBarRows, channel + i, v[i], instrument, vol);
}

void StabBar(const SongBuilder& song, XmPattern& p, int bar, int channel, int count,
             const Chord& chord, int instrument, int vol, int center, const char* rhythm) {
  std::vector<int> v = Voicing(chord, count, center);
  for (int r = 0; r < kBarRows && rhythm[r]; ++r) {
    int row = bar * kBarRows + r;
    if (rhythm[r] == 'x' || rhythm[r] == 'X') {
      for (int i = 0; i < count; ++i)
        song.Note(p, row, channel + i, v[i], instrument, rhythm[r] == 'X' ? vol : vol * 3 / 4);
    } else if (rhythm[r] == '.') {
      for (int i = 0; i < count; ++i) song.Off(p, row, channel + i);
    }
  }
}

void ArpBar(const SongBuilder& song, XmPattern& p, int bar, int channel, const Chord& chord,
            int instrument, int vol, int low, int step, int span) {
  std::vector<int> tones;
  for (int octave = 0; octave < 4; ++octave) {
    for (int n : ChordNotes(chord)) {
      int pitch = n + 12 * octave;
      while (pitch < low) pitch += 12;
      tones.push_back(pitch);
    }
  }
  std::sort(tones.begin(), tones.end());
  tones.erase(std::unique(tones.begin(), tones.end()), tones.end());
  int count = std::min<int>(span, static_cast<int>(tones.size()));
  for (int i = 0, r = 0; r < kBarRows; r += step, ++i) {
    int k = i % (2 * count - 2 > 0 ? 2 * count - 2 : 1);  // up and down
    int index = k < count ? k : 2 * count - 2 - k;
    song.Note(p, bar * kBarRows + r, channel, tones[index], instrument, vol - (i % 2) * 8);
  }
}

Melody MelodyCompose(uint32_t seed, const Chord chords[4], int tonic,
                     const std::vector<int>& scale, int low, int high, const char* rhythm) {
  ComposeRng rng{seed};
  Melody m{};
  int pitch = NearestChordTone(ChordNotes(chords[0]), (low + high) / 2);
  // Bars 0 and 1 invent the motif; bars 2 and 3 answer it: the same rhythm and contour
  // moved onto their chords, with the last note resolving to the chord's root.
  int contour[2 * kBarRows] = {};
  for (int bar = 0; bar < 4; ++bar) {
    std::vector<int> tones = ChordNotes(chords[bar]);
    for (int i = 0; i < kBarRows; ++i) {
      int row = bar * kBarRows + i;
      char r = rhythm[(bar % 2) * kBarRows + i];
      if (r == '.') { m.pitch[row] = -1; continue; }
      if (r != 'x') continue;
      int motifRow = (bar % 2) * kBarRows + i;
      if (bar < 2) {
        int moves[] = {-2, -1, -1, 1, 1, 2, 0, 3, -3};
        contour[motifRow] = moves[rng.Below(9)];
        pitch = ScaleStep(pitch, contour[motifRow], tonic, scale);
      } else {
        pitch = ScaleStep(pitch, contour[motifRow], tonic, scale);
      }
      if (i % 4 == 0) pitch = NearestChordTone(tones, pitch);
      while (pitch < low) pitch += 12;
      while (pitch > high) pitch -= 12;
      m.pitch[row] = pitch;
    }
  }
  // The final note of the phrase lands on the last chord's root.
  for (int row = kRows - 1; row >= 0; --row) {
    if (m.pitch[row] > 0) {
      int root = NearestChordTone({chords[3].root}, m.pitch[row]);
      while (root < low) root += 12;
      while (root > high) root -= 12;
      m.pitch[row] = root;
      break;
    }
  }
  return m;
}

void MelodyWrite(const SongBuilder& song, XmPattern& p, int channel, const Melody& melody,
                 int instrument, int vol, int transpose) {
  for (int row = 0; row < kRows; ++row) {
    if (melody.pitch[row] > 0) song.Note(p, row, channel, melody.pitch[row] + transpose, instrument, vol);
    else if (melody.pitch[row] < 0) song.Off(p, row, channel);
  }
}

void FillBar(const SongBuilder& song, XmPattern& p, int channel, int instrument) {
  for (int r = 56; r < 64; ++r) song.Note(p, r, channel, 60, instrument, 24 + (r - 56) * 5);
}
