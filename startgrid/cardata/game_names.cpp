#include "cardata/game_names.h"

#include <algorithm>
#include <string_view>

#include "core/byte_io.h"
#include "cardata/car_catalogue.h"

namespace startgrid {
namespace {

#include "assets/data/game_names.inc"

static_assert(std::size(kInternalCarNames) == kCarCount + 1);
// The car type's slot and position are the names table's (game_names.txt): changing one without the other
// fails the build.
static_assert(std::string_view(kCarRecordSlots[kCarTypeSlot].slot) == "CAR_TYPE");
static_assert(kCarRecordSlots[kCarTypeSlot].firstPosition == kCarTypePosition);

}  // namespace

std::span<const CarRecordSlot> CarRecordSlots() { return kCarRecordSlots; }
std::span<const SlotName> SlotNames() { return kSlotNames; }
const CarByteCounts& BuiltInCarBytes() { return kBuiltInCarBytes; }

const char* InternalCarName(int32_t car) {
  return car >= 1 && car <= kCarCount ? kInternalCarNames[static_cast<size_t>(car)] : "";
}

std::optional<int32_t> SlotAt(int32_t position) {
  for (size_t i = 0; i < std::size(kCarRecordSlots); ++i) {
    const int32_t first = kCarRecordSlots[i].firstPosition;
    if (position >= first && position < first + kSlotSize) return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

const SlotName* NameOf(int32_t car, int32_t slot) {
  const auto found = std::find_if(std::begin(kSlotNames), std::end(kSlotNames),
                                  [&](const SlotName& n) { return n.car == car && n.slot == slot; });
  return found == std::end(kSlotNames) ? nullptr : &*found;
}

std::optional<DerivedByte> DerivedByteAt(int32_t car, int32_t position) {
  const std::optional<int32_t> slot = SlotAt(position);
  if (!slot) return std::nullopt;
  const SlotName* name = NameOf(car, *slot);
  if (!name) return std::nullopt;
  const int32_t shift = 8 * (position - kCarRecordSlots[static_cast<size_t>(*slot)].firstPosition);
  return DerivedByte{static_cast<uint8_t>(name->hash >> shift), name};
}

const SlotName* KnownNameOf(uint32_t hash) {
  const auto found =
      std::find_if(std::begin(kSlotNames), std::end(kSlotNames), [&](const SlotName& n) { return n.hash == hash; });
  return found == std::end(kSlotNames) ? nullptr : &*found;
}

std::optional<int32_t> CarOfType(uint32_t carType) {
  for (int32_t car = 1; car <= kCarCount; ++car) {
    const SlotName* type = NameOf(car, kCarTypeSlot);
    if (type && type->hash == carType) return car;
  }
  return std::nullopt;
}

const char* ConfidenceText(NameConfidence confidence) {
  switch (confidence) {
    case NameConfidence::Confirmed: return "confirmed";
    case NameConfidence::Pattern: return "pattern";
    case NameConfidence::Guess: return "guess";
    case NameConfidence::Unknown: break;
  }
  return "unknown";
}

std::string Hex32(uint32_t value) {
  static const char* digits = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text.push_back(digits[(value >> shift) & 0xF]);
  return text;
}

std::vector<SlotReading> ReadCarRecord(std::span<const uint8_t> profile) {
  std::vector<SlotReading> slots;
  for (const CarRecordSlot& slot : kCarRecordSlots) {
    const std::optional<uint32_t> held = ReadUInt32LE(profile, slot.firstPosition);
    if (!held) return {};
    slots.push_back({&slot, *held, KnownNameOf(*held)});
  }
  return slots;
}

std::optional<uint32_t> CarTypeOf(std::span<const uint8_t> profile) { return ReadUInt32LE(profile, kCarTypePosition); }

}  // namespace startgrid
