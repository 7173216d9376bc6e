#include "profile/stand_in_notice.h"

#include "profile/game_names.h"

namespace startgrid {

std::string StandInDataNotice() {
  const CarByteCounts& bytes = BuiltInCarBytes();
  return "The new profile is made from built-in stand-in data: it may not load in the game. README.txt says how "
         "to use your own game's profile. Of its " +
         std::to_string(bytes.listed) + " car bytes " + std::to_string(bytes.samples) + " are known, " +
         std::to_string(bytes.Derived()) + " derived from the game's names, " + std::to_string(bytes.standIns) +
         " stand-ins.";
}

}  // namespace startgrid
