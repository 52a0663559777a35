// The part writers of the composer: melodies from notation, voice-led pads and stabs, bass
// lines with approach notes, arpeggios, drum voices and the fills of the stretch rows.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "music_compose.h"

// Each token may start with any mix of '>' (vol+10, capped at 64), '<' (two thirds of vol) and '/'
// (tone portamento with parameter 0x30). Each volume flag sets v from vol, so the last one wins:
// "><" gives vol*2/3. The function returns the row just after the last token.
int Line(SongBuilder& song, int pattern, int channel, int instrument, int vol,
         const std::string& text, int row, int transpose) {
  std::istringstream in(text);
  std::string token;
  // The length is kept across tokens: "a4:6 c5 e5" gives c5 and e5 six rows each. A line with no
  // ":n" at all steps 4 rows per token.
  int rows = 4;
  while (in >> token) {
    int v = vol;
    bool slide = false;
    size_t i = 0;
    for (; i < token.size(); ++i) {
      if (token[i] == '>') v = std::min(64, vol + 10);
      else if (token[i] == '<') v = vol * 2 / 3;
      else if (token[i] == '/') slide = true;
      else break;
    }
    std::string body = token.substr(i);
    size_t colon = body.find(':');
    if (colon != std::string::npos) {
      // A length that does not parse reads as 0 and is raised to 1 row.
      rows = std::max(1, std::atoi(body.c_str() + colon + 1));
      body = body.substr(0, colon);
    }
    if (body == "-") {
      song.Off(pattern, row, channel);
    } else if (body != "~") {
      int midi = PitchParse(body);
      if (midi > 0) {
        song.Note(pattern, row, channel, midi + transpose, instrument, v,
                  slide ? FxTonePorta : 0, slide ? 0x30 : 0);
      }
    }
    // The row advances for rests, holds and unparsed pitches too, so later tokens stay on their
    // beat.
    row += rows;
  }
  return row;
}

namespace {
// The pitch classes a chord keeps on `count` voices: doubled root when it has too few,
// the fifth (then the root) left out when it has too many.
std::vector<int> VoiceTones(const Chord& chord, int count) {
  std::vector<int> notes = ChordNotes(chord);
  // With more than count tones and at least four of them, the third entry is dropped first. After
  // that, the first entry goes, and then entries from the end.
  if (static_cast<int>(notes.size()) > count && notes.size() >= 4) notes.erase(notes.begin() + 2);
  if (static_cast<int>(notes.size()) > count) notes.erase(notes.begin());
  while (static_cast<int>(notes.size()) > count) notes.pop_back();
  // Each missing voice is a copy, an octave up, of an earlier entry in order. For example, a triad
  // on four voices gains its first tone +12.
  for (int i = 0; static_cast<int>(notes.size()) < count; ++i) notes.push_back(notes[i] + 12);
  return notes;
}
}  // namespace

// Tries every rotation of the tones with its bottom note in octaves 0-9, stacking each later voice
// at the nearest matching pitch above the one before. Voicings outside [low, high] are rejected.
// Cost is four times the total movement from the last voicing, plus the distance of the outer
// voices' midpoint from the range centre. For A, C, E in 57-74 (centre 65) with no history, the
// costs are 57-60-64 → 5, 60-64-69 → 1 and 64-69-72 → 3, so 60-64-69 wins. On ties the earliest
// candidate is kept.
std::vector<int> Voicer::Next(const Chord& chord, int count, int low, int high) {
  std::vector<int> tones = VoiceTones(chord, count);
  std::vector<int> best;
  long bestCost = LONG_MAX;
  const int centre = (low + high) / 2;
  for (size_t k = 0; k < tones.size(); ++k) {
    for (int octave = 0; octave < 10; ++octave) {
      std::vector<int> v;
      int previous = -1;
      for (size_t j = 0; j < tones.size(); ++j) {
        int pc = ((tones[(k + j) % tones.size()] % 12) + 12) % 12;
        int p = j == 0 ? pc + 12 * octave : previous + 1;
        while (((p % 12) + 12) % 12 != pc) ++p;
        v.push_back(p);
        previous = p;
      }
      if (v.front() < low || v.back() > high) continue;
      long cost = 0;
      // Movement counts only when the previous voicing had the same number of voices, so the first
      // call scores on centring alone.
      if (last.size() == v.size()) {
        for (size_t j = 0; j < v.size(); ++j) cost += 4L * std::abs(v[j] - last[j]);
      }
      cost += std::abs((v.front() + v.back()) / 2 - centre);
      if (cost < bestCost) { bestCost = cost; best = v; }
    }
  }
  if (best.empty()) {  // the range is too narrow: stack from the bottom
    // Each tone is folded into the octave starting at low. The result can pass high.
    for (int t : tones) best.push_back(low + ((t - low) % 12 + 12) % 12);
    std::sort(best.begin(), best.end());
  }
  // The voicing is remembered so the next call on this Voicer leads smoothly from it. Callers keep
  // separate Voicers for separate parts.
  last = best;
  return best;
}

void PadChords(SongBuilder& song, int pattern, int channel, int count, Voicer& voicer,
               const std::vector<ChordAt>& chords, int instrument, int vol, int low, int high) {
  for (const ChordAt& c : chords) {
    // Stops at the first chord past the pattern, so chords must come in rising row order.
    if (c.row >= kRows) break;
    std::vector<int> v = voicer.Next(c.chord, count, low, high);
    for (int i = 0; i < count; ++i) song.Note(pattern, c.row, channel + i, v[i], instrument, vol);
  }
}

void StabChords(SongBuilder& song, int pattern, int channel, int count, Voicer& voicer,
                const std::vector<ChordAt>& chords, int instrument, int vol, int low, int high,
                const char* rhythm) {
  const int length = static_cast<int>(std::strlen(rhythm));
  for (int row = 0; row < kRows; ++row) {
    // The rhythm repeats every strlen(rhythm) rows. Characters other than 'x', 'o' and '.' leave
    // the cells alone.
    char r = rhythm[row % length];
    if (r == 'x' || r == 'o') {
      std::vector<int> v = voicer.Next(ChordAtRow(chords, row), count, low, high);
      for (int i = 0; i < count; ++i)
        song.Note(pattern, row, channel + i, v[i], instrument, r == 'x' ? vol : vol * 2 / 3);
    } else if (r == '.') {
      for (int i = 0; i < count; ++i) song.Off(pattern, row, channel + i);
    }
  }
}

namespace {
bool NaturalNote(int pitch) {
  const int pc = (pitch % 12 + 12) % 12;
  // True for pitch classes 0, 2, 4, 5, 7, 9 and 11.
  return pc != 1 && pc != 3 && pc != 6 && pc != 8 && pc != 10;
}
}  // namespace

void Bass(SongBuilder& song, int pattern, int channel, const std::vector<ChordAt>& chords,
          const char* rhythm, int instrument, int vol, int low) {
  const int length = static_cast<int>(std::strlen(rhythm));
  // Folds a pitch into [low, low+11]. With low 33, pitch 45 becomes 33 and pitch 40 stays 40.
  auto place = [low](int pitch) { return low + ((pitch - low) % 12 + 12) % 12; };
  for (int row = 0; row < kRows; ++row) {
    const char r = rhythm[row % length];
    const Chord& chord = ChordAtRow(chords, row);
    const std::vector<int> notes = ChordNotes(chord);
    const int root = place(chord.root);
    int pitch = 0;
    switch (r) {
      case 'r': pitch = root; break;
      case 'o': pitch = root + 12; break;
      // The fifth, third and seventh are taken as intervals above the chord's first note and added
      // to the folded root.
      case 'f': pitch = root + notes[2] - notes[0]; break;
      case 't': pitch = root + notes[1] - notes[0]; break;
      case 's': pitch = root + (notes.size() > 3 ? notes[3] - notes[0] : 12); break;
      case 'a': {
        int next = root;
        // Looks up to 15 rows ahead for the first change of root or chord kind. If there is none,
        // the approach note is the fifth.
        for (int ahead = row + 1; ahead < row + 16; ++ahead) {
          const Chord& n = ChordAtRow(chords, ahead);
          if (n.root != chord.root || n.kind != chord.kind) { next = place(n.root); break; }
        }
        // A whole step towards the next root when it stays in the key, else a half step.
        if (next == root) pitch = root + 7;
        else if (next > root) pitch = NaturalNote(next - 2) && next - 2 > root ? next - 2 : next - 1;
        else pitch = NaturalNote(next + 2) && next + 2 < root ? next + 2 : next + 1;
        break;
      }
      // Other characters, such as '-', write nothing and let the previous note sound on.
      case '.': song.Off(pattern, row, channel); break;
      default: break;
    }
    if (pitch > 0) song.Note(pattern, row, channel, pitch, instrument, vol);
  }
}

void Arp(SongBuilder& song, int pattern, int channel, const std::vector<ChordAt>& chords,
         const char* shape, int instrument, int vol, int low, int fromRow, int toRow) {
  const int length = static_cast<int>(std::strlen(shape));
  // The shape is indexed by absolute row, so it stays aligned with the bar even when fromRow is
  // not 0.
  for (int row = fromRow; row < toRow && row < kRows; ++row) {
    char s = shape[row % length];
    if (s < '0' || s > '9') continue;
    std::vector<int> tones;
    for (int n : ChordNotes(ChordAtRow(chords, row))) {
      // Every chord tone is folded above low and repeated over four octaves into one sorted pool.
      // For A, C, E with low 57 the pool is 57, 60, 64, 69, 72, 76, … and digit 4 plays 72. Digits
      // past the pool play its top note.
      int p = low + ((n - low) % 12 + 12) % 12;
      for (int octave = 0; octave < 4; ++octave) tones.push_back(p + 12 * octave);
    }
    std::sort(tones.begin(), tones.end());
    tones.erase(std::unique(tones.begin(), tones.end()), tones.end());
    int index = std::min(s - '0', static_cast<int>(tones.size()) - 1);
    song.Note(pattern, row, channel, tones[index], instrument, (row % 2) ? vol - 8 : vol);
  }
}

void Drum(SongBuilder& song, int pattern, int channel, int instrument, const char* hits,
          int fromRow, int toRow, int pitch) {
  const int length = static_cast<int>(std::strlen(hits));
  for (int row = fromRow; row < toRow && row < kRows; ++row) {
    const char h = hits[row % length];
    // -1 marks a character that writes no hit.
    int vol = h == 'X' ? 64 : h == 'x' ? 50 : h == 'o' ? 34 : h == 'g' ? 20 : -1;
    if (vol >= 0) song.Note(pattern, row, channel, pitch, instrument, vol);
  }
}

void ClearRows(SongBuilder& song, int pattern, int channel, int fromRow, int toRow) {
  for (int row = std::max(0, fromRow); row < toRow && row < kRows; ++row)
    song.Cell(pattern, row, channel) = XmCell{};
}

void Fill(SongBuilder& song, int pattern, const DrumChannels& d, FillKind kind) {
  // The groove's hits in rows 56-63 are wiped first so they do not mix with the fill. The open hat
  // and crash channels are left as they are.
  for (int ch : {d.kick, d.snare, d.hat, d.tom}) ClearRows(song, pattern, ch, 56, 64);
  switch (kind) {
    case FillRoll:
      for (int r = 56; r < 64; ++r) song.Note(pattern, r, d.snare, 60, InstSnare, 26 + (r - 56) * 5);
      // The extended-effect retrigger is added to notes already written. Its low nibble is the
      // interval in ticks, so row 63 retriggers faster than row 62.
      song.Effect(pattern, 62, d.snare, FxExtended, kFxRetrig | 3);
      song.Effect(pattern, 63, d.snare, FxExtended, kFxRetrig | 2);
      song.Note(pattern, 56, d.kick, 60, InstKick, 56);
      song.Note(pattern, 60, d.kick, 60, InstKick, 50);
      break;
    case FillToms: {
      // Zero entries are rests.
      const int toms[8] = {69, 0, 67, 64, 62, 0, 57, 55};
      for (int r = 56; r < 64; ++r) {
        if (toms[r - 56]) song.Note(pattern, r, d.tom, toms[r - 56], InstTom, 44 + (r - 56) * 2);
      }
      song.Note(pattern, 56, d.kick, 60, InstKick, 56);
      song.Note(pattern, 57, d.snare, 60, InstSnare, 34);
      song.Note(pattern, 61, d.snare, 60, InstSnare, 40);
      song.Note(pattern, 62, d.kick, 60, InstKick, 50);
      break;
    }
    case FillBreak:
      song.Note(pattern, 56, d.kick, 60, InstKick, 60);
      song.Note(pattern, 56, d.snare, 60, InstSnare, 56);
      song.Note(pattern, 58, d.snare, 60, InstSnare, 40);
      song.Note(pattern, 62, d.snare, 60, InstSnare, 30);
      song.Note(pattern, 63, d.snare, 60, InstSnare, 46);
      break;
    case FillStutter:
      song.Note(pattern, 56, d.kick, 60, InstKick, 60);
      song.Note(pattern, 56, d.snare, 60, InstSnare, 40, FxExtended, kFxRetrig | 3);
      song.Note(pattern, 60, d.snare, 60, InstSnare, 50, FxExtended, kFxRetrig | 2);
      song.Note(pattern, 62, d.snare, 60, InstSnare, 58, FxExtended, kFxRetrig | 1);
      song.Note(pattern, 60, d.kick, 60, InstKick, 54);
      break;
  }
}
