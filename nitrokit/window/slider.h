// The instant-speed slider `HScroll1`: how a scroll request moves its value, and the text of `Label9`.
#pragma once

#include <string>

namespace nitrokit {

inline constexpr int SliderMin = 1;
inline constexpr int SliderMax = 200;
inline constexpr int SliderSmallChange = 1;
inline constexpr int SliderLargeChange = 10;
inline constexpr double SpeedLabelFactor = 1.88181818181818;
inline constexpr const char* SpeedLabelDesignText = "I - Instant 200mph";

// Scroll requests, numbered as the system's horizontal scroll-bar codes.
enum class ScrollCode {
  LineLeft = 0,
  LineRight = 1,
  PageLeft = 2,
  PageRight = 3,
  ThumbPosition = 4,
  ThumbTrack = 5,
  Left = 6,
  Right = 7,
  EndScroll = 8,
};

// Change: the value was set (arrows, track, keys, end of a drag). Scroll: the thumb is being dragged.
enum class SliderEvent { None, Change, Scroll };

struct SliderStep {
  int value;
  SliderEvent event;
};

// New value and event for a request; thumbPosition is used by the two thumb codes.
SliderStep ScrollSlider(int current, ScrollCode code, int thumbPosition);

// "I - Instant " + the value x SpeedLabelFactor (double precision) rounded, at least 3 digits + "mph".
std::string InstantSpeedLabel(int sliderValue);

}  // namespace nitrokit
