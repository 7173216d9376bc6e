// The rules every starting-car list keeps, and the game's bytes that are known, as the program's data
// generator writes them (assets/data/car_rules.inc): one source for the generator and for the checks
// of a player's data.
#pragma once

#include <cstdint>

namespace startgrid {

struct PositionRun {
  int32_t first, last;  // inclusive
};
struct CarPosition {
  int32_t car, position;
};
struct RepeatedByte {
  int32_t copy, source;  // the car record repeats the byte at `source` at `copy`
};
struct KnownByte {
  int32_t car, position;
  uint8_t value;
};

#include "assets/data/car_rules.inc"

}  // namespace startgrid
