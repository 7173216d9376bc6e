#include "cardata/data_notice.h"

#include <gtest/gtest.h>

#include "assets/data/embedded_data.h"
#include "profile/profile_writer.h"
#include "profile/windows1252.h"

namespace startgrid {
namespace {

TEST(DataNotice, SaysInOneSentenceWhatTheProfileIsMadeFrom) {
  EXPECT_EQ(StandInDataNotice(),
            "The new profile is made from built-in stand-in data and may not load in the game: see \"Profiles for "
            "your game\" in README.txt.");
  MOD_Main state;
  state.CarNumber = 12;
  state.ProfileName = "Racer";
  DataFolder data;
  data.baseProfile = *BuildProfile(state, Windows1252CodePage(), BuiltInData(BaseProfileResource()));
  EXPECT_EQ(PlayersDataNotice(data, "mine"), "The new profile is made from your own data in the folder mine.");
  // Learned from a profile the player's game wrote: the car that game wrote is named.
  data.learned = true;
  EXPECT_EQ(PlayersDataNotice(data, "startgrid-data"),
            "The new profile is made from your own game's profile (car 12 Hyundai Tiburon), learned into the folder "
            "startgrid-data.");
  // Above the wizard's link to learn again: the car alone, so that the line, the link and the save folder keep
  // within the notices' room.
  EXPECT_EQ(PlayersDataNotice(data, "startgrid-data", /*linkBeside=*/true),
            "The new profile is made from your own game's profile (car 12 Hyundai Tiburon).");
  data.learned = false;
  EXPECT_EQ(PlayersDataNotice(data, "mine", /*linkBeside=*/true),
            "The new profile is made from your own data in the folder mine.");
}

}  // namespace
}  // namespace startgrid
