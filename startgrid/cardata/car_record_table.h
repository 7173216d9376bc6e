// What the program's data says of every position a car list may hold, for every catalogue car, in one
// table made once from the generated sources (car_rules.inc, game_names.inc), which stay the one place
// the facts live: whether the car's list holds the position, the game's own byte there where it is
// known, the byte the game's names give and the name it comes from, and the slot of the car record the
// position lies in; per slot, the slots tied to it. Every question below is answered in constant time,
// also where each byte of a car table comes from.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cardata/car_catalogue.h"
#include "cardata/car_patch.h"
#include "cardata/car_rules.h"
#include "cardata/game_names.h"

namespace startgrid {

// One car at one position.
struct CarPositionFacts {
  const SlotName* name = nullptr;  // the name whose hash gives the byte here, where the names give one
  uint8_t namesByte = 0;           // with `name`: the byte its hash gives here
  uint8_t knownByte = 0;           // with `known`: the game's own byte
  bool known = false;
  bool listed = false;   // the car's list holds the position
  bool mayHold = false;  // a car table may give the car a byte here (MayHold)
};

// A byte the car record repeats, by the indexes of its two positions.
struct RepeatedIndex {
  int32_t copy, source;
};

class CarRecordTable {
 public:
  // The table of the data the program carries, made on first use.
  static const CarRecordTable& Get();

  // Every position a car list may hold (the twenty runs), going up; a position's index is its place here.
  std::span<const int32_t> Positions() const { return positions_; }
  // The index of `position`; nullopt when no car list may hold it.
  std::optional<int32_t> IndexOf(int32_t position) const;
  // Car `car` (1..31) at the position of index `index`.
  const CarPositionFacts& At(int32_t car, int32_t index) const;
  // Car `car` at `position`; nullptr for another car or a position no car list may hold.
  const CarPositionFacts* Find(int32_t car, int32_t position) const;

  // The slot whose 4 bytes hold `position`; nullopt outside every slot.
  std::optional<int32_t> SlotAt(int32_t position) const;
  // The name car `car`'s slot holds, where the names give one.
  const SlotName* NameOf(int32_t car, int32_t slot) const;
  // `slot` first, then the slots tied to it: the car record repeats a byte of one in another, so a table
  // that took one from the names and the other from a profile could hold two different bytes there.
  std::span<const int32_t> TiedSlots(int32_t slot) const;

  // The indexes of the positions car `car`'s list holds, going up.
  std::span<const int32_t> ListedIndexes(int32_t car) const { return listed_[static_cast<size_t>(car)]; }
  // The game's known bytes of car `car`.
  std::span<const KnownByte> KnownBytesOf(int32_t car) const { return known_[static_cast<size_t>(car)]; }
  // The bytes the car record repeats, all in the positions car lists may hold.
  std::span<const RepeatedIndex> Repeated() const { return repeated_; }

  // A known name whose hash is `hash`; nullptr when none is.
  const SlotName* KnownNameOf(uint32_t hash) const;

 private:
  CarRecordTable();

  std::vector<int32_t> positions_;
  std::vector<int32_t> indexByOffset_;   // by position - positions_.front(); -1 where no list may hold it
  std::vector<CarPositionFacts> facts_;  // by car (0 unused) and index
  std::vector<int32_t> slotByOffset_;    // by position - first slot position; -1 between slots
  int32_t firstSlotPosition_ = 0;
  size_t slotCount_ = 0;
  std::vector<const SlotName*> names_;                        // by car and slot
  std::vector<std::pair<uint32_t, const SlotName*>> byHash_;  // going up by hash, the names' order within one
  std::vector<std::vector<int32_t>> tied_;
  std::array<std::vector<int32_t>, kCarCount + 1> listed_;
  std::array<std::vector<KnownByte>, kCarCount + 1> known_;
  std::vector<RepeatedIndex> repeated_;
};

// The same questions of the table the program carries, as the car data's files ask them.
std::optional<int32_t> SlotAt(int32_t position);
const SlotName* NameOf(int32_t car, int32_t slot);

// The byte the names give car `car` at `position`, and the name it comes from.
struct DerivedByte {
  uint8_t value;
  const SlotName* from;
};
std::optional<DerivedByte> DerivedByteAt(int32_t car, int32_t position);

// Whether `position` is one that car lists hold: twenty runs from 22641 to 50130.
bool InCarRuns(int32_t position);
// Whether the list of car `car` (1..31) holds `position`: the runs, but for the positions this car's
// list leaves out.
bool InCarList(int32_t car, int32_t position);
// Whether a car table may give car `car` a byte at `position`: its list's positions, and the positions
// of the car record (runs 1 to 9) that its list leaves out.
bool MayHold(int32_t car, int32_t position);
// The game's own byte of car `car` at `position`, where it is known.
std::optional<uint8_t> KnownByteOf(int32_t car, int32_t position);

// A known name whose hash is `hash`; nullptr when none is.
const SlotName* KnownNameOf(uint32_t hash);
// The catalogue car whose car type hash is `carType`.
std::optional<int32_t> CarOfType(uint32_t carType);

// A profile's car record read back, slot by slot.
struct SlotReading {
  const CarRecordSlot* slot;
  uint32_t held;              // the 4 bytes at the slot, little-endian
  const SlotName* knownName;  // the known name whose hash they are, or nullptr
};
// Every slot of the car record in `profile` (a whole profile); empty when it is too short.
std::vector<SlotReading> ReadCarRecord(std::span<const uint8_t> profile);
// The car type's hash at 22661; nullopt when the profile is too short.
std::optional<uint32_t> CarTypeOf(std::span<const uint8_t> profile);

// Where each byte of a car table comes from: the game's own bytes where they are known, the game's names
// (assets/data/game_names.txt), or neither: a stand-in the program carries, or a byte taken from the
// profile a player's game wrote.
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
  std::vector<uint8_t> names_;  // by car (1..31) and slot: 1 where the slot takes the names' bytes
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

// How sure a name is, in a word: "confirmed", "pattern", "guess", "unknown".
const char* ConfidenceText(NameConfidence confidence);

// The comment that tells a group of pairs of one origin, such as
// FRONT_BUMPER = hash("CORSA_KIT00_FRONT_BUMPER"), pattern
std::string OriginText(const PairOrigin& origin);
// The same, added to the end of `text`: a car table's text tells hundreds of groups.
void AppendOriginText(std::string& text, const PairOrigin& origin);

}  // namespace startgrid
