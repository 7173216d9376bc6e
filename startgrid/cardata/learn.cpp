#include "cardata/learn.h"

#include <algorithm>

#include "cardata/car_catalogue.h"
#include "cardata/car_rules.h"
#include "cardata/profile_data.h"
#include "core/profile_layout.h"

namespace startgrid {
namespace {

std::string SlotText(int32_t slot) { return CarRecordSlots()[static_cast<size_t>(slot)].slot; }
std::string CarText(int32_t car) { return "car " + std::to_string(car) + " " + CarName(car); }

bool Contains(std::span<const int32_t> slots, int32_t slot) {
  return std::find(slots.begin(), slots.end(), slot) != slots.end();
}

uint8_t ByteOf(uint32_t value, int32_t i) { return static_cast<uint8_t>(value >> (8 * i)); }

// Whether the game's bytes known for `car` confirm its name for `slot`: some are known, and each is the
// name's byte.
bool KnownBytesConfirm(const CarRecordTable& facts, int32_t car, int32_t slot) {
  const SlotName* name = facts.NameOf(car, slot);
  if (!name) return false;
  bool confirmed = false;
  for (int32_t i = 0; i < kSlotSize; ++i) {
    const CarPositionFacts* at = facts.Find(car, CarRecordSlots()[static_cast<size_t>(slot)].firstPosition + i);
    if (!at || !at->known) continue;
    if (at->knownByte != ByteOf(name->hash, i)) return false;
    confirmed = true;
  }
  return confirmed;
}

// Whether the profile of `learnedCar` checks car `car`'s name for `slot`: the learned car has a name
// there made by the same rule. A slot with one pattern for every car is checked by any car's name; a
// slot named car by car (the names give those no confidence of their own) only by the very same name.
bool Checks(const CarRecordTable& facts, int32_t learnedCar, int32_t car, int32_t slot) {
  const SlotName* own = facts.NameOf(learnedCar, slot);
  const SlotName* other = facts.NameOf(car, slot);
  if (!own || !other) return false;
  if (CarRecordSlots()[static_cast<size_t>(slot)].confidence != NameConfidence::Unknown) return true;
  return std::string_view(own->name) == other->name;
}

// Compares the profile's car record with the names of the car it holds, slot by slot.
void CompareWithTheNames(const CarRecordTable& facts, std::span<const uint8_t> profile,
                         std::span<const SlotReading> record, LearnedData& learned) {
  for (const SlotReading& reading : record) {
    const auto slot = static_cast<int32_t>(reading.slot - CarRecordSlots().data());
    const SlotName* named = facts.NameOf(learned.car, slot);
    if (!named) continue;
    for (int32_t i = 0; i < kSlotSize; ++i) {
      ++learned.derivedPositions;
      learned.matchingPositions += ByteOf(reading.held, i) == ByteOf(named->hash, i);
    }
    if (reading.held != named->hash) learned.differing.push_back({slot, reading.held, named});
  }
  for (const KnownByte& known : facts.KnownBytesOf(learned.car)) {
    const uint8_t held = profile[static_cast<size_t>(known.position) - 1];
    if (held != known.value) learned.ownBytes.push_back({known.position, known.value, held});
  }
}

// Where each car's slots take their bytes from. The learned car's are the profile's own. Another car
// takes a slot, with the slots tied to it, from the names where the profile shows that slot's names right
// and checks this car's names there; else from the profile. The game's known bytes of a car that confirm
// its name keep that name whole.
void ChooseSources(const CarRecordTable& facts, LearnedData& learned) {
  for (const DifferingSlot& differing : learned.differing) {
    for (int32_t tied : facts.TiedSlots(differing.slot)) {
      if (!Contains(learned.profileSlots, tied)) learned.profileSlots.push_back(tied);
    }
  }
  std::sort(learned.profileSlots.begin(), learned.profileSlots.end());
  const auto slots = static_cast<int32_t>(CarRecordSlots().size());
  for (int32_t car = 1; car <= kCarCount; ++car) {
    for (int32_t slot = 0; slot < slots; ++slot) {
      if (!facts.NameOf(car, slot)) continue;
      if (car == learned.car) {
        learned.sources.TakeFromProfile(car, slot);
        continue;
      }
      const std::span<const int32_t> tied = facts.TiedSlots(slot);
      if (std::any_of(tied.begin(), tied.end(), [&](int32_t t) { return KnownBytesConfirm(facts, car, t); })) continue;
      if (std::any_of(tied.begin(), tied.end(), [&](int32_t t) { return Contains(learned.profileSlots, t); })) {
        learned.sources.TakeFromProfile(car, slot);
        continue;
      }
      const bool checked = std::all_of(tied.begin(), tied.end(), [&](int32_t t) {
        return !facts.NameOf(car, t) || Checks(facts, learned.car, car, t);
      });
      if (!checked) {
        learned.sources.TakeFromProfile(car, slot);
        learned.unchecked.push_back(facts.NameOf(car, slot));
      }
    }
  }
}

// Each car's list, and the car-record positions beyond it where the car's slot takes the names' bytes.
// The learned car's bytes are the profile's; another car's are the names' where its slot takes them, else
// the game's known byte, else the profile's own.
std::vector<CarPatchEntry> CarTable(const CarRecordTable& facts, std::span<const uint8_t> profile,
                                    const LearnedData& learned) {
  std::vector<CarPatchEntry> table;
  const std::span<const int32_t> positions = facts.Positions();
  table.reserve(static_cast<size_t>(kCarCount) * positions.size());
  for (int32_t car = 1; car <= kCarCount; ++car) {
    for (size_t i = 0; i < positions.size(); ++i) {
      const int32_t position = positions[i];
      const CarPositionFacts& at = facts.At(car, static_cast<int32_t>(i));
      const uint8_t held = profile[static_cast<size_t>(position) - 1];
      const std::optional<int32_t> slot = facts.SlotAt(position);
      const bool takesNames = at.name && (!slot || learned.sources.TakesNames(car, *slot));
      if (car == learned.car) {
        if (at.listed) table.push_back({car, position, held});
      } else if (takesNames) {
        table.push_back({car, position, at.namesByte});
      } else if (at.listed) {
        table.push_back({car, position, at.known ? at.knownByte : held});
      }
    }
  }
  return table;
}

// The first byte that the car record repeats where the profile holds two different ones.
std::optional<std::string> BrokenRepeat(std::span<const uint8_t> profile) {
  auto place = [](int32_t position) {
    const std::optional<int32_t> slot = SlotAt(position);
    return "position " + std::to_string(position) + (slot ? " (" + SlotText(*slot) + ")" : "");
  };
  for (const RepeatedByte& repeat : kRepeatedBytes) {
    const uint8_t copy = profile[static_cast<size_t>(repeat.copy) - 1];
    const uint8_t source = profile[static_cast<size_t>(repeat.source) - 1];
    if (copy == source) continue;
    return "At " + place(repeat.copy) + " the profile holds " + std::to_string(copy) + " but at " + place(repeat.source) + " " +
           std::to_string(source) + ": a profile the game writes holds the same byte at both.";
  }
  return std::nullopt;
}

}  // namespace

LearnResult LearnFromProfile(std::span<const uint8_t> profile, std::string_view file,
                             std::span<const UnlockPack> packs) {
  LearnResult result;
  if (const std::optional<LayoutProblem> problem = CheckProfileLayout(profile, packs, "the profile")) {
    result.problem = problem->text;
    result.refusal = problem->kind == LayoutProblem::Kind::UnlockedParts ? LearnRefusal::PartsUnlocked
                                                                          : LearnRefusal::NotAProfile;
    return result;
  }
  const uint32_t carType = *CarTypeOf(profile);
  const std::optional<int32_t> car = CarOfType(carType);
  const std::vector<SlotReading> record = ReadCarRecord(profile);
  if (!car) {
    result.problem = "At positions " + std::to_string(kCarTypePosition) + " to " +
                     std::to_string(kCarTypePosition + kSlotSize - 1) + " (" + SlotText(kCarTypeSlot) + ") the profile holds " +
                     Hex32(carType) +
                     ", which names none of the 31 cars: a profile the game writes holds the type of its car there.";
    result.refusal = LearnRefusal::UnknownCar;
    return result;
  }
  if (const std::optional<std::string> broken = BrokenRepeat(profile)) {
    result.problem = *broken;
    result.refusal = LearnRefusal::NotAsTheGameWrote;
    return result;
  }
  const CarRecordTable& facts = CarRecordTable::Get();
  LearnedData learned;
  learned.car = *car;
  learned.data.baseProfile.assign(profile.begin(), profile.end());
  CompareWithTheNames(facts, profile, record, learned);
  ChooseSources(facts, learned);
  learned.data.carTable = CarTable(facts, profile, learned);
  // What is written must be data every run of startgrid takes; the choices above make sure of it, and
  // this holds them to it.
  if (const std::optional<std::string> broken = CheckProfileData(learned.data.View(), packs)) {
    result.problem = "The data made of " + std::string(file) + " would break a rule. " + *broken;
    result.refusal = LearnRefusal::Fault;
    return result;
  }
  result.learned = std::move(learned);
  return result;
}

std::string LearnReport(const LearnedData& learned) {
  std::string report = "The game wrote " + CarText(learned.car) + ". Its car record matches the game's names at " +
                       std::to_string(learned.matchingPositions) + " of " + std::to_string(learned.derivedPositions) +
                       " derived positions.\n";
  for (const DifferingSlot& slot : learned.differing) {
    report += "  " + SlotText(slot.slot) + ": the profile holds " + Hex32(slot.held) + ", hash(\"" + slot.named->name +
              "\") is " + Hex32(slot.named->hash) + ".\n";
  }
  if (!learned.profileSlots.empty()) {
    std::string slots;
    for (int32_t slot : learned.profileSlots) {
      const bool differs = std::any_of(learned.differing.begin(), learned.differing.end(),
                                       [&](const DifferingSlot& d) { return d.slot == slot; });
      slots += (slots.empty() ? "" : ", ") + SlotText(slot) + (differs ? "" : " (tied to the slots above)");
    }
    report += "Every car keeps your game's bytes in " + slots + ".\n";
    for (int32_t car = 1; car <= kCarCount; ++car) {
      for (int32_t slot : learned.profileSlots) {
        if (car == learned.car || !learned.sources.TakesNames(car, slot)) continue;
        report += "  But " + CarText(car) + " keeps hash(\"" + NameOf(car, slot)->name + "\") in " + SlotText(slot) +
                  ": the game's bytes known for it confirm that name.\n";
      }
    }
  }
  if (!learned.unchecked.empty()) {
    report += "Not checked: kept as your game wrote them:\n";
    for (const SlotName* unchecked : learned.unchecked) {
      report += "  " + SlotText(unchecked->slot) + " of " + CarText(unchecked->car) + ": hash(\"" + unchecked->name +
                "\"), " + ConfidenceText(unchecked->confidence) + "\n";
    }
  }
  if (!learned.ownBytes.empty()) {
    report +=
        "Your game wrote other bytes than the ones known for " + CarText(learned.car) + "; it keeps your game's:\n";
    for (const DifferingKnownByte& own : learned.ownBytes) {
      report += "  position " + std::to_string(own.position) + ": your game wrote " + std::to_string(own.held) +
                ", the byte known is " + std::to_string(own.known) + "\n";
    }
  }
  return report;
}

}  // namespace startgrid
