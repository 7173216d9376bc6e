#include "pages/core/box_fit.h"

#include <gtest/gtest.h>

namespace startgrid {
namespace {

// A text whose longest line is drawn `drift` columns wider than a control `measured` wide holds it, and which
// takes a word of `word` columns up onto that line once the control is `reflowAt` wide or wider.
struct DrawnText {
  int32_t measured, drift, reflowAt, word;
  int32_t InkRight(int32_t width) const { return measured + drift + (width >= reflowAt ? word : 0); }
};

TEST(FittingTextWidth, TheControlGrowsUntilItsTextLeavesTheMarginFree) {
  struct Case {
    const char* what;
    DrawnText text;
    int32_t expected;
  } cases[] = {
      {"drawn as measured, with room: nothing grows", {256, -3, 1000, 0}, 256},
      {"the ink ends at the edge: the margin is added", {256, 0, 1000, 0}, 258},
      {"Wine draws 4 columns wider than it measured", {256, 4, 1000, 0}, 262},
      {"the wider control takes a word up: measured again", {256, 4, 260, 9}, 271},
  };
  for (const Case& c : cases) {
    const int32_t width = FittingTextWidth(256, 2, [&](int32_t w) { return c.text.InkRight(w); });
    EXPECT_EQ(width, c.expected) << c.what;
    EXPECT_GE(width, c.text.InkRight(width) + 2) << c.what << ": the text as drawn at the width kept fits";
  }
}

TEST(FittingTextWidth, ATextThatOutgrowsEveryWidthEndsTheSearch) {
  int32_t measures = 0;
  const int32_t width = FittingTextWidth(100, 2, [&](int32_t w) {
    ++measures;
    return w + 5;
  });
  EXPECT_LE(measures, 4);
  EXPECT_GT(width, 100);
}

TEST(ButtonRowShift, TheRowKeepsItsPlaceInTheBox) {
  struct Case {
    const char* what;
    int32_t left, right, clientWidth, growth, expected;
  } cases[] = {
      {"Wine: one button in the middle of the outer width", 141, 189, 324, 6, 3},
      {"Wine: two buttons, an odd growth", 80, 251, 330, 7, 3},
      {"Windows: buttons at the right keep their distance to it", 200, 320, 332, 6, 6},
      {"buttons at the left stay", 10, 130, 332, 6, 0},
      {"no growth", 141, 189, 330, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ButtonRowShift(c.left, c.right, c.clientWidth, c.growth), c.expected) << c.what;
}

}  // namespace
}  // namespace startgrid
