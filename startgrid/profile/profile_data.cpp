/*
 * Validates ProfileData before it is used, returning the first problem as a message and
 * std::nullopt when every check passes. The base profile comes first: its size, its "20CM" start,
 * four header fields, consecutive block identifiers, and zeros at every position an unlock pack
 * writes. Next, each car's list must hold exactly the positions that a fixed table of runs, minus
 * that car's left-out positions, gives. Its bytes must also agree wherever the car record repeats
 * a byte or the game's byte is known. Finally, the table must keep each car's pairs together, and
 * the base profile's car record must match car 4.
 */
#include "profile/profile_data.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

#include "core/byte_io.h"
#include "profile/car_catalogue.h"
#include "profile/profile_layout.h"

namespace startgrid {
namespace {

// The positions any car list may hold: twenty runs of consecutive positions.
constexpr std::array<std::pair<int32_t, int32_t>, 20> kCarRuns = {{
    {22641, 22643}, {22661, 22676}, {22685, 22692}, {22697, 22756}, {22765, 22788}, {22793, 22796}, {22801, 22804},
    {22873, 22920}, {23341, 23344}, {44421, 44422}, {44425, 44427}, {44429, 44431}, {44437, 44441}, {49876, 49878},
    {50108, 50110}, {50112, 50114}, {50116, 50118}, {50120, 50122}, {50124, 50126}, {50128, 50130},
}};
// Car 3's positions start at index 9, the tenth run, so runs 1 to 9 add nothing to its list.
constexpr size_t kCarRecordRuns = 9;  // runs 1 to 9 lie in block 1's car record

// Per car, the positions of the runs that its list leaves out (car 3 also leaves out all of the car
// record's runs).
const std::vector<int32_t>& LeftOut(int32_t car) {
  // at() throws std::out_of_range for a car missing from the map; the callers pass only cars 1 to
  // kCarCount.
  static const std::map<int32_t, std::vector<int32_t>> kLeftOut = {
      {1, {44426, 44427, 44437, 44438, 50114}},
      {2, {44426, 44427, 44437, 44438, 50114}},
      {3, {44421, 44422, 44425, 44426, 44427, 44437, 44438, 50110}},
      {4, {22917, 44421, 44422, 44425, 44426, 44427, 44437, 44438, 50114}},
      {5, {44426, 44427, 44437, 44438, 50114}},
      {6, {44422, 44426, 44427, 44431, 44437, 44438, 50114}},
      {7, {44426, 44427, 44437, 44438, 50114}},
      {8, {44421, 44422, 44425, 44426, 44427, 44437, 44438, 50114}},
      {9, {22917, 44426, 44427, 44437, 44438, 50114}},
      {10, {22919, 22920, 50114}},
      {11, {44426, 44427, 44437, 44438, 50114}},
      {12, {44426, 44427, 44437, 44438, 50114}},
      {13, {22917, 22918, 22919, 22920, 44426, 44427, 44437, 44438, 50114}},
      {14, {22917, 44421, 44426, 44427, 44437, 44438, 50110, 50114}},
      {15, {22919, 22920, 44426, 44427, 44431, 44437, 44438, 50114}},
      {16, {44426, 44427, 44437, 44438, 50114, 50116}},
      {17, {44426, 44427, 44437, 44438, 50110, 50114, 50125}},
      {18, {22706, 44426, 44427, 44437, 44438, 50110, 50114}},
      {19, {22918, 22919, 22920, 44426, 44427, 44431, 44437, 44438, 44440, 50114}},
      {20, {22918, 22919, 22920, 44425, 44426, 44427, 44437, 44438, 50114}},
      {21, {44427, 44431, 44437, 44438}},
      {22, {44427, 44431, 44437, 44438}},
      {23, {44427, 44431, 44437, 44438, 50114}},
      {24, {44426, 44427, 44431, 44437, 44438}},
      {25, {22918, 22919, 22920, 44425, 44426, 44427, 44431, 44437, 44438}},
      {26, {22917, 44421, 44422, 44425, 44426, 44427, 44431, 44437, 44438, 49876, 49877, 49878}},
      {27, {44425, 44426, 44427, 44431, 44437, 44438, 44441, 49876, 49877, 49878, 50114}},
      {28, {44426, 44427, 44437, 44438, 44441, 49876, 49877, 49878, 50114}},
      {29, {22642, 22917, 44426, 44427, 44431, 44437, 44438, 44441, 49876, 49877, 49878, 50114}},
      {30, {22675, 22775, 22779, 22783, 22787, 22795, 44421, 44422, 44425, 44426,
            44427, 44437, 44438, 44441, 49876, 49877, 49878, 50114, 50118, 50122}},
      {31, {44421, 44422, 44425, 44426, 44427, 44437, 44438, 44441, 49876, 49877, 49878, 50114, 50118, 50122}},
  };
  return kLeftOut.at(car);
}

// Bounds are inclusive, so {22641, 22643} holds three positions.
bool InCarRuns(int32_t position) {
  for (size_t r = 0; r < kCarRuns.size(); ++r) {
    if (position >= kCarRuns[r].first && position <= kCarRuns[r].second) return true;
  }
  return false;
}

// Every position of the runs, in ascending order, minus the car's left-out ones. The twenty runs
// hold 205 positions, so car 10, which leaves out 22919, 22920 and 50114, expects 202. Car 3
// starts at the tenth run: 34 positions there minus 8 left out gives 26.
std::vector<int32_t> ExpectedPositions(int32_t car) {
  const std::vector<int32_t>& leftOut = LeftOut(car);
  std::vector<int32_t> positions;
  for (size_t r = car == 3 ? kCarRecordRuns : 0; r < kCarRuns.size(); ++r) {
    for (int32_t p = kCarRuns[r].first; p <= kCarRuns[r].second; ++p) {
      if (std::find(leftOut.begin(), leftOut.end(), p) == leftOut.end()) positions.push_back(p);
    }
  }
  return positions;
}

// The game's bytes that are known: car 3's whole list, the first twelve pairs of car 1, and positions
// 49876 to 49878 of cars 1 to 25.
const std::map<int32_t, uint8_t>& KnownCar3() {
  // Its 26 pairs match the 26 positions that car 3's list holds.
  static const std::map<int32_t, uint8_t> kCar3 = {
      {44429, 240}, {44430, 78},  {44431, 146}, {44439, 167}, {44440, 125}, {44441, 213}, {49876, 15},
      {49877, 90},  {49878, 120}, {50108, 161}, {50109, 107}, {50112, 246}, {50113, 123}, {50114, 67},
      {50116, 168}, {50117, 229}, {50118, 131}, {50120, 39},  {50121, 7},   {50122, 124}, {50124, 167},
      {50125, 214}, {50126, 16},  {50128, 254}, {50129, 35},  {50130, 233}};
  return kCar3;
}
// The first run's three positions and the first nine of the second run.
constexpr std::array<std::pair<int32_t, uint8_t>, 12> kCar1First = {{{22641, 203},
                                                                     {22642, 147},
                                                                     {22643, 52},
                                                                     {22661, 10},
                                                                     {22662, 7},
                                                                     {22663, 16},
                                                                     {22664, 75},
                                                                     {22665, 164},
                                                                     {22666, 101},
                                                                     {22667, 92},
                                                                     {22668, 39},
                                                                     {22669, 67}}};

// Cars 26 to 31 get none; their lists leave out 49876 to 49878 anyway. For car 3 the triple agrees
// with KnownCar3's entries at those positions.
std::optional<std::array<uint8_t, 3>> Known49876(int32_t car) {
  if (car <= 2) return std::array<uint8_t, 3>{0, 0, 0};
  if (car <= 10) return std::array<uint8_t, 3>{15, 90, 120};
  if (car <= 21) return std::array<uint8_t, 3>{183, 153, 114};
  if (car <= 25) return std::array<uint8_t, 3>{183, 212, 111};
  return std::nullopt;
}

// Always eight upper-case digits, padded with zeros: 26 gives "0x0000001A".
std::string Hex32(uint32_t value) {
  static const char* digits = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text.push_back(digits[(value >> shift) & 0xF]);
  return text;
}

std::string Car(int32_t car) { return "car " + std::to_string(car) + " (" + CarName(car) + ")"; }

// The size check runs first, so every later read lies within the first kProfileSize bytes. A base
// longer than kProfileSize passes it.
std::optional<std::string> CheckBaseProfile(std::span<const uint8_t> base, std::span<const UnlockPack> packs) {
  if (base.size() < static_cast<size_t>(kProfileSize)) {
    return "The base profile is " + std::to_string(base.size()) + " bytes long; a profile has " +
           std::to_string(kProfileSize) + " bytes.";
  }
  if (std::string(base.begin(), base.begin() + 4) != "20CM") {
    return "The base profile does not begin with \"20CM\" (positions 1 to 4), as every profile does.";
  }
  const struct {
    int32_t position;
    uint32_t value;
    const char* what;
  } header[] = {{kHeaderLengthPosition, static_cast<uint32_t>(kProfileSize), "the file length"},
                {kHeaderEightPosition, 8, "8"},
                {kHeaderRestPosition, kHeaderRestValue, "the number of bytes after the first 36"},
                {kHeaderRestAgainPosition, kHeaderRestValue, "the number of bytes after the first 36"}};
  // Each field is read as a little-endian 32-bit value and compared in the order listed; the first
  // mismatch is reported with its meaning.
  for (const auto& field : header) {
    const uint32_t held = *ReadUInt32LE(base, field.position);
    if (held != field.value) {
      return "The base profile's header holds " + std::to_string(held) + " at position " +
             std::to_string(field.position) + "; it must hold " + std::to_string(field.value) + ", " + field.what + ".";
    }
  }
  // Identifiers count up from kFirstBlockIdentifier: block 3 must begin with kFirstBlockIdentifier
  // + 2.
  for (int32_t block = 1; block <= kBlockCount; ++block) {
    const uint32_t expected = kFirstBlockIdentifier + static_cast<uint32_t>(block - 1);
    const uint32_t held = *ReadUInt32LE(base, BlockPosition(block));
    if (held != expected) {
      return "Block " + std::to_string(block) + " of the base profile (position " +
             std::to_string(BlockPosition(block)) + ") begins with " + Hex32(held) + "; its identifier is " +
             Hex32(expected) + ".";
    }
  }
  // Records are read from index 1, so index 0 is never looked at. The loop stops at the smaller of
  // RecordCount and the last index held. Positions outside 1 to kProfileSize are skipped without a
  // message. Packs are numbered from 1 in the message.
  for (size_t k = 0; k < packs.size(); ++k) {
    const UnlockPack& pack = packs[k];
    for (int32_t i = 1; i <= pack.RecordCount && i < static_cast<int32_t>(pack.Records.size()); ++i) {
      const int32_t position = pack.Records[static_cast<size_t>(i)].Position;
      if (position < 1 || position > kProfileSize) continue;
      const uint8_t held = base[static_cast<size_t>(position) - 1];
      if (held != 0) {
        return "The base profile holds " + std::to_string(held) + " at position " + std::to_string(position) +
               ", which unlock pack " + std::to_string(k + 1) + " writes; every such position holds 0.";
      }
    }
  }
  return std::nullopt;
}

// The first check needs strictly rising positions, so a repeated position fails it as well. After
// that, every position held must be expected and every expected one held, so a list that passes
// equals ExpectedPositions exactly.
std::optional<std::string> CheckCarList(int32_t car, std::span<const CarPatchEntry> list) {
  for (size_t i = 1; i < list.size(); ++i) {
    if (list[i].Position <= list[i - 1].Position) {
      return "The positions of " + Car(car) + " do not go up: " + std::to_string(list[i].Position) + " follows " +
             std::to_string(list[i - 1].Position) + ".";
    }
  }
  const std::vector<int32_t> expected = ExpectedPositions(car);
  const std::string count =
      Car(car) + " has " + std::to_string(list.size()) + " pairs, its list " + std::to_string(expected.size()) + ": ";
  std::set<int32_t> held;
  for (const CarPatchEntry& e : list) held.insert(e.Position);
  for (const CarPatchEntry& e : list) {
    // A position outside all runs gets the general message. One inside the runs but left out for
    // this car gets the car-specific one.
    if (!InCarRuns(e.Position)) {
      return count + "position " + std::to_string(e.Position) +
             " is none that a car list holds (they lie in twenty runs from 22641 to 50130).";
    }
    if (std::find(expected.begin(), expected.end(), e.Position) == expected.end()) {
      return count + "position " + std::to_string(e.Position) + " is one that this car's list leaves out.";
    }
  }
  for (int32_t p : expected) {
    if (!held.contains(p)) return count + "position " + std::to_string(p) + " is missing.";
  }
  return std::nullopt;
}

// Each pair is (copy, source). 22704 repeats 22688, 22777 to 22780 repeat 22773 to 22776, and
// 22785 to 22788 repeat 22781 to 22784. A pair is checked only when the car holds both bytes, so
// car 30, which leaves out 22775, 22779, 22783 and 22787, skips four pairs.
std::optional<std::string> CheckCarValues(int32_t car, const std::map<int32_t, uint8_t>& values) {
  // Bytes of the car record that repeat others.
  std::vector<std::pair<int32_t, int32_t>> repeats = {{22704, 22688}};
  for (int32_t p = 22777; p <= 22780; ++p) repeats.push_back({p, p - 4});
  for (int32_t p = 22785; p <= 22788; ++p) repeats.push_back({p, p - 4});
  for (const auto& [copy, source] : repeats) {
    if (values.contains(copy) && values.contains(source) && values.at(copy) != values.at(source)) {
      return Car(car) + " holds " + std::to_string(values.at(copy)) + " at " + std::to_string(copy) + " but " +
             std::to_string(values.at(source)) + " at " + std::to_string(source) +
             "; the car record repeats that byte, so the two are equal.";
    }
  }
  std::vector<std::pair<int32_t, uint8_t>> known;
  // Car 3's map and car 1's pairs are assigned first; the triple at 49876 is then appended. For
  // car 3 it repeats values its map already holds.
  if (car == 3) known.assign(KnownCar3().begin(), KnownCar3().end());
  if (car == 1) known.assign(kCar1First.begin(), kCar1First.end());
  if (const std::optional<std::array<uint8_t, 3>> triple = Known49876(car)) {
    for (int32_t i = 0; i < 3; ++i) known.push_back({49876 + i, (*triple)[static_cast<size_t>(i)]});
  }
  // A known position that the car's list does not hold is skipped, not reported.
  for (const auto& [position, value] : known) {
    const auto held = values.find(position);
    if (held != values.end() && held->second != value) {
      return Car(car) + " holds " + std::to_string(held->second) + " at " + std::to_string(position) +
             "; the game's byte there is " + std::to_string(value) + ".";
    }
  }
  return std::nullopt;
}

}  // namespace

// Stops at the first failing check. The base profile is checked before the table, because the last
// step indexes into the base profile.
std::optional<std::string> CheckProfileData(const ProfileData& data, std::span<const UnlockPack> packs) {
  if (std::optional<std::string> problem = CheckBaseProfile(data.baseProfile, packs)) return problem;
  // Every entry must name a car from 1 to kCarCount before any list is looked up.
  for (const CarPatchEntry& e : data.carTable) {
    if (e.Car < 1 || e.Car > kCarCount)
      return "The car table names car " + std::to_string(e.Car) + "; cars are 1 to 31.";
  }
  for (int32_t car = 1; car <= kCarCount; ++car) {
    const std::span<const CarPatchEntry> list = CarPatchOf(data.carTable, car);
    if (list.empty()) return "The car table has no list for " + Car(car) + ".";
    if (std::optional<std::string> problem = CheckCarList(car, list)) return problem;
    std::map<int32_t, uint8_t> values;
    // Positions are unique here, because CheckCarList required them to rise.
    for (const CarPatchEntry& e : list) values[e.Position] = e.Value;
    if (std::optional<std::string> problem = CheckCarValues(car, values)) return problem;
  }
  // A table grouped by car holds each car's list in one piece.
  size_t grouped = 0;
  // Every entry names a valid car. If the spans for all cars together cover fewer entries than the
  // table holds, some pairs fall outside their car's span.
  for (int32_t car = 1; car <= kCarCount; ++car) grouped += CarPatchOf(data.carTable, car).size();
  if (grouped != data.carTable.size()) return "The car table does not hold each car's pairs together.";

  // The base profile is a profile with car 4: it holds car 4's bytes in the car record.
  for (const CarPatchEntry& e : CarPatchOf(data.carTable, kBaseProfileCar)) {
    // Only car 4's positions inside the car record are compared with the base profile; the rest of
    // its list is not.
    if (e.Position > kCarRecordLastPosition) continue;
    const uint8_t held = data.baseProfile[static_cast<size_t>(e.Position) - 1];
    if (held != e.Value) {
      return "The base profile holds " + std::to_string(held) + " at " + std::to_string(e.Position) + " where " +
             Car(kBaseProfileCar) + " has " + std::to_string(e.Value) +
             ": the base profile's car is car 4, so its car record holds car 4's bytes.";
    }
  }
  return std::nullopt;
}

}  // namespace startgrid
