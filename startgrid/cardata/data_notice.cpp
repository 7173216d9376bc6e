#include "cardata/data_notice.h"

#include "cardata/car_catalogue.h"
#include "cardata/profile_data.h"

namespace startgrid {

std::string StandInDataNotice(bool wayOutBeside) {
  const std::string notice = "The new profile is made from built-in stand-in data and may not load in the game";
  // With the way out shown beside the line, the sentence just ends; otherwise it points to the
  // README section.
  return wayOutBeside ? notice + "." : notice + ": see \"Profiles for your game\" in README.txt.";
}

std::string PlayersDataNotice(const DataFolder& data, std::string_view folder, bool linkBeside) {
  // Unlearned data names only the folder, whatever linkBeside is.
  if (!data.learned) return "The new profile is made from your own data in the folder " + std::string(folder) + ".";
  // The car is read from the learned base profile, so car 12 reads "car 12 Hyundai Tiburon".
  const int32_t car = BaseCar(data.baseProfile);
  const std::string notice =
      "The new profile is made from your own game's profile (car " + std::to_string(car) + " " + CarName(car) + ")";
  return linkBeside ? notice + "." : notice + ", learned into the folder " + std::string(folder) + ".";
}

std::string DataInWords(const DataFolder* data, std::string_view folder) {
  // A null folder means startgrid runs on its built-in data.
  if (!data) return "its built-in stand-in data, whose profiles may not load in the game";
  if (!data->learned) return "your own data in the folder " + std::string(folder);
  const int32_t car = BaseCar(data->baseProfile);
  return "the data in the folder " + std::string(folder) + ", learned from your game's profile (car " +
         std::to_string(car) + " " + CarName(car) + ")";
}

std::string GoingOnWithText(const DataFolder* data, std::string_view folder) {
  return "Nothing was written: startgrid goes on with " + DataInWords(data, folder) + ".";
}

}  // namespace startgrid
