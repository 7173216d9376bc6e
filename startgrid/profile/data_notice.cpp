/*
 * Builds the sentences a player reads about where a new profile's data came from. One counts the
 * built-in car bytes by origin from BuiltInCarBytes; the other names the player's folder and, when
 * the data was learned, the car the game wrote.
 */
#include "profile/data_notice.h"

#include "profile/car_catalogue.h"
#include "profile/game_names.h"
#include "profile/profile_data.h"

namespace startgrid {

std::string StandInDataNotice() {
  const CarByteCounts& bytes = BuiltInCarBytes();
  return "The new profile is made from built-in stand-in data: it may not load in the game. README.txt says how "
         "to use your own game's profile. Of its " +
         std::to_string(bytes.listed) + " car bytes " + std::to_string(bytes.samples) + " are known, " +
         std::to_string(bytes.Derived()) + " derived from the game's names, " + std::to_string(bytes.standIns) +
         " stand-ins.";
}

std::string PlayersDataNotice(const DataFolder& data, std::string_view folder) {
  // Data read without `learned` set gets the short sentence; otherwise the car is read back from
  // the base profile by BaseCar.
  if (!data.learned) return "The new profile is made from your own data in the folder " + std::string(folder) + ".";
  const int32_t car = BaseCar(data.baseProfile);
  return "The new profile is made from a profile your own game wrote (car " + std::to_string(car) + " " + CarName(car) +
         "), in the folder " + std::string(folder) +
         ". Car record: the game's names where your game's profile agrees with them, else that profile's own bytes.";
}

}  // namespace startgrid
