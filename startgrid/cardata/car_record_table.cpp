/*
 * Builds, once and on first use, dense lookup arrays from the program's generated car data, so
 * that each question about a car, position or slot is answered by indexing rather than by
 * searching. The constructor turns the position runs, the slots, the names, the left-out
 * positions, the known bytes and the repeated bytes into per-car, per-index facts; its steps run
 * in order because later passes read what earlier ones filled. The free functions forward to that
 * one shared table. OriginOf sorts a patch pair into the game's known byte, the names' byte or the
 * caller's `rest`, and AppendOriginText turns that result into the comment a car table prints.
 */
#include "cardata/car_record_table.h"

#include <algorithm>

#include "core/profile_layout.h"

namespace startgrid {
namespace {

// Linear search, used while growing a tie group so that each slot enters it only once.
bool Contains(std::span<const int32_t> slots, int32_t slot) {
  return std::find(slots.begin(), slots.end(), slot) != slots.end();
}

// The 4 bytes of a slot at `position`, low byte first; the caller knows they lie in the profile.
uint32_t HeldAt(std::span<const uint8_t> profile, int32_t position) {
  // Walks from the highest byte down, shifting left each time, so the byte at `position` ends
  // lowest: bytes 11 22 33 44 (hex) give 0x44332211. Positions are 1-based, hence the -1.
  uint32_t held = 0;
  for (int32_t i = kSlotSize - 1; i >= 0; --i) held = held << 8 | profile[static_cast<size_t>(position - 1 + i)];
  return held;
}

}  // namespace

// A function-local static is built on the first call, and C++ makes that initialisation
// thread-safe.
const CarRecordTable& CarRecordTable::Get() {
  static const CarRecordTable table;
  return table;
}

// Runs {10,12} and {20,21} would give positions 10, 11, 12, 20, 21. indexByOffset_ then spans 12
// offsets, and position 20 (offset 10) maps to index 3.
CarRecordTable::CarRecordTable() {
  for (const PositionRun& run : kCarRuns) {
    for (int32_t p = run.first; p <= run.last; ++p) positions_.push_back(p);
  }
  // The size comes from the first and last entries, so the runs must go up and be non-empty.
  indexByOffset_.assign(static_cast<size_t>(positions_.back() - positions_.front() + 1), -1);
  for (size_t i = 0; i < positions_.size(); ++i)
    indexByOffset_[static_cast<size_t>(positions_[i] - positions_.front())] = static_cast<int32_t>(i);

  const std::span<const CarRecordSlot> slots = CarRecordSlots();
  firstSlotPosition_ = slots.front().firstPosition;
  // Spans from the first slot's first byte to the last slot's fourth byte, which takes the slots
  // to be ordered by their first position; gaps between slots stay -1.
  slotByOffset_.assign(static_cast<size_t>(slots.back().firstPosition + kSlotSize - firstSlotPosition_), -1);
  for (size_t s = 0; s < slots.size(); ++s) {
    for (int32_t i = 0; i < kSlotSize; ++i)
      slotByOffset_[static_cast<size_t>(slots[s].firstPosition + i - firstSlotPosition_)] = static_cast<int32_t>(s);
  }
  slotCount_ = slots.size();
  // One row of slots per car number, with row 0 unused, so that a car indexes its own row
  // directly.
  names_.assign(static_cast<size_t>(kCarCount + 1) * slots.size(), nullptr);
  for (const SlotName& name : SlotNames()) {
    const size_t at = static_cast<size_t>(name.car) * slots.size() + static_cast<size_t>(name.slot);
    if (!names_[at]) names_[at] = &name;  // the first, as a search of the names finds it
    byHash_.emplace_back(name.hash, &name);
  }
  // A stable sort keeps the names' own order among equal hashes, so the lower_bound in KnownNameOf
  // returns the name listed first.
  std::stable_sort(byHash_.begin(), byHash_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  // A tie goes both ways and passes on: grown from each slot while ties are found.
  for (size_t s = 0; s < slots.size(); ++s) {
    // A breadth-first closure: if repeats tie A to B and B to C, starting from A adds B, then B's
    // turn adds C, giving {A, B, C}. Repeats with a position outside every slot tie nothing.
    std::vector<int32_t> tied{static_cast<int32_t>(s)};
    for (size_t i = 0; i < tied.size(); ++i) {
      for (const RepeatedByte& repeat : kRepeatedBytes) {
        const std::optional<int32_t> copy = SlotAt(repeat.copy), source = SlotAt(repeat.source);
        if (!copy || !source) continue;
        if (*copy == tied[i] && !Contains(tied, *source)) tied.push_back(*source);
        if (*source == tied[i] && !Contains(tied, *copy)) tied.push_back(*copy);
      }
    }
    tied_.push_back(std::move(tied));
  }

  const size_t width = positions_.size();
  // Every car starts with every position listed; the left-out pass below clears some. The shift
  // picks the hash byte for the position's place in its slot: the third byte gives shift 16.
  facts_.assign(static_cast<size_t>(kCarCount + 1) * width, CarPositionFacts{});
  for (int32_t car = 1; car <= kCarCount; ++car) {
    for (size_t i = 0; i < width; ++i) {
      CarPositionFacts& facts = facts_[static_cast<size_t>(car) * width + i];
      const int32_t position = positions_[i];
      facts.listed = true;
      if (const std::optional<int32_t> slot = SlotAt(position)) {
        if (const SlotName* name = NameOf(car, *slot)) {
          const int32_t shift = 8 * (position - slots[static_cast<size_t>(*slot)].firstPosition);
          facts.name = name;
          facts.namesByte = static_cast<uint8_t>(name->hash >> shift);
        }
      }
    }
  }
  // Positions outside the runs have no index and are skipped.
  for (const CarPosition& left : kLeftOutPositions) {
    if (const std::optional<int32_t> index = IndexOf(left.position)) {
      facts_[static_cast<size_t>(left.car) * width + static_cast<size_t>(*index)].listed = false;
    }
  }
  for (int32_t car = 1; car <= kCarCount; ++car) {
    for (size_t i = 0; i < width; ++i) {
      CarPositionFacts& facts = facts_[static_cast<size_t>(car) * width + i];
      // Beyond its list a car may hold car-record positions: the lists leave out the positions where a
      // car's byte equals car 3's, which the base profile's car need not hold.
      facts.mayHold = facts.listed || positions_[i] <= kCarRecordLastPosition;
      if (facts.listed) listed_[static_cast<size_t>(car)].push_back(static_cast<int32_t>(i));
    }
  }
  // The known bytes keep their order, and the first of a car and position counts, as a search finds it.
  for (const KnownByte& known : kKnownBytes) {
    known_[static_cast<size_t>(known.car)].push_back(known);
    const std::optional<int32_t> index = IndexOf(known.position);
    CarPositionFacts& facts = facts_[static_cast<size_t>(known.car) * width + static_cast<size_t>(*index)];
    // Later entries for the same car and position stay in known_ but do not change the facts.
    if (facts.known) continue;
    facts.known = true;
    facts.knownByte = known.value;
  }
  for (const RepeatedByte& repeat : kRepeatedBytes)
    repeated_.push_back({*IndexOf(repeat.copy), *IndexOf(repeat.source)});
}

std::optional<int32_t> CarRecordTable::IndexOf(int32_t position) const {
  // The offset is computed in 64 bits, so a position near the int32 limits cannot overflow the
  // subtraction.
  const int64_t offset = int64_t{position} - positions_.front();
  if (offset < 0 || offset >= static_cast<int64_t>(indexByOffset_.size())) return std::nullopt;
  const int32_t index = indexByOffset_[static_cast<size_t>(offset)];
  return index < 0 ? std::nullopt : std::optional<int32_t>(index);
}

const CarPositionFacts* CarRecordTable::Find(int32_t car, int32_t position) const {
  // At does no bounds check, so the car and the index are both checked here first.
  if (car < 1 || car > kCarCount) return nullptr;
  const std::optional<int32_t> index = IndexOf(position);
  return index ? &At(car, *index) : nullptr;
}

std::optional<int32_t> CarRecordTable::SlotAt(int32_t position) const {
  const int64_t offset = int64_t{position} - firstSlotPosition_;
  if (offset < 0 || offset >= static_cast<int64_t>(slotByOffset_.size())) return std::nullopt;
  const int32_t slot = slotByOffset_[static_cast<size_t>(offset)];
  return slot < 0 ? std::nullopt : std::optional<int32_t>(slot);
}

const SlotName* CarRecordTable::NameOf(int32_t car, int32_t slot) const {
  // An out-of-range car or slot gives nullptr, the same as a slot the names leave empty.
  if (car < 1 || car > kCarCount || slot < 0 || static_cast<size_t>(slot) >= slotCount_) return nullptr;
  return names_[static_cast<size_t>(car) * slotCount_ + static_cast<size_t>(slot)];
}

const CarPositionFacts& CarRecordTable::At(int32_t car, int32_t index) const {
  return facts_[static_cast<size_t>(car) * positions_.size() + static_cast<size_t>(index)];
}

const SlotName* CarRecordTable::KnownNameOf(uint32_t hash) const {
  const auto found = std::lower_bound(byHash_.begin(), byHash_.end(), hash,
                                      [](const auto& entry, uint32_t h) { return entry.first < h; });
  return found != byHash_.end() && found->first == hash ? found->second : nullptr;
}

std::span<const int32_t> CarRecordTable::TiedSlots(int32_t slot) const {
  if (slot < 0 || static_cast<size_t>(slot) >= tied_.size()) return {};
  return tied_[static_cast<size_t>(slot)];
}

std::optional<int32_t> SlotAt(int32_t position) { return CarRecordTable::Get().SlotAt(position); }

const SlotName* NameOf(int32_t car, int32_t slot) { return CarRecordTable::Get().NameOf(car, slot); }

std::optional<DerivedByte> DerivedByteAt(int32_t car, int32_t position) {
  const CarRecordTable& table = CarRecordTable::Get();
  if (const CarPositionFacts* facts = table.Find(car, position)) {
    if (!facts->name) return std::nullopt;
    return DerivedByte{facts->namesByte, facts->name};
  }
  // A slot's position that no car list holds.
  const std::optional<int32_t> slot = table.SlotAt(position);
  const SlotName* name = slot ? table.NameOf(car, *slot) : nullptr;
  if (!name) return std::nullopt;
  const int32_t shift = 8 * (position - CarRecordSlots()[static_cast<size_t>(*slot)].firstPosition);
  return DerivedByte{static_cast<uint8_t>(name->hash >> shift), name};
}

bool InCarRuns(int32_t position) { return CarRecordTable::Get().IndexOf(position).has_value(); }

bool InCarList(int32_t car, int32_t position) {
  // With no valid car, no left-out positions apply, so the answer is the runs alone.
  if (car < 1 || car > kCarCount) return InCarRuns(position);  // no car leaves anything out
  const CarPositionFacts* facts = CarRecordTable::Get().Find(car, position);
  return facts && facts->listed;
}

bool MayHold(int32_t car, int32_t position) {
  if (car < 1 || car > kCarCount) return InCarRuns(position);
  const CarPositionFacts* facts = CarRecordTable::Get().Find(car, position);
  return facts && facts->mayHold;
}

std::optional<uint8_t> KnownByteOf(int32_t car, int32_t position) {
  const CarPositionFacts* facts = CarRecordTable::Get().Find(car, position);
  if (!facts || !facts->known) return std::nullopt;
  return facts->knownByte;
}

const SlotName* KnownNameOf(uint32_t hash) { return CarRecordTable::Get().KnownNameOf(hash); }

// Scans cars 1 to 31 in turn, so when two cars share a type hash the lower number is returned.
std::optional<int32_t> CarOfType(uint32_t carType) {
  for (int32_t car = 1; car <= kCarCount; ++car) {
    const SlotName* type = NameOf(car, kCarTypeSlot);
    if (type && type->hash == carType) return car;
  }
  return std::nullopt;
}

std::vector<SlotReading> ReadCarRecord(std::span<const uint8_t> profile) {
  const std::span<const CarRecordSlot> slots = CarRecordSlots();
  // Needs every byte up to the last slot's fourth one; a shorter profile gives no readings at all
  // rather than a partial list.
  if (profile.size() < static_cast<size_t>(slots.back().firstPosition - 1 + kSlotSize)) return {};
  std::vector<SlotReading> readings;
  readings.reserve(slots.size());
  for (const CarRecordSlot& slot : slots) {
    const uint32_t held = HeldAt(profile, slot.firstPosition);
    readings.push_back({&slot, held, CarRecordTable::Get().KnownNameOf(held)});
  }
  return readings;
}

std::optional<uint32_t> CarTypeOf(std::span<const uint8_t> profile) {
  if (profile.size() < static_cast<size_t>(kCarTypePosition - 1 + kSlotSize)) return std::nullopt;
  return HeldAt(profile, kCarTypePosition);
}

// Every flag starts at 1, so each slot takes the names until TakeFromProfile clears it.
SlotSources::SlotSources() : names_(static_cast<size_t>(kCarCount + 1) * CarRecordSlots().size(), 1) {}

bool SlotSources::TakesNames(int32_t car, int32_t slot) const {
  if (car < 1 || car > kCarCount || slot < 0 || static_cast<size_t>(slot) >= CarRecordSlots().size()) return false;
  // Also false where the names give the slot nothing, whatever its flag says.
  return names_[static_cast<size_t>(car) * CarRecordSlots().size() + static_cast<size_t>(slot)] != 0 &&
         CarRecordTable::Get().NameOf(car, slot) != nullptr;
}

void SlotSources::TakeFromProfile(int32_t car, int32_t slot) {
  // Out-of-range cars and slots are ignored.
  if (car < 1 || car > kCarCount || slot < 0 || static_cast<size_t>(slot) >= CarRecordSlots().size()) return;
  names_[static_cast<size_t>(car) * CarRecordSlots().size() + static_cast<size_t>(slot)] = 0;
}

std::optional<DerivedByte> NamesByte(int32_t car, int32_t position, const SlotSources* sources) {
  const std::optional<int32_t> slot = CarRecordTable::Get().SlotAt(position);
  // A position outside every slot, or null `sources`, falls through to DerivedByteAt unchanged.
  if (slot && sources && !sources->TakesNames(car, *slot)) return std::nullopt;
  return DerivedByteAt(car, position);
}

PairOrigin OriginOf(const CarPatchEntry& pair, const OriginRules& rules) {
  const CarRecordTable& table = CarRecordTable::Get();
  // Starts as `rest` with no name; the checks below may only upgrade it.
  PairOrigin origin{rules.rest, table.SlotAt(pair.Position), nullptr};
  const CarPositionFacts* facts = table.Find(pair.Car, pair.Position);
  if (!facts) {
    // A position no car list may hold is never the game's known byte; the names may still give it.
    const std::optional<DerivedByte> derived = NamesByte(pair.Car, pair.Position, rules.sources);
    if (derived && derived->value == pair.Value) {
      origin.name = derived->from;
      origin.origin = ByteOrigin::Derived;
    }
    return origin;
  }
  // True when the position lies in no slot or no sources were given.
  const bool takesNames = !origin.slot || !rules.sources || rules.sources->TakesNames(pair.Car, *origin.slot);
  if (facts->name && takesNames && facts->namesByte == pair.Value) origin.name = facts->name;
  // A matching known byte wins over a matching names' byte; the name is still recorded, so both
  // can show.
  if (facts->known && facts->knownByte == pair.Value)
    origin.origin = ByteOrigin::Sample;
  else if (origin.name)
    origin.origin = ByteOrigin::Derived;
  return origin;
}

const char* ConfidenceText(NameConfidence confidence) {
  switch (confidence) {
    case NameConfidence::Confirmed: return "confirmed";
    case NameConfidence::Pattern: return "pattern";
    case NameConfidence::Guess: return "guess";
    // Unknown, and any value outside the enumerators, falls to the text after the switch.
    case NameConfidence::Unknown: break;
  }
  return "unknown";
}

void AppendOriginText(std::string& text, const PairOrigin& origin) {
  const size_t start = text.size();
  if (origin.slot) text += CarRecordSlots()[static_cast<size_t>(*origin.slot)].slot;
  if (origin.name) {
    text += " = hash(\"";
    text += origin.name->name;
    text += "\")";
  }
  // A separator is added only when a slot or name came before: Derived takes ", ", as in
  // FRONT_BUMPER = hash("…"), pattern, and the others take ": ". With neither, the origin's text
  // stands alone.
  if (text.size() > start) text += origin.origin == ByteOrigin::Derived ? ", " : ": ";
  switch (origin.origin) {
    case ByteOrigin::Sample: text += "the game's own bytes (known)"; return;
    // This dereferences origin.name, which OriginOf sets whenever it chooses Derived.
    case ByteOrigin::Derived: text += ConfidenceText(origin.name->confidence); return;
    case ByteOrigin::Learned: text += "from the learned profile"; return;
    case ByteOrigin::StandIn: break;
  }
  text += "stand-in";
}

// Builds into an empty string; a caller with a long text should use AppendOriginText to avoid a
// copy.
std::string OriginText(const PairOrigin& origin) {
  std::string text;
  AppendOriginText(text, origin);
  return text;
}

}  // namespace startgrid
