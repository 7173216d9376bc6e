// Learning the data new profiles are made from out of a profile the player's own game wrote: the game
// writes one as soon as a new career is started, with a car of the catalogue, its whole car record and
// no part unlocked. That profile becomes the base profile, byte for byte, and the car table gives each
// car's slot of the car record its 4 bytes from one source: the game's names where this profile shows
// them right, else this profile's own bytes, so that nothing unknown is made up.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/mod_main.h"
#include "cardata/car_record_table.h"
#include "cardata/data_folder.h"
#include "cardata/game_names.h"

namespace startgrid {

// A slot of the car record where the profile holds another hash than its car's name gives: that name
// is wrong for this game.
struct DifferingSlot {
  int32_t slot;           // index into CarRecordSlots()
  uint32_t held;          // what the profile holds
  const SlotName* named;  // the name whose hash was expected
};

// A byte where the learned car's bytes differ from the game's bytes known for that car: the game that
// wrote the profile is right about its own car.
struct DifferingKnownByte {
  int32_t position;
  uint8_t known;
  uint8_t held;
};

struct LearnedData {
  int32_t car = 0;  // the car the game wrote
  DataFolder data;  // its base profile is the learned profile
  std::vector<DifferingSlot> differing;
  // The slots every car takes from the profile: the differing ones and the slots tied to them (the car
  // record repeats a byte of one in the other), but where a car's known bytes confirm its name.
  std::vector<int32_t> profileSlots;
  // The cars' names the profile could not check: the car the game wrote has no name made the same way for
  // that slot. Those cars keep the profile's bytes there.
  std::vector<const SlotName*> unchecked;
  std::vector<DifferingKnownByte> ownBytes;
  SlotSources sources;            // per car and slot: the names' bytes or the profile's
  int32_t derivedPositions = 0;   // car-record positions the names give for `car`
  int32_t matchingPositions = 0;  // of those, where the profile holds the same byte
};

// Why a profile is not one to learn from.
enum class LearnRefusal {
  None,
  NotAProfile,        // not laid out as the game's profiles are
  PartsUnlocked,      // a career that went on: parts are unlocked
  UnknownCar,         // its car type names none of the 31 cars
  NotAsTheGameWrote,  // a byte the car record repeats differs
  Fault,              // the data made of it would break a rule: a fault of startgrid
};

struct LearnResult {
  std::optional<LearnedData> learned;
  std::string problem;  // otherwise: the place in it and the rule it breaks, in figures (see profile_refusal.h)
  LearnRefusal refusal = LearnRefusal::None;
};

// Learns from the 54966 bytes of a profile the game wrote; `file` names it where a fault of startgrid is told.
LearnResult LearnFromProfile(std::span<const uint8_t> profile, std::string_view file,
                             std::span<const UnlockPack> packs);

// What the learning found: "The game wrote car 4 Ford Focus. Its car record matches the game's names
// at 164 of 164 derived positions.", then what differs and where each car's bytes come from.
std::string LearnReport(const LearnedData& learned);

}  // namespace startgrid
