// Where each byte of a car table comes from: the game's own bytes where they are known, the game's
// names (assets/data/game_names.txt), or neither: a stand-in the program carries, or a byte taken from
// the profile a player's game wrote.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "profile/car_patch.h"
#include "profile/game_names.h"

namespace startgrid {

enum class ByteOrigin { Sample, Derived, StandIn, Learned };

struct PairOrigin {
  ByteOrigin origin = ByteOrigin::StandIn;
  std::optional<int32_t> slot;     // the car-record slot the position lies in
  const SlotName* name = nullptr;  // the name whose hash the byte is part of, where it is

  bool operator==(const PairOrigin&) const = default;
};

// How a table's bytes are told apart: a byte that is neither a known byte of the game nor the byte
// the names give is `rest`. The names of the slots in `untrustedSlots` are not taken for that table.
struct OriginRules {
  ByteOrigin rest = ByteOrigin::StandIn;
  std::span<const int32_t> untrustedSlots;
};

PairOrigin OriginOf(const CarPatchEntry& pair, const OriginRules& rules = {});

// The byte the names give car `car` at `position` (DerivedByteAt), unless its slot is one of `untrustedSlots`.
std::optional<DerivedByte> TrustedDerivedByte(int32_t car, int32_t position, std::span<const int32_t> untrustedSlots);

// The comment that tells a group of pairs of one origin, such as
// FRONT_BUMPER = hash("CORSA_KIT00_FRONT_BUMPER"), pattern
std::string OriginText(const PairOrigin& origin);

// The pairs of the cars' own lists by origin, and how many pairs lie beyond those lists. Learned
// bytes count as stand-ins do: neither known nor derived.
CarByteCounts CountOrigins(std::span<const CarPatchEntry> table, const OriginRules& rules = {});

}  // namespace startgrid
