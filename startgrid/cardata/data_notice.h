// What a player is told of the data a new profile is made from, in one sentence: the data startgrid
// carries, whose base profile is a stand-in, so that the profile may not load in the game; the player's
// own data; or data learned from a profile the player's own game wrote, with that profile's car.
#pragma once

#include <string>
#include <string_view>

#include "cardata/data_folder.h"

namespace startgrid {

// "The new profile is made from built-in stand-in data and may not load in the game: ...", with where the
// players' guide tells the way out; without it where the way out stands beside the line (the wizard's link).
std::string StandInDataNotice(bool wayOutBeside = false);

// The player's data read from `folder` (as the player names it), learned or not. Where the wizard's link to
// learn again stands beside the line, learned data is told by its car alone, on one line.
std::string PlayersDataNotice(const DataFolder& data, std::string_view folder, bool linkBeside = false);

// What a refusal ends with: nothing was written, and the data startgrid goes on with: `data`, read from
// `folder` (as the player names it), or the built-in stand-in data when null.
std::string GoingOnWithText(const DataFolder* data, std::string_view folder);
// That data in a few words: "its built-in stand-in data, ...", "your own data in the folder X", ...
std::string DataInWords(const DataFolder* data, std::string_view folder);

}  // namespace startgrid
