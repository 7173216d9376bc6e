#include "cardata/game_names.h"

#include <string_view>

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

std::string Hex32(uint32_t value) {
  static const char* digits = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text.push_back(digits[(value >> shift) & 0xF]);
  return text;
}

}  // namespace startgrid
