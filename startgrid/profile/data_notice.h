// What a player is told of the data a new profile is made from: the data startgrid carries, whose base
// profile is a stand-in, so that the profile may not load in the game; the player's own data; or data
// learned from a profile the player's own game wrote.
#pragma once

#include <string>
#include <string_view>

#include "profile/data_folder.h"

namespace startgrid {

// "The new profile is made from built-in stand-in data: it may not load in the game. ...", with what its
// car bytes are, as counted.
std::string StandInDataNotice();

// The player's data read from `folder` (as the player names it), learned or not.
std::string PlayersDataNotice(const DataFolder& data, std::string_view folder);

}  // namespace startgrid
