// Learning the data new profiles are made from out of a profile the player's own game wrote: the game
// writes one as soon as a new career is started, with a car of the catalogue, its whole car record and
// no part unlocked. That profile becomes the base profile, byte for byte, and the car table gives each
// car the bytes that are known (the game's known bytes, the bytes of the game's names that this
// profile agrees with) and this profile's own bytes everywhere else, so that nothing unknown is made up.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/mod_main.h"
#include "profile/data_folder.h"
#include "profile/game_names.h"

namespace startgrid {

// A slot of the car record where the profile holds another hash than its car's name gives: that name
// is wrong for this game, and no car's bytes are taken from the names there.
struct DifferingSlot {
  int32_t slot;           // index into CarRecordSlots()
  uint32_t held;          // what the profile holds
  const SlotName* named;  // the name whose hash was expected
};

struct LearnedData {
  int32_t car = 0;  // the car the game wrote
  DataFolder data;  // its base profile is the learned profile
  std::vector<DifferingSlot> differing;
  std::vector<int32_t> untrustedSlots;  // the slots of `differing`
  int32_t derivedPositions = 0;         // car-record positions the names give for `car`
  int32_t matchingPositions = 0;        // of those, where the profile holds the same byte
};

struct LearnResult {
  std::optional<LearnedData> learned;
  std::string problem;  // otherwise: the file and the first rule the profile breaks
};

// Learns from the 54966 bytes of a profile the game wrote; `file` names it in a refusal.
LearnResult LearnFromProfile(std::span<const uint8_t> profile, std::string_view file,
                             std::span<const UnlockPack> packs);

// What the learning found: "The game wrote car 4 Ford Focus. Its car record matches the game's names
// at 164 of 164 derived positions.", then a line for each slot that differs, with both hashes.
std::string LearnReport(const LearnedData& learned);

// The learned car table as text: what FormatCarTable writes, marked as learned, with each group's origin.
std::string LearnedCarTableText(const LearnedData& learned);

}  // namespace startgrid
