// The composer's toolkit: note and chord notation, voice leading, bass approach notes, the
// finishing pass (doubles, echoes, only the instruments played), the instrument bank's
// click-free loops and endings, and the closing song's rising tempo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "music_compose.h"

namespace {

TEST(ForgeMusicNotationTest, PitchesChordsAndProgressions) {
  struct PitchCase { const char* name; int midi; };
  const PitchCase pitches[] = {{"c4", 60}, {"a4", 69}, {"c#5", 73}, {"bb3", 58}, {"g#4", 68},
                               {"b1", 35}, {"x4", 0}, {"c", 0}};
  for (const PitchCase& c : pitches) EXPECT_EQ(PitchParse(c.name), c.midi) << c.name;

  struct ChordCase { const char* name; std::vector<int> pitchClasses; };
  const ChordCase chords[] = {{"Am", {9, 0, 4}}, {"F", {5, 9, 0}}, {"E7", {4, 8, 11, 2}},
                              {"Bbmaj7", {10, 2, 5, 9}}, {"C#dim7", {1, 4, 7, 10}},
                              {"Dm7", {2, 5, 9, 0}}, {"Gsus4", {7, 0, 2}}};
  for (const ChordCase& c : chords) {
    std::vector<int> notes = ChordNotes(ChordParse(c.name));
    ASSERT_EQ(notes.size(), c.pitchClasses.size()) << c.name;
    for (size_t i = 0; i < notes.size(); ++i) EXPECT_EQ(notes[i] % 12, c.pitchClasses[i]) << c.name;
    EXPECT_GE(notes[0], 40) << "roots sit in the bass octave";
    EXPECT_LE(notes[0], 51);
  }

  std::vector<ChordAt> p = ChordsParse("Am F:8 G:8 E7");
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[1].row, 16);
  EXPECT_EQ(p[2].row, 24);
  EXPECT_EQ(p[3].row, 32);
  EXPECT_EQ(p[3].rows, 16);
  EXPECT_EQ(ChordAtRow(p, 23).root % 12, 5);
  EXPECT_EQ(ChordAtRow(p, 200).kind, ChordDom7);
}

TEST(ForgeMusicNotationTest, VoicesMoveByTheSmallestSteps) {
  Voicer v;
  std::vector<int> am = v.Next(ChordParse("Am"), 3, 57, 74);
  std::vector<int> f = v.Next(ChordParse("F"), 3, 57, 74);
  std::vector<int> e = v.Next(ChordParse("E7"), 3, 57, 74);
  for (const auto* chord : {&am, &f, &e}) {
    ASSERT_EQ(chord->size(), 3u);
    EXPECT_TRUE(std::is_sorted(chord->begin(), chord->end()));
    EXPECT_GE(chord->front(), 57);
    EXPECT_LE(chord->back(), 74);
  }
  // Am to F keeps its common tones (C and A) and moves E up a half step to F.
  int moved = 0;
  for (int i = 0; i < 3; ++i) moved += std::abs(f[i] - am[i]);
  EXPECT_EQ(moved, 1);
  // E7 on three voices keeps its third and seventh (the fifth goes).
  std::vector<int> pcs;
  for (int n : e) pcs.push_back(n % 12);
  std::sort(pcs.begin(), pcs.end());
  EXPECT_EQ(pcs, (std::vector<int>{2, 4, 8}));
}

// A builder with one pattern per order on `channels` channels and the full bank.
SongBuilder Small(int channels, int orders) {
  SongBuilder b;
  b.Begin("t", channels, 6, 125);
  for (int i = 0; i < orders; ++i) b.NewOrder();
  return b;
}

TEST(ForgeMusicBuilderTest, LinesBassAndTheFinishingPass) {
  SongBuilder b = Small(5, 2);
  b.pan[1] = 200;
  EXPECT_EQ(Line(b, 0, 0, InstLead, 64, "a4:4 -:2 ~:2 c5 >e5:8", 0), 18);
  EXPECT_EQ(b.Cell(0, 0, 0).note, 69 - 11);
  EXPECT_EQ(b.Cell(0, 4, 0).note, kXmKeyOff);
  EXPECT_EQ(b.Cell(0, 8, 0).note, 72 - 11);
  EXPECT_EQ(b.Cell(0, 10, 0).note, 76 - 11);
  EXPECT_EQ(b.Cell(0, 10, 0).volume, b.Cell(0, 8, 0).volume) << "an accent is capped at 64";
  // Bass: root, fifth, and a step leading to the next bar's F from below (E, a natural note).
  Bass(b, 1, 2, ChordsParse("Am F"), "r---f-----a-----", InstBass, 50, 33);
  EXPECT_EQ(b.Cell(1, 0, 2).note, 33 - 11);
  EXPECT_EQ(b.Cell(1, 4, 2).note, 40 - 11);
  EXPECT_EQ(b.Cell(1, 10, 2).note, 40 - 11);
  EXPECT_EQ(b.Cell(1, 16, 2).note, 41 - 11);
  // Doubles copy every cell; echoes repeat notes later, quieter, across the pattern's end.
  b.Note(0, 62, 0, 60, InstLead, 40);
  b.Double(0, 3);
  b.Echo(0, 1, 3, 50);
  XmModule m = b.Finish();
  ASSERT_EQ(m.instruments.size(), 2u) << "only the bass and the lead are kept";
  EXPECT_EQ(m.instruments[0].name, "bass");
  EXPECT_EQ(m.instruments[1].name, "lead");
  auto cell = [&](int order, int row, int ch) { return m.patterns[order].cells[row * 5 + ch]; };
  EXPECT_EQ(cell(0, 0, 3).note, cell(0, 0, 0).note);
  EXPECT_EQ(cell(0, 0, 0).instrument, 2);
  EXPECT_EQ(cell(1, 0, 2).instrument, 1);
  EXPECT_EQ(cell(0, 3, 1).note, 69 - 11);
  EXPECT_EQ(cell(0, 3, 1).effect, FxPan);
  EXPECT_EQ(cell(0, 3, 1).param, 200);
  EXPECT_EQ(cell(0, 7, 1).note, kXmKeyOff);
  EXPECT_EQ(cell(1, 1, 1).note, 60 - 11) << "the echo of row 62 lands in the next pattern";
  EXPECT_EQ(cell(1, 1, 1).volume - 0x10, (cell(0, 62, 0).volume - 0x10) / 2);
}

TEST(ForgeMusicBankTest, LoopsJoinWithoutClicksAndOneShotsEndSilent) {
  std::vector<XmInstrument> bank = MusicInstrumentBank();
  ASSERT_EQ(bank.size(), static_cast<size_t>(InstCount));
  for (const XmInstrument& inst : bank) {
    SCOPED_TRACE(inst.name);
    const XmSample& s = inst.sample;
    ASSERT_GT(s.pcm.size(), 100u);
    int peak = 0;
    for (int16_t v : s.pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 20000);
    EXPECT_LE(std::abs(static_cast<int>(s.pcm.front())), peak / 50) << "starts near zero";
    if (s.loopType == XmLoopNone) {
      EXPECT_LE(std::abs(static_cast<int>(s.pcm.back())), 64) << "a one-shot ends in silence";
      continue;
    }
    // The jump from the loop's last frame back to its first is no bigger than the largest
    // step inside the loop: the seam cannot be heard.
    int largest = 0;
    const size_t end = s.loopStart + s.loopLength;
    for (size_t i = s.loopStart + 1; i < end; ++i)
      largest = std::max(largest, std::abs(s.pcm[i] - s.pcm[i - 1]));
    EXPECT_LE(std::abs(s.pcm[s.loopStart] - s.pcm[end - 1]), largest);
  }
}

TEST(ForgeMusicSongTest, TheClosingSongSpeedsUp) {
  XmModule m = ComposeGipsi();
  std::vector<int> tempos;
  for (size_t order = 0; order < m.orders.size(); ++order) {
    const XmPattern& p = m.patterns[m.orders[order]];
    for (const XmCell& c : p.cells) {
      if (c.effect == FxSpeed && c.param >= 0x20 && order >= 1) tempos.push_back(c.param);
    }
  }
  ASSERT_GE(tempos.size(), 8u);
  EXPECT_TRUE(std::is_sorted(tempos.begin(), tempos.end()));
  EXPECT_GE(tempos.back() - tempos.front(), 40);
}

}  // namespace
