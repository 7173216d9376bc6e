/*
 * Reads a profile file of the fixed size back into a ProfileSummary. The name is the field up to
 * its first zero byte, decoded with the code page, and money and the car type are read at fixed
 * positions. When the car type names no catalogue car, two passes over the car table's patch lists
 * look for the car instead. The first pass wants a whole list in place, or the base profile's
 * bytes for the base profile's own car. Only if that finds nothing does the second pass count the
 * positions after the car record. Each unlock pack is then rated by how many of its record bytes
 * are in place.
 */
#include "profile/profile_reader.h"

#include <algorithm>

#include "core/byte_io.h"
#include "cardata/car_catalogue.h"
#include "cardata/car_record_table.h"
#include "cardata/game_names.h"
#include "core/profile_layout.h"

namespace startgrid {
namespace {

// Positions are one-based. A position outside the profile never holds, so a bad table entry cannot
// index past the bytes.
bool Holds(std::span<const uint8_t> bytes, const CarPatchEntry& e) {
  return e.Position >= 1 && e.Position <= kProfileSize && bytes[static_cast<size_t>(e.Position) - 1] == e.Value;
}

// An empty list never matches, so a car with no entries cannot be chosen.
bool HoldsList(std::span<const uint8_t> bytes, std::span<const CarPatchEntry> list) {
  return !list.empty() &&
         std::all_of(list.begin(), list.end(), [&](const CarPatchEntry& e) { return Holds(bytes, e); });
}

// How many positions of the list lie after the car record; 0 when the profile does not hold the list's
// byte at every one of them (or, for `base`, the base profile's byte there, as the writer leaves it).
size_t HeldAfterRecord(std::span<const uint8_t> bytes, std::span<const CarPatchEntry> list,
                       std::span<const uint8_t> base = {}) {
  size_t held = 0;
  for (CarPatchEntry e : list) {
    // Positions inside the car record are skipped; only the bytes after it are counted.
    if (e.Position <= kCarRecordLastPosition) continue;
    if (!base.empty())
      e.Value = e.Position <= static_cast<int32_t>(base.size()) ? base[static_cast<size_t>(e.Position) - 1] : 0;
    // A single mismatch makes the whole list count as 0, so a partial hit never wins.
    if (!Holds(bytes, e)) return 0;
    ++held;
  }
  return held;
}

// As the writer leaves the base profile's car: the base profile's bytes at every position of its list.
bool HoldsBaseCar(std::span<const uint8_t> bytes, const ProfileData& data, std::span<const CarPatchEntry> list) {
  // The base profile is indexed without a size check of its own. This is sound because baseCar is
  // 0 unless the base profile is at least kProfileSize long, and the car loops start at 1.
  if (list.empty()) return false;
  for (const CarPatchEntry& e : list) {
    const size_t i = static_cast<size_t>(e.Position) - 1;
    if (e.Position < 1 || e.Position > kProfileSize || bytes[i] != data.baseProfile[i]) return false;
  }
  return true;
}

// Records are read one-based from 1 up to RecordCount, capped by the vector's size; records at
// positions outside the profile are not counted. For example, 3 counted records with 1 in place
// give Partial. A pack with no counted records gives NotApplied.
PackState StateOf(std::span<const uint8_t> bytes, const UnlockPack& pack) {
  int32_t inPlace = 0, count = 0;
  for (int32_t i = 1; i <= pack.RecordCount && i < static_cast<int32_t>(pack.Records.size()); ++i) {
    const PatchRecord& record = pack.Records[static_cast<size_t>(i)];
    if (record.Position < 1 || record.Position > kProfileSize) continue;
    ++count;
    inPlace += bytes[static_cast<size_t>(record.Position) - 1] == record.Value;
  }
  if (count > 0 && inPlace == count) return PackState::Applied;
  return inPlace == 0 ? PackState::NotApplied : PackState::Partial;
}

}  // namespace

std::optional<ProfileSummary> ReadProfileSummary(std::span<const uint8_t> bytes, const ProfileData& data,
                                                 std::span<const UnlockPack> packs, const CodePage& codePage) {
  if (bytes.size() != static_cast<size_t>(kProfileSize)) return std::nullopt;
  ProfileSummary summary;
  const std::span<const uint8_t> field = bytes.subspan(kNamePosition - 1, kNameFieldSize);
  size_t length = 0;
  while (length < field.size() && field[length] != 0) ++length;
  summary.name = codePage.Decode(std::string_view(reinterpret_cast<const char*>(field.data()), length));
  summary.money = *ReadInt32LE(bytes, kMoneyPosition);
  summary.carType = *CarTypeOf(bytes);
  summary.car = CarOfType(summary.carType);
  // Should several lists match, the longest says the most.
  size_t matched = 0;
  const bool hasBase = data.baseProfile.size() >= static_cast<size_t>(kProfileSize);
  // 0 when the base profile is too short, and since no car is numbered 0, the base-car branches
  // then never apply.
  const int32_t baseCar = hasBase ? BaseCar(data.baseProfile.first(static_cast<size_t>(kProfileSize))) : 0;
  // The lists are looked at only when the car type names no car.
  const CarLists lists = summary.car ? CarLists{} : CarListsOf(data.carTable);
  for (int32_t car = 1; car <= kCarCount && !summary.car; ++car) {
    const std::span<const CarPatchEntry> list = lists[static_cast<size_t>(car)];
    // The comparison is strict, so a tie keeps the lower-numbered car.
    if ((HoldsList(bytes, list) || (car == baseCar && HoldsBaseCar(bytes, data, list))) && list.size() > matched) {
      summary.car = car;
      summary.carNamedBy = CarNamedBy::CarBytes;
      matched = list.size();
    }
  }
  std::optional<int32_t> afterRecord;
  for (int32_t car = 1; car <= kCarCount && !summary.car; ++car) {
    const std::span<const CarPatchEntry> list = lists[static_cast<size_t>(car)];
    size_t held = HeldAfterRecord(bytes, list);
    // For the base profile's own car, the better of the two counts is taken: the table's bytes or
    // the base profile's bytes.
    if (car == baseCar) held = std::max(held, HeldAfterRecord(bytes, list, data.baseProfile));
    // A held count of 0 is never greater than matched, so a car with no hit is never picked; ties
    // keep the earlier car.
    if (held > matched) {
      afterRecord = car;
      matched = held;
    }
  }
  if (afterRecord) {
    summary.car = afterRecord;
    summary.carNamedBy = CarNamedBy::BytesAfterRecord;
  }
  // Packs are paired by index, and any left over on either side are ignored. Unrated slots keep
  // their value-initialised state, NotApplied.
  for (size_t k = 0; k < summary.packs.size() && k < packs.size(); ++k) summary.packs[k] = StateOf(bytes, packs[k]);
  return summary;
}

// NotApplied, and any value outside the enumerators, both fall through to the final return.
const char* PackStateText(PackState state) {
  switch (state) {
    case PackState::Applied: return "applied";
    case PackState::Partial: return "partial";
    case PackState::NotApplied: break;
  }
  return "not applied";
}

}  // namespace startgrid
