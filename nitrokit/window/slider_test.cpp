/*
 * Table tests for the slider: the label's rounding and zero padding across the range, and
 * ScrollSlider's steps, its clamps at 1 and 200, and which requests raise Change, Scroll or
 * nothing. A failing case prints its value or its code and starting value.
 */
#include "window/slider.h"

#include <gtest/gtest.h>

namespace nitrokit {
namespace {

// 55 lands just below a half, at 103.49…, so it shows 103 rather than 104. 1 checks the leading
// zeros.
TEST(InstantSpeedLabelTest, RoundsAndPadsToThreeDigits) {
  const std::pair<int, const char*> cases[] = {
      {1, "I - Instant 002mph"},   {55, "I - Instant 103mph"},  {105, "I - Instant 198mph"},
      {165, "I - Instant 310mph"}, {200, "I - Instant 376mph"}, {95, "I - Instant 179mph"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(InstantSpeedLabel(value), text) << value;
}

TEST(ScrollSliderTest, StepsClampAndEvents) {
  struct Case {
    int current;
    ScrollCode code;
    int thumb;
    int value;
    SliderEvent event;
  };
  // Each row gives a current value, a request, a thumb position (read only by the two thumb
  // codes), and the value and event expected back. Moves that clamp onto the current value raise
  // nothing. A thumb still tracking at its old value raises nothing. A finished drag at the same
  // value still raises Change.
  const Case cases[] = {
      {105, ScrollCode::LineLeft, 0, 104, SliderEvent::Change},
      {105, ScrollCode::LineRight, 0, 106, SliderEvent::Change},
      {105, ScrollCode::PageLeft, 0, 95, SliderEvent::Change},    // Page Up key
      {105, ScrollCode::PageRight, 0, 115, SliderEvent::Change},  // Page Down key
      {105, ScrollCode::Right, 0, 200, SliderEvent::Change},      // End key
      {105, ScrollCode::Left, 0, 1, SliderEvent::Change},         // Home key
      {5, ScrollCode::PageLeft, 0, 1, SliderEvent::Change},
      {195, ScrollCode::PageRight, 0, 200, SliderEvent::Change},
      {1, ScrollCode::LineLeft, 0, 1, SliderEvent::None},
      {200, ScrollCode::Right, 0, 200, SliderEvent::None},
      {105, ScrollCode::ThumbTrack, 120, 120, SliderEvent::Scroll},
      {120, ScrollCode::ThumbTrack, 120, 120, SliderEvent::None},
      {120, ScrollCode::ThumbPosition, 120, 120, SliderEvent::Change},
      {105, ScrollCode::EndScroll, 0, 105, SliderEvent::None},
  };
  for (const Case& c : cases) {
    const SliderStep step = ScrollSlider(c.current, c.code, c.thumb);
    EXPECT_EQ(step.value, c.value) << static_cast<int>(c.code) << " from " << c.current;
    EXPECT_EQ(step.event, c.event) << static_cast<int>(c.code) << " from " << c.current;
  }
}

}  // namespace
}  // namespace nitrokit
