// What a player is told whenever a profile is made from the data startgrid carries: its base profile
// and most of its car bytes are stand-ins, not the game's.
#pragma once

namespace startgrid {

inline constexpr const char* kStandInDataNotice =
    "The new profile is made from built-in stand-in data: please read README.txt.";

}  // namespace startgrid
