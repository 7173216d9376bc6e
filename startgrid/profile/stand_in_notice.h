// What a player is told whenever a profile is made from the data startgrid carries: the base profile
// is a stand-in, so the profile may not load in the game, and what its car bytes are, as counted.
#pragma once

#include <string>

namespace startgrid {

// "The new profile is made from built-in stand-in data: it may not load in the game. ..."
std::string StandInDataNotice();

}  // namespace startgrid
