// The greeting lines: the heading, then eleven invented upper-case names of the fixed lengths,
// each at its screen offset.
#include "demo/tn_scene.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace {

TEST(GreetLines, HeadingThenElevenUpperCaseNamesOfTheFixedLengthsAndOffsets) {
  struct Expected {
    size_t length;
    int32_t x, y;
  };
  // One row per entry in table order: text length, then x and y offsets.
  const Expected expected[kGreetLines] = {{6, -20, -20}, {7, -20, 0},  {9, -20, 0},   {9, -40, -20},
                                          {9, -40, -20}, {8, -20, 20}, {8, -20, 20},  {13, -40, 0},
                                          {8, -20, -20}, {6, -20, -20}, {5, 0, 0},    {5, 0, 20}};
  EXPECT_STREQ("GREETZ", greetLines[0].text);
  // The set merges duplicate texts, so the size check after the loop catches any repeat.
  std::set<std::string> names;
  for (int i = 0; i < kGreetLines; ++i) {
    ASSERT_NE(nullptr, greetLines[i].text) << i;
    const std::string text = greetLines[i].text;
    EXPECT_EQ(expected[i].length, text.size()) << "line " << i << " " << text;
    EXPECT_EQ(expected[i].x, greetLines[i].x) << "line " << i;
    EXPECT_EQ(expected[i].y, greetLines[i].y) << "line " << i;
    // The cast to unsigned char keeps isupper defined for bytes above 127; spaces and digits also
    // fail here.
    for (char c : text) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c))) << "line " << i << " " << text;
    names.insert(text);
  }
  EXPECT_EQ(static_cast<size_t>(kGreetLines), names.size()) << "every line is a different name";
  EXPECT_EQ(0u, names.count("QUILLMOTH")) << "we do not greet ourselves";
}

}  // namespace
