// Where each byte of a car table comes from: the game's own bytes where they are known, the game's
// names (assets/data/game_names.txt), or neither: a stand-in the program carries, or a byte taken from
// the profile a player's game wrote.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cardata/car_patch.h"
#include "cardata/car_record_table.h"
#include "cardata/game_names.h"

namespace startgrid {

enum class ByteOrigin { Sample, Derived, StandIn, Learned };

struct PairOrigin {
  ByteOrigin origin = ByteOrigin::StandIn;
  std::optional<int32_t> slot;     // the car-record slot the position lies in
  const SlotName* name = nullptr;  // the name whose hash the byte is part of, where it is

  bool operator==(const PairOrigin&) const = default;
};

// Per car and slot of the car record, where a table takes the slot's 4 bytes from: the names (the car's
// derived hash), or else a profile's own bytes. A slot never mixes the two. Made with every slot that the
// names give taking them, as in the data the program carries.
class SlotSources {
 public:
  SlotSources();
  bool TakesNames(int32_t car, int32_t slot) const;
  void TakeFromProfile(int32_t car, int32_t slot);

 private:
  std::vector<bool> names_;  // by car (1..31) and slot
};

// How a table's bytes are told apart: a byte that is neither a known byte of the game nor the byte
// the names give is `rest`. Without `sources`, every slot the names give takes them.
struct OriginRules {
  ByteOrigin rest = ByteOrigin::StandIn;
  const SlotSources* sources = nullptr;
};

PairOrigin OriginOf(const CarPatchEntry& pair, const OriginRules& rules = {});

// The byte the names give car `car` at `position` (DerivedByteAt), where its slot takes the names' bytes.
std::optional<DerivedByte> NamesByte(int32_t car, int32_t position, const SlotSources* sources);

// The comment that tells a group of pairs of one origin, such as
// FRONT_BUMPER = hash("CORSA_KIT00_FRONT_BUMPER"), pattern
std::string OriginText(const PairOrigin& origin);
// The same, added to the end of `text`: a car table's text tells hundreds of groups.
void AppendOriginText(std::string& text, const PairOrigin& origin);

}  // namespace startgrid
