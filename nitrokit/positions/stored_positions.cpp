/*
 * Saves and restores the car's eighteen state floats through a StoredPositions table. Both
 * functions check the slot range first, then walk the chain to the car with LocateCar. savepos
 * reads every field into a local array and commits it with Store only when all reads succeed.
 * loadpos writes each field it can address straight into the game, one memory operation per field.
 */
#include "positions/stored_positions.h"

namespace nitrokit {

namespace {
bool IsSlot(std::int16_t slot) { return slot >= 0 && slot < StoredPositions::kSlots; }
}  // namespace

void StoredPositions::Store(int slot, const std::array<float, kFields>& fields) {
  for (int k = 0; k < kFields; ++k) {
    // Index puts field k of a slot at slot + 11 * k, so field 1 of slot 3 lands at float 14.
    values_[Index(slot, k)] = fields[static_cast<std::size_t>(k)];
  }
  stored_[static_cast<std::size_t>(slot)] = true;
}

void savepos(Memory& memory, StoredPositions& positions, std::int16_t slot) {
  if (!IsSlot(slot)) {
    return;
  }
  const CarLocation car = LocateCar(memory);
  if (!car.Usable()) {
    return;
  }
  std::array<float, StoredPositions::kFields> fields{};
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const auto address = FieldAddress(car.C, CarStateFields[k]);
    if (!address) return;
    const auto value = memory.ReadFloat(*address);
    if (!value.ok) return;  // a snapshot is taken whole or not at all
    fields[k] = value.value;
  }
  positions.Store(slot, fields);
}

void loadpos(Memory& memory, const StoredPositions& positions, std::int16_t slot) {
  if (!IsSlot(slot) || !positions.IsStored(slot)) {
    return;
  }
  const CarLocation car = LocateCar(memory);
  if (!car.Usable()) {
    return;
  }
  for (int k = 0; k < StoredPositions::kFields; ++k) {
    const auto address = FieldAddress(car.C, CarStateFields[static_cast<std::size_t>(k)]);
    if (address) {
      memory.WriteFloat(*address, positions.Value(slot, k));
    }
  }
}

}  // namespace nitrokit
