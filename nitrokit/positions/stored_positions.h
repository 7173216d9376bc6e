// Position memory: snapshots of the car body (the eighteen CarStateFields) in eleven slots.
#pragma once

#include <array>
#include <cstdint>

#include "gamemap/game_map.h"
#include "process/memory.h"

namespace nitrokit {

// `StoredPositions`: 11 slots x 18 floats, all 0.0 at start. The slot index runs fastest in memory:
// element (slot, k) is float number slot + 11 * k.
class StoredPositions {
 public:
  static constexpr int kSlots = 11;
  static constexpr int kFields = static_cast<int>(CarStateFields.size());

  float Value(int slot, int k) const { return values_[Index(slot, k)]; }
  bool IsStored(int slot) const { return stored_[static_cast<std::size_t>(slot)]; }
  const std::array<float, kSlots * kFields>& Raw() const { return values_; }

  // Overwrites all eighteen values of a slot.
  void Store(int slot, const std::array<float, kFields>& fields);

  static std::size_t Index(int slot, int k) { return static_cast<std::size_t>(slot + kSlots * k); }

 private:
  std::array<float, kSlots * kFields> values_{};
  std::array<bool, kSlots> stored_{};
};

// `savepos` and `loadpos`, which Shift and Control with a digit call within the hotkey poll's tick. A slot
// outside 0 to 10 (no key gives one) is left alone before anything is read or written.

// Stores the car's current state in a slot. When the chain to the car or any of the eighteen reads fails,
// the slot stays as it was.
void savepos(Memory& memory, StoredPositions& positions, std::int16_t slot);

// Writes a slot back into the car, position first and angular velocity last. A slot that was never
// stored, or a chain to the car that cannot be read, writes nothing.
void loadpos(Memory& memory, const StoredPositions& positions, std::int16_t slot);

}  // namespace nitrokit
