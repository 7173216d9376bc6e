#include "window/window_scale.h"

#include <gtest/gtest.h>

namespace nitrokit {
namespace {

struct Place {
  int twips, at96, at144, at192;
};

// The window's client area and the slider's place, as the window lays them out.
TEST(WindowScale, TwipsBecomePixelsAtEveryDpi) {
  for (const Place& p :
       {Place{4275, 285, 428, 570}, Place{3675, 245, 368, 490}, Place{1560, 104, 156, 208}, Place{1850, 123, 185, 247},
        Place{1335, 89, 134, 178}, Place{135, 9, 14, 18}, Place{120, 8, 12, 16}, Place{0, 0, 0, 0}}) {
    EXPECT_EQ(TwipsToPixels(p.twips, 96), p.at96) << p.twips;
    EXPECT_EQ(TwipsToPixels(p.twips, 144), p.at144) << p.twips;
    EXPECT_EQ(TwipsToPixels(p.twips, 192), p.at192) << p.twips;
  }
}

TEST(WindowScale, AtTheDesignDpiTwipsAreFifteenToThePixelRounded) {
  for (int twips = -3000; twips <= 6000; ++twips) {
    ASSERT_EQ(TwipsToPixels(twips, DesignDpi), twips >= 0 ? (twips + 7) / 15 : -((-twips + 7) / 15)) << twips;
  }
}

TEST(WindowScale, FontHeightsFollowTheDpi) {
  EXPECT_EQ(ScaleToDpi(-11, 96, 96), -11);
  EXPECT_EQ(ScaleToDpi(-11, 96, 144), -17);  // -16.5: a half away from zero
  EXPECT_EQ(ScaleToDpi(-22, 192, 192), -22);
  EXPECT_EQ(ScaleToDpi(-22, 192, 96), -11);
  EXPECT_EQ(ScaleToDpi(4, 96, 144), 6);
  EXPECT_EQ(ScaleToDpi(5, 0, 144), 5);  // no DPI to scale from: unchanged
}

}  // namespace
}  // namespace nitrokit
