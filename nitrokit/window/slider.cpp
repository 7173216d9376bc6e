/*
 * Turns a horizontal scroll request into the slider's next value and the event it raises, and
 * turns a slider value into the instant-speed label. ScrollSlider keeps no state: the caller holds
 * the current value and applies the step it returns.
 */
#include "window/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nitrokit {

SliderStep ScrollSlider(int current, ScrollCode code, int thumbPosition) {
  int value = current;
  switch (code) {
    case ScrollCode::LineLeft: value -= SliderSmallChange; break;
    case ScrollCode::LineRight: value += SliderSmallChange; break;
    case ScrollCode::PageLeft: value -= SliderLargeChange; break;
    case ScrollCode::PageRight: value += SliderLargeChange; break;
    case ScrollCode::Left: value = SliderMin; break;
    case ScrollCode::Right: value = SliderMax; break;
    case ScrollCode::ThumbTrack:
    case ScrollCode::ThumbPosition: value = thumbPosition; break;
    case ScrollCode::EndScroll: return {current, SliderEvent::None};
  }
  // Every request lands in 1..200. From 5, PageLeft gives -5, which is clamped to 1. From 1,
  // LineLeft gives 0, which is clamped back to 1, so no event is raised.
  value = std::clamp(value, SliderMin, SliderMax);
  if (code == ScrollCode::ThumbTrack) {
    return {value, value == current ? SliderEvent::None : SliderEvent::Scroll};
  }
  if (code == ScrollCode::ThumbPosition) {
    return {value, SliderEvent::Change};  // a finished drag always reports its value
  }
  return {value, value == current ? SliderEvent::None : SliderEvent::Change};
}

std::string InstantSpeedLabel(int sliderValue) {
  const float speed = static_cast<float>(sliderValue);
  const double mph = static_cast<double>(speed) * SpeedLabelFactor;
  char figure[32];
  // %03lld pads to three digits, so 1 gives 1.88, which rounds to 2 and shows as 002. For 55 the
  // factor's digits stop short, so 55 × factor is just under 103.5 and shows as 103.
  std::snprintf(figure, sizeof figure, "%03lld", std::llround(mph));
  return std::string("I - Instant ") + figure + "mph";
}

}  // namespace nitrokit
