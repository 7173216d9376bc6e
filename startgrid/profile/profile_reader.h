// Reading a profile back: its name, money, starting car and unlock packs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/mod_main.h"
#include "cardata/profile_data.h"
#include "profile/profile_names.h"

namespace startgrid {

enum class PackState { NotApplied, Applied, Partial };

// What named the car of a profile.
enum class CarNamedBy {
  CarType,          // its car type, as the game names cars
  CarBytes,         // every byte of the car's list in the data
  BytesAfterRecord  // the car's bytes after the car record in the data, which older releases wrote too
};

struct ProfileSummary {
  std::string name;  // the name field up to its first zero byte, as text
  int32_t money = 0;
  uint32_t carType = 0;        // the game's hash of the car type's name, at 22661
  std::optional<int32_t> car;  // nullopt: neither the car type nor the car bytes name a car
  CarNamedBy carNamedBy = CarNamedBy::CarType;
  std::array<PackState, kUnlockPackCount> packs{};
};

// What the profile `bytes` hold. The car is the catalogue car whose name's hash the car type holds, as
// in every profile the game writes. When it holds no such hash (a profile made from a car table that
// does not give the car type), the car is read with `data`'s car table and base profile: a car matches
// when the profile holds every byte of its list; the base profile's own car (BaseCar), which the writer
// leaves as the base profile has it, also matches when the profile holds the base profile's bytes at all
// of that car's positions; of several matching cars the one with the longest list is taken. When no list
// matches whole (a profile an older release made, before the car record was derived from the game's
// names), a car matches when the profile holds every byte of its list after the car record, the longest
// such list again winning. A pack is applied when every one of its bytes is in place, not applied when
// none is, partial else. nullopt when the bytes are not 54966 long.
std::optional<ProfileSummary> ReadProfileSummary(std::span<const uint8_t> bytes, const ProfileData& data,
                                                 std::span<const UnlockPack> packs, const CodePage& codePage);

const char* PackStateText(PackState state);  // "applied", "not applied", "partial"

}  // namespace startgrid
