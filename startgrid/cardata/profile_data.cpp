/*
 * Checks profile data against the game's layout and the car-record rules, and returns the first
 * broken rule as a sentence, or nothing. CheckProfileLayout checks a raw profile in a fixed order:
 * length, the "20CM" start, four header fields, the block identifiers, then every position an
 * unlock pack writes, which must hold zero. CheckProfileData first runs that check on the first
 * kProfileSize bytes of the base profile. It then checks each car's list in the car table with
 * CheckCarList (order and coverage) and CheckCarValues (repeated and known bytes). Last it checks
 * that the table is grouped by car and that the base profile's car record holds its own car's
 * entries. The position facts come from CarRecordTable::Get.
 */
#include "cardata/profile_data.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/byte_io.h"
#include "cardata/car_catalogue.h"
#include "core/profile_layout.h"

namespace startgrid {
namespace {

// The message below names the runs in words.
static_assert(std::size(kCarRuns) == 20 && kCarRuns[0].first == 22641 && std::end(kCarRuns)[-1].last == 50130);

std::string Car(int32_t car) { return "car " + std::to_string(car) + " (" + CarName(car) + ")"; }

// The order check comes first because the merge walk below assumes that the list's indexes go up.
std::optional<std::string> CheckCarList(int32_t car, std::span<const CarPatchEntry> list) {
  for (size_t i = 1; i < list.size(); ++i) {
    if (list[i].Position <= list[i - 1].Position) {
      return "The positions of " + Car(car) + " do not go up: " + std::to_string(list[i].Position) + " follows " +
             std::to_string(list[i - 1].Position) + ".";
    }
  }
  const CarRecordTable& facts = CarRecordTable::Get();
  const std::span<const int32_t> expected = facts.ListedIndexes(car);
  // Made only for a message: a sound table has none.
  auto counted = [&] {
    return Car(car) + " has " + std::to_string(list.size()) + " pairs, its list " + std::to_string(expected.size()) +
           ": ";
  };
  // Both go up: the list is walked once beside the positions it must hold, and the first of those it passes
  // by is the first missing, told after any position the list may not hold.
  size_t next = 0;
  std::optional<int32_t> missing;
  for (const CarPatchEntry& e : list) {
    const std::optional<int32_t> index = facts.IndexOf(e.Position);
    if (!index) {
      return counted() + "position " + std::to_string(e.Position) +
             " is none that a car list holds (they lie in twenty runs from 22641 to 50130).";
    }
    // This is checked on every entry, even after a missing position has been found, so a position
    // the car may not hold is reported first.
    if (!facts.At(car, *index).mayHold) {
      return counted() + "position " + std::to_string(e.Position) + " is one that this car's list leaves out.";
    }
    // After a missing position is found, or once every expected index is matched, the loop only
    // goes on checking the rules above.
    if (missing || next == expected.size()) continue;
    // For example, with expected indexes {2, 5, 7} and list indexes 2, 6, 7: index 2 moves next to
    // 1, then 6 passes expected 5, so the position of index 5 is reported as missing.
    if (expected[next] < *index)
      missing = facts.Positions()[static_cast<size_t>(expected[next])];
    else if (expected[next] == *index)
      ++next;
  }
  // The list ended before every expected index was matched, so the first one left over is
  // reported.
  if (!missing && next < expected.size()) missing = facts.Positions()[static_cast<size_t>(expected[next])];
  if (missing) return counted() + "position " + std::to_string(*missing) + " is missing.";
  return std::nullopt;
}

// `values` holds the car's list by position index (-1: none). `base` is the base profile when `car` is its
// car, else empty: the game that wrote a base profile is right about its own car, also where its bytes
// differ from the ones known.
std::optional<std::string> CheckCarValues(int32_t car, std::span<const int16_t> values, std::span<const uint8_t> base) {
  const CarRecordTable& facts = CarRecordTable::Get();
  for (const RepeatedIndex& repeat : facts.Repeated()) {
    // A value of -1 means the car's list has no byte at that index. A repeat is compared only when
    // both of its bytes are present.
    const int16_t copy = values[static_cast<size_t>(repeat.copy)], source = values[static_cast<size_t>(repeat.source)];
    if (copy >= 0 && source >= 0 && copy != source) {
      return Car(car) + " holds " + std::to_string(copy) + " at " +
             std::to_string(facts.Positions()[static_cast<size_t>(repeat.copy)]) + " but " + std::to_string(source) +
             " at " + std::to_string(facts.Positions()[static_cast<size_t>(repeat.source)]) +
             "; the car record repeats that byte, so the two are equal.";
    }
  }
  for (const KnownByte& known : facts.KnownBytesOf(car)) {
    const int16_t held = values[static_cast<size_t>(*facts.IndexOf(known.position))];
    if (held < 0 || held == known.value) continue;
    // The base profile's own car may differ from a known byte when the base holds that same value.
    // For example, 200 at 22641 is accepted where 203 is known, but only for the base car.
    if (!base.empty() && base[static_cast<size_t>(known.position) - 1] == held) continue;
    return Car(car) + " holds " + std::to_string(held) + " at " + std::to_string(known.position) +
           "; the game's byte there is " + std::to_string(known.value) + ".";
  }
  return std::nullopt;
}

}  // namespace

std::optional<LayoutProblem> CheckProfileLayout(std::span<const uint8_t> profile, std::span<const UnlockPack> packs,
                                                std::string_view subject) {
  using enum LayoutProblem::Kind;
  std::string named(subject);
  // Only a lowercase ASCII first letter is raised, so the subject can start a sentence, as "The
  // profile". Messages that name the subject in mid-sentence use it unchanged.
  if (!named.empty() && named[0] >= 'a' && named[0] <= 'z') named[0] = static_cast<char>(named[0] - 'a' + 'A');
  if (profile.size() != static_cast<size_t>(kProfileSize)) {
    return LayoutProblem{Length, named + " is " + std::to_string(profile.size()) + " bytes long; a profile has " +
                                     std::to_string(kProfileSize) + " bytes."};
  }
  // The length is already checked at this point, so the first four bytes exist.
  if (std::string(profile.begin(), profile.begin() + 4) != "20CM") {
    return LayoutProblem{Header, named + " does not begin with \"20CM\" (positions 1 to 4), as every profile does."};
  }
  const struct {
    int32_t position;
    uint32_t value;
    const char* what;
  } header[] = {{kHeaderLengthPosition, static_cast<uint32_t>(kProfileSize), "the file length"},
                {kHeaderEightPosition, 8, "8"},
                {kHeaderRestPosition, kHeaderRestValue, "the number of bytes after the first 36"},
                {kHeaderRestAgainPosition, kHeaderRestValue, "the number of bytes after the first 36"}};
  for (const auto& field : header) {
    const uint32_t held = *ReadUInt32LE(profile, field.position);
    if (held != field.value) {
      return LayoutProblem{Header, "The header of " + std::string(subject) + " holds " + std::to_string(held) +
                                       " at position " + std::to_string(field.position) + "; it must hold " +
                                       std::to_string(field.value) + ", " + field.what + "."};
    }
  }
  for (int32_t block = 1; block <= kBlockCount; ++block) {
    // Identifiers run on from kFirstBlockIdentifier one per block: block 3 must begin with the
    // first identifier plus 2.
    const uint32_t expected = kFirstBlockIdentifier + static_cast<uint32_t>(block - 1);
    const uint32_t held = *ReadUInt32LE(profile, BlockPosition(block));
    if (held != expected) {
      return LayoutProblem{BlockIdentifier, "Block " + std::to_string(block) + " of " + std::string(subject) +
                                                " (position " + std::to_string(BlockPosition(block)) +
                                                ") begins with " + Hex32(held) + "; its identifier is " +
                                                Hex32(expected) + "."};
    }
  }
  for (size_t k = 0; k < packs.size(); ++k) {
    const UnlockPack& pack = packs[k];
    // Records are read from index 1 up to RecordCount, and never past the end of the record
    // vector. Positions outside the profile are skipped.
    for (int32_t i = 1; i <= pack.RecordCount && i < static_cast<int32_t>(pack.Records.size()); ++i) {
      const int32_t position = pack.Records[static_cast<size_t>(i)].Position;
      if (position < 1 || position > kProfileSize) continue;
      const uint8_t held = profile[static_cast<size_t>(position) - 1];
      // k + 1 is the pack's number as messages give it: the first pack is 1.
      if (held != 0) {
        return LayoutProblem{UnlockedParts, named + " holds " + std::to_string(held) + " at position " +
                                                std::to_string(position) + ", which unlock pack " +
                                                std::to_string(k + 1) + " writes; every such position holds 0."};
      }
    }
  }
  return std::nullopt;
}

int32_t BaseCar(std::span<const uint8_t> base) {
  const std::optional<uint32_t> carType = CarTypeOf(base);
  // kBaseProfileCar is returned both when the type cannot be read and when it names no car.
  return carType ? CarOfType(*carType).value_or(kBaseProfileCar) : kBaseProfileCar;
}

std::optional<std::string> CheckProfileData(const ProfileData& data, std::span<const UnlockPack> packs) {
  // A longer base profile is accepted, and only its first kProfileSize bytes are checked.
  if (data.baseProfile.size() < static_cast<size_t>(kProfileSize)) {
    return "The base profile is " + std::to_string(data.baseProfile.size()) + " bytes long; a profile has " +
           std::to_string(kProfileSize) + " bytes.";
  }
  const std::span<const uint8_t> base = data.baseProfile.first(static_cast<size_t>(kProfileSize));
  if (std::optional<LayoutProblem> problem = CheckProfileLayout(base, packs, "the base profile")) return problem->text;
  for (const CarPatchEntry& e : data.carTable) {
    // Car numbers are checked before the lists are built and indexed by car.
    if (e.Car < 1 || e.Car > kCarCount)
      return "The car table names car " + std::to_string(e.Car) + "; cars are 1 to 31.";
  }
  const int32_t baseCar = BaseCar(base);
  const CarRecordTable& facts = CarRecordTable::Get();
  const CarLists lists = CarListsOf(data.carTable);
  // The buffer is reused for each car and reset to -1 before the car's entries are written into
  // it.
  std::vector<int16_t> values(facts.Positions().size());  // one car's list by position index; -1: none
  for (int32_t car = 1; car <= kCarCount; ++car) {
    const std::span<const CarPatchEntry> list = lists[static_cast<size_t>(car)];
    if (list.empty()) return "The car table has no list for " + Car(car) + ".";
    if (std::optional<std::string> problem = CheckCarList(car, list)) return problem;
    std::fill(values.begin(), values.end(), int16_t{-1});
    for (const CarPatchEntry& e : list) values[static_cast<size_t>(*facts.IndexOf(e.Position))] = e.Value;
    // Only the base profile's car gets the base bytes, so its own bytes may stand where they
    // differ from the known ones.
    const std::span<const uint8_t> own = car == baseCar ? base : std::span<const uint8_t>();
    if (std::optional<std::string> problem = CheckCarValues(car, values, own)) return problem;
  }
  // A table grouped by car holds each car's list in one piece.
  size_t grouped = 0;
  for (int32_t car = 1; car <= kCarCount; ++car) grouped += lists[static_cast<size_t>(car)].size();
  if (grouped != data.carTable.size()) return "The car table does not hold each car's pairs together.";

  // The base profile is a profile with its car: it holds that car's bytes in the car record.
  for (const CarPatchEntry& e : lists[static_cast<size_t>(baseCar)]) {
    // Only positions in the car record are compared with the base profile. Entries after
    // kCarRecordLastPosition are not checked here.
    if (e.Position > kCarRecordLastPosition) continue;
    const uint8_t held = base[static_cast<size_t>(e.Position) - 1];
    if (held != e.Value) {
      return "The base profile holds " + std::to_string(held) + " at " + std::to_string(e.Position) + " where " +
             Car(baseCar) + " has " + std::to_string(e.Value) + ": the base profile's car is car " +
             std::to_string(baseCar) + ", so its car record holds car " + std::to_string(baseCar) + "'s bytes.";
    }
  }
  return std::nullopt;
}

}  // namespace startgrid
