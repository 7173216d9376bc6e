/*
 * Turns a profile the player's game wrote into data for making new profiles. The profile must pass
 * the layout check, and its car type must hash to one of the 31 cars. Its car record is then
 * compared slot by slot with that car's names, and every slot that differs is marked untrusted.
 * CarTable reads those marks, so the comparison must run first. The table it builds must pass
 * CheckProfileData. LearnReport and LearnedCarTableText describe the result afterwards.
 */
#include "profile/learn.h"

#include "profile/byte_origins.h"
#include "profile/car_catalogue.h"
#include "profile/car_table_text.h"
#include "profile/profile_data.h"
#include "profile/profile_layout.h"

namespace startgrid {
namespace {

// Compares the profile's car record with the names of the car it holds, slot by slot.
void CompareWithTheNames(std::span<const uint8_t> profile, LearnedData& learned) {
  for (const SlotReading& reading : ReadCarRecord(profile)) {
    // A slot's index is the offset of the reading's slot pointer into CarRecordSlots().
    const auto slot = static_cast<int32_t>(reading.slot - CarRecordSlots().data());
    const SlotName* named = NameOf(learned.car, slot);
    // Slots with no name for this car count toward neither total.
    if (!named) continue;
    for (int32_t i = 0; i < kSlotSize; ++i) {
      ++learned.derivedPositions;
      // Byte i matches when bits 8i to 8i+7 of the held value and the hash agree; 0x11223344
      // against 0x11993344 differs only at i = 2.
      learned.matchingPositions += ((reading.held ^ named->hash) >> (8 * i) & 0xFF) == 0;
    }
    // A single differing byte marks the whole slot untrusted, even though its matching bytes were
    // still counted above.
    if (reading.held != named->hash) {
      learned.differing.push_back({slot, reading.held, named});
      learned.untrustedSlots.push_back(slot);
    }
  }
}

// Each car's list, and the car-record positions its names give beyond it: a known byte of the game
// where there is one, else the names' byte where the profile agreed with the names' slot, else the
// profile's own byte.
std::vector<CarPatchEntry> CarTable(std::span<const uint8_t> profile, const LearnedData& learned) {
  std::vector<CarPatchEntry> table;
  for (int32_t car = 1; car <= kCarCount; ++car) {
    for (int32_t position = kFirstPatchPosition; position <= kLastPatchPosition; ++position) {
      // A position is kept only if it is in the car's own list or the names give a byte there.
      if (!InCarList(car, position) && !DerivedByteAt(car, position)) continue;
      uint8_t value = profile[static_cast<size_t>(position) - 1];
      // Precedence: the game's known byte first, then the names' byte unless its slot is
      // untrusted, else the profile's own byte.
      if (const std::optional<uint8_t> known = KnownByteOf(car, position))
        value = *known;
      else if (const std::optional<DerivedByte> derived = TrustedDerivedByte(car, position, learned.untrustedSlots))
        value = derived->value;
      table.push_back({car, position, value});
    }
  }
  return table;
}

}  // namespace

LearnResult LearnFromProfile(std::span<const uint8_t> profile, std::string_view file,
                             std::span<const UnlockPack> packs) {
  LearnResult result;
  const std::string refused = std::string(file) + " is not a profile to learn from. ";
  if (const std::optional<LayoutProblem> problem = CheckProfileLayout(profile, packs, "the profile")) {
    result.problem = refused + problem->text;
    // A layout failure caused by unlocked parts gets advice on producing a fresh profile.
    if (problem->kind == LayoutProblem::Kind::UnlockedParts) {
      result.problem +=
          " It has parts unlocked: start a new career in the game, quit the game, and learn from that new profile.";
    }
    return result;
  }
  const uint32_t carType = *CarTypeOf(profile);
  const std::optional<int32_t> car = CarOfType(carType);
  // The car type must be the hash of one of the cars' names; otherwise the refusal shows the value
  // in hex.
  if (!car) {
    result.problem = refused + "Its car type (position " + std::to_string(kCarTypePosition) + ") is " + Hex32(carType) +
                     ", the hash of none of the 31 cars' names.";
    return result;
  }
  LearnedData learned;
  learned.car = *car;
  learned.data.baseProfile.assign(profile.begin(), profile.end());
  CompareWithTheNames(profile, learned);
  learned.data.carTable = CarTable(profile, learned);
  // What is written must be data every run of startgrid takes.
  if (const std::optional<std::string> broken = CheckProfileData(learned.data.View(), packs)) {
    result.problem = refused + "The data learned from it would break a rule: " + *broken;
    return result;
  }
  result.learned = std::move(learned);
  return result;
}

std::string LearnReport(const LearnedData& learned) {
  std::string report = "The game wrote car " + std::to_string(learned.car) + " " + CarName(learned.car) +
                       ". Its car record matches the game's names at " + std::to_string(learned.matchingPositions) +
                       " of " + std::to_string(learned.derivedPositions) + " derived positions.\n";
  for (const DifferingSlot& slot : learned.differing) {
    report += "  " + std::string(CarRecordSlots()[static_cast<size_t>(slot.slot)].slot) + ": the profile holds " +
              Hex32(slot.held) + ", hash(\"" + slot.named->name + "\") is " + Hex32(slot.named->hash) + ".\n";
  }
  // Once any slot differs, the report adds why those slots take no bytes from the names.
  if (!learned.differing.empty()) {
    report += "No car's bytes are taken from the names of these slots: every car keeps the profile's bytes there.\n";
  }
  return report;
}

std::string LearnedCarTableText(const LearnedData& learned) {
  // Formats the table with Learned as the origin of bytes that are neither known nor derived, and
  // with the same untrusted slots that CarTable used, so the origin comments match how the bytes
  // were chosen.
  return std::string(kLearnedCarTableMark) + " (car " + std::to_string(learned.car) + " " + CarName(learned.car) +
         ").\n" + FormatCarTable(learned.data.carTable, {ByteOrigin::Learned, learned.untrustedSlots});
}

}  // namespace startgrid
