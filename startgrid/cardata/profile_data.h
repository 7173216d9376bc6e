// The data a new profile is made from: the base profile and the starting-car table. The program
// carries its own; a player can bring the game's real data instead (see data_folder.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/mod_main.h"
#include "cardata/car_patch.h"
#include "cardata/car_record_table.h"

namespace startgrid {

struct ProfileData {
  std::span<const uint8_t> baseProfile;     // the profile's 54966 bytes ("SG" carries two zero bytes more)
  std::span<const CarPatchEntry> carTable;  // grouped by car 1..31, ascending by position within a car
};

// The data the program carries: the "SG" resource's bytes and the built-in car table.
inline ProfileData BuiltInData(std::span<const uint8_t> sgResource) { return {sgResource, CarPatchTable()}; }

// Whether `profile` is laid out as every profile is: its length, the header's "20CM" and length fields,
// the five block identifiers, and 0 at every position of the unlock `packs` (a new career's profile has
// no part unlocked). `subject` names the file in the text: "the base profile", or its path.
struct LayoutProblem {
  enum class Kind { Length, Header, BlockIdentifier, UnlockedParts } kind;
  std::string text;
};
std::optional<LayoutProblem> CheckProfileLayout(std::span<const uint8_t> profile, std::span<const UnlockPack> packs,
                                                std::string_view subject);

// The car a base profile holds: the catalogue car its car type names, as in every profile the game
// writes; car 4 when it names none (data of earlier releases, whose base holds car 4 by its bytes).
// The writer leaves this car's patch out.
int32_t BaseCar(std::span<const uint8_t> base);

// The first rule that `data` breaks, told as where and why; nullopt when it keeps every rule the
// program's own data keeps: the base profile's length, header and block identifiers, 0 at every
// position of the unlock `packs`, its car's bytes (BaseCar) in its car record; for each of the 31 cars a list of
// exactly its positions (and any car-record positions beyond them), going up, the car record's repeated bytes equal,
// and the game's bytes where they are known (for the base profile's own car, its bytes there may be the base
// profile's instead: the game that wrote it is right about its car).
std::optional<std::string> CheckProfileData(const ProfileData& data, std::span<const UnlockPack> packs);

}  // namespace startgrid
