/*
 * Decides, for each position and byte of a car table, whether the byte is the game's known byte,
 * the byte a name's hash gives, or neither, and writes the comment text a car table shows for it.
 * SlotSources keeps one flag per car and car-record slot saying whether that slot takes the names'
 * bytes; NamesByte and OriginOf consult it, along with CarRecordTable's slot and facts for each
 * position. A pair matching neither byte keeps the caller's `rest` origin.
 */
#include "cardata/byte_origins.h"

#include "cardata/car_catalogue.h"
#include "cardata/car_record_table.h"

namespace startgrid {

// One row per car number including an unused row 0, so car n's flags start at n times the slot
// count; every flag starts true.
SlotSources::SlotSources() : names_(static_cast<size_t>(kCarCount + 1) * CarRecordSlots().size(), true) {}

bool SlotSources::TakesNames(int32_t car, int32_t slot) const {
  if (car < 1 || car > kCarCount || slot < 0 || static_cast<size_t>(slot) >= CarRecordSlots().size()) return false;
  // A slot takes names only while its flag is set and the table has a name for that car and slot.
  return names_[static_cast<size_t>(car) * CarRecordSlots().size() + static_cast<size_t>(slot)] &&
         CarRecordTable::Get().NameOf(car, slot) != nullptr;
}

void SlotSources::TakeFromProfile(int32_t car, int32_t slot) {
  // Car numbers or slots out of range are ignored.
  if (car < 1 || car > kCarCount || slot < 0 || static_cast<size_t>(slot) >= CarRecordSlots().size()) return;
  names_[static_cast<size_t>(car) * CarRecordSlots().size() + static_cast<size_t>(slot)] = false;
}

std::optional<DerivedByte> NamesByte(int32_t car, int32_t position, const SlotSources* sources) {
  const std::optional<int32_t> slot = CarRecordTable::Get().SlotAt(position);
  // A position outside every slot is never held back by `sources`.
  if (slot && sources && !sources->TakesNames(car, *slot)) return std::nullopt;
  return DerivedByteAt(car, position);
}

PairOrigin OriginOf(const CarPatchEntry& pair, const OriginRules& rules) {
  const CarRecordTable& table = CarRecordTable::Get();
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
  // With no slot or no sources, the names apply.
  const bool takesNames = !origin.slot || !rules.sources || rules.sources->TakesNames(pair.Car, *origin.slot);
  if (facts->name && takesNames && facts->namesByte == pair.Value) origin.name = facts->name;
  // A match with the known byte wins even when the name's byte matches too: the origin is Sample
  // and the name is still kept for the text.
  if (facts->known && facts->knownByte == pair.Value)
    origin.origin = ByteOrigin::Sample;
  else if (origin.name)
    origin.origin = ByteOrigin::Derived;
  return origin;
}

void AppendOriginText(std::string& text, const PairOrigin& origin) {
  const size_t start = text.size();
  if (origin.slot) text += CarRecordSlots()[static_cast<size_t>(*origin.slot)].slot;
  if (origin.name) {
    text += " = hash(\"";
    text += origin.name->name;
    text += "\")";
  }
  if (text.size() > start) text += origin.origin == ByteOrigin::Derived ? ", " : ": ";
  switch (origin.origin) {
    case ByteOrigin::Sample: text += "the game's own bytes (known)"; return;
    // OriginOf sets Derived only together with a name, so `name` is not null here.
    case ByteOrigin::Derived: text += ConfidenceText(origin.name->confidence); return;
    case ByteOrigin::Learned: text += "from the learned profile"; return;
    case ByteOrigin::StandIn: break;
  }
  text += "stand-in";
}

std::string OriginText(const PairOrigin& origin) {
  std::string text;
  AppendOriginText(text, origin);
  return text;
}

}  // namespace startgrid
