// The game's names behind a profile's car record (block 1, positions 22641 to 23344): the record holds
// the game's string hash of the car type's name and of the name of each of the car's stock parts, 4
// bytes each, low byte first. The names, their hashes and how sure each one is come from the program's
// data generator (assets/data/game_names.txt is their one source).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace startgrid {

// How sure a name is: shown by the game's known bytes or the rules every car list keeps; the game's
// naming rule; a plausible guess; no name known.
enum class NameConfidence { Confirmed, Pattern, Guess, Unknown };

struct CarRecordSlot {
  const char* slot;       // such as "FRONT_BUMPER"; "CAR_TYPE" for the car type
  int32_t firstPosition;  // the first of its 4 bytes
  NameConfidence confidence;
};

// The name one car's slot holds, where the names give one.
struct SlotName {
  int32_t car;
  int32_t slot;  // index into CarRecordSlots()
  const char* name;
  uint32_t hash;
  NameConfidence confidence;
};

// Where the bytes of a car table come from, counted over the pairs of the cars' own lists.
struct CarByteCounts {
  int32_t listed = 0;     // the pairs of the cars' own lists
  int32_t samples = 0;    // the game's own bytes, known
  int32_t confirmed = 0;  // derived from the game's names, by how sure the name is
  int32_t pattern = 0;
  int32_t guess = 0;
  int32_t standIns = 0;     // neither: stand-ins made up so that the table keeps its rules, or learned
  int32_t beyondLists = 0;  // the pairs at car-record positions that a car's own list leaves out

  int32_t Derived() const { return confirmed + pattern + guess; }
  bool operator==(const CarByteCounts&) const = default;
};

// The slots of the car record, in position order; the car type first (held to the names table in
// game_names.cpp).
std::span<const CarRecordSlot> CarRecordSlots();
inline constexpr int32_t kCarTypeSlot = 0;
inline constexpr int32_t kCarTypePosition = 22661;
inline constexpr int32_t kSlotSize = 4;

// Every name the names give, by car and slot.
std::span<const SlotName> SlotNames();

// What the built-in car table's bytes are, as the data generator counted them.
const CarByteCounts& BuiltInCarBytes();

// The catalogue car's name in the game, such as "FOCUS"; empty outside 1..31.
const char* InternalCarName(int32_t car);

std::string Hex32(uint32_t value);  // "0x4B10070A"

}  // namespace startgrid
