/*
 * Serves the car patch table compiled in from a data file and finds each car's pairs in it as the
 * first run of consecutive entries with that car's number. CarListsOf splits a whole table into
 * those runs in one pass, and the built-in table's split is made once and reused. LoadCarPatch
 * copies one car's pairs into MOD_Main's PatchPositions and PatchValues, as two index-aligned
 * vectors.
 */
#include "cardata/car_patch.h"

#include <algorithm>
#include <vector>

#include "cardata/car_catalogue.h"

namespace startgrid {
namespace {

// The table lives in one data file; see the note at its top.
constexpr CarPatchEntry kCarPatchTable[] = {
#include "assets/data/car_patches.inc"
};

}  // namespace

std::span<const CarPatchEntry> CarPatchTable() { return kCarPatchTable; }

std::span<const CarPatchEntry> CarPatchOf(std::span<const CarPatchEntry> table, int32_t car) {
  if (car < 1 || car > kCarCount) return {};
  // Only the first run of the car's pairs counts; a car with no pairs gives first and last both at
  // the end, an empty span.
  const auto first = std::find_if(table.begin(), table.end(), [car](const CarPatchEntry& e) { return e.Car == car; });
  const auto last = std::find_if(first, table.end(), [car](const CarPatchEntry& e) { return e.Car != car; });
  return {first, last};
}

std::span<const CarPatchEntry> CarPatchOf(int32_t car) {
  // Made on the first call and kept; it gives the same first run as the linear search above.
  static const CarLists builtIn = CarListsOf(CarPatchTable());
  return car < 1 || car > kCarCount ? std::span<const CarPatchEntry>() : builtIn[static_cast<size_t>(car)];
}

CarLists CarListsOf(std::span<const CarPatchEntry> table) {
  CarLists lists;
  size_t start = 0;
  // Running i up to the table's size closes the last run. Example: cars 1,1,2,1 give runs [0,2)
  // for car 1, [2,3) for car 2, and [3,4), which is dropped because car 1 already has its list. An
  // empty table skips the loop.
  for (size_t i = 1; i <= table.size(); ++i) {
    if (i < table.size() && table[i].Car == table[start].Car) continue;
    // A car's first run of pairs is its list, as CarPatchOf finds it.
    const int32_t car = table[start].Car;
    if (car >= 1 && car <= kCarCount && lists[static_cast<size_t>(car)].empty())
      lists[static_cast<size_t>(car)] = table.subspan(start, i - start);
    start = i;
  }
  return lists;
}

void LoadCarPatch(MOD_Main& state, int32_t car, std::span<const CarPatchEntry> table) {
  // An out-of-range car leaves the state as it was; a car with no pairs empties both vectors.
  if (car < 1 || car > kCarCount) return;
  const std::span<const CarPatchEntry> entries = CarPatchOf(table, car);
  std::vector<int32_t> positions;
  std::vector<uint8_t> values;
  positions.reserve(entries.size());
  values.reserve(entries.size());
  for (const CarPatchEntry& entry : entries) {
    positions.push_back(entry.Position);
    values.push_back(entry.Value);
  }
  state.PatchPositions = std::move(positions);
  state.PatchValues = std::move(values);
}

void LoadCarPatch(MOD_Main& state, int32_t car) { LoadCarPatch(state, car, CarPatchTable()); }

}  // namespace startgrid
