/*
 * Checks the built-in car patch table against a shape written out here. kRuns lists 20 runs of
 * positions, Positions expands them, and Shapes gives each car from 1 to 31 its list length and
 * the positions it leaves out. Each car's real list must equal the full set minus its omitted
 * positions, in ascending order. Further tests check which positions are shared, fixed values,
 * record bytes that must repeat, and how the base profile relates to car 4. The last test shows
 * that LoadCarPatch replaces a state's two lists and ignores car ids outside 1 to 31.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "assets/data/embedded_data.h"
#include "profile/car_patch.h"
#include "profile/profile_layout.h"

namespace startgrid {
namespace {

// The positions any car list may hold, as runs of consecutive positions.
const std::vector<std::pair<int32_t, int32_t>> kRuns = {
    {22641, 22643}, {22661, 22676}, {22685, 22692}, {22697, 22756}, {22765, 22788}, {22793, 22796}, {22801, 22804},
    {22873, 22920}, {23341, 23344}, {44421, 44422}, {44425, 44427}, {44429, 44431}, {44437, 44441}, {49876, 49878},
    {50108, 50110}, {50112, 50114}, {50116, 50118}, {50120, 50122}, {50124, 50126}, {50128, 50130}};

// Expands the runs with indices from firstRun up to but not including endRun, both ends of each
// run included; run {22641, 22643} gives 22641, 22642 and 22643.
std::vector<int32_t> Positions(size_t firstRun, size_t endRun) {
  std::vector<int32_t> result;
  for (size_t r = firstRun; r < endRun; ++r) {
    for (int32_t p = kRuns[r].first; p <= kRuns[r].second; ++p) result.push_back(p);
  }
  return result;
}

// `pairs` must equal 205 minus the size of `omitted`, which the first test asserts before it
// compares anything, so both fields must be edited together: car 1 omits 5 positions, so 200.
struct CarShape {
  int32_t pairs;
  std::vector<int32_t> omitted;
};

std::map<int32_t, CarShape> Shapes() {
  // Car 3 leaves out all of the first nine runs (22641 through 23344, 171 positions) and eight
  // more, so only 26 of the 205 remain.
  std::vector<int32_t> car3 = Positions(0, 9);
  for (int32_t p : {44421, 44422, 44425, 44426, 44427, 44437, 44438, 50110}) car3.push_back(p);
  return {
      {1, {200, {44426, 44427, 44437, 44438, 50114}}},
      {2, {200, {44426, 44427, 44437, 44438, 50114}}},
      {3, {26, car3}},
      {4, {196, {22917, 44421, 44422, 44425, 44426, 44427, 44437, 44438, 50114}}},
      {5, {200, {44426, 44427, 44437, 44438, 50114}}},
      {6, {198, {44422, 44426, 44427, 44431, 44437, 44438, 50114}}},
      {7, {200, {44426, 44427, 44437, 44438, 50114}}},
      {8, {197, {44421, 44422, 44425, 44426, 44427, 44437, 44438, 50114}}},
      {9, {199, {22917, 44426, 44427, 44437, 44438, 50114}}},
      {10, {202, {22919, 22920, 50114}}},
      {11, {200, {44426, 44427, 44437, 44438, 50114}}},
      {12, {200, {44426, 44427, 44437, 44438, 50114}}},
      {13, {196, {22917, 22918, 22919, 22920, 44426, 44427, 44437, 44438, 50114}}},
      {14, {197, {22917, 44421, 44426, 44427, 44437, 44438, 50110, 50114}}},
      {15, {197, {22919, 22920, 44426, 44427, 44431, 44437, 44438, 50114}}},
      {16, {199, {44426, 44427, 44437, 44438, 50114, 50116}}},
      {17, {198, {44426, 44427, 44437, 44438, 50110, 50114, 50125}}},
      {18, {198, {22706, 44426, 44427, 44437, 44438, 50110, 50114}}},
      {19, {195, {22918, 22919, 22920, 44426, 44427, 44431, 44437, 44438, 44440, 50114}}},
      {20, {196, {22918, 22919, 22920, 44425, 44426, 44427, 44437, 44438, 50114}}},
      {21, {201, {44427, 44431, 44437, 44438}}},
      {22, {201, {44427, 44431, 44437, 44438}}},
      {23, {200, {44427, 44431, 44437, 44438, 50114}}},
      {24, {200, {44426, 44427, 44431, 44437, 44438}}},
      {25, {196, {22918, 22919, 22920, 44425, 44426, 44427, 44431, 44437, 44438}}},
      {26, {193, {22917, 44421, 44422, 44425, 44426, 44427, 44431, 44437, 44438, 49876, 49877, 49878}}},
      {27, {194, {44425, 44426, 44427, 44431, 44437, 44438, 44441, 49876, 49877, 49878, 50114}}},
      {28, {196, {44426, 44427, 44437, 44438, 44441, 49876, 49877, 49878, 50114}}},
      {29, {193, {22642, 22917, 44426, 44427, 44431, 44437, 44438, 44441, 49876, 49877, 49878, 50114}}},
      {30, {185, {22675, 22775, 22779, 22783, 22787, 22795, 44421, 44422, 44425, 44426,
                  44427, 44437, 44438, 44441, 49876, 49877, 49878, 50114, 50118, 50122}}},
      {31, {191, {44421, 44422, 44425, 44426, 44427, 44437, 44438, 44441, 49876, 49877, 49878, 50114, 50118, 50122}}},
  };
}

std::map<int32_t, uint8_t> ValuesOf(int32_t car) {
  std::map<int32_t, uint8_t> values;
  for (const CarPatchEntry& e : CarPatchOf(car)) values[e.Position] = e.Value;
  return values;
}

TEST(CarPatchTable, EveryListIsTheSetWithItsOwnPositionsLeftOutInAscendingOrder) {
  const std::vector<int32_t> all = Positions(0, kRuns.size());
  // Guards kRuns itself: an edit that changes the run lengths stops the test here, before any
  // per-car comparison.
  ASSERT_EQ(all.size(), 205u);
  size_t total = 0;
  for (const auto& [car, shape] : Shapes()) {
    std::vector<int32_t> expected;
    std::copy_if(all.begin(), all.end(), std::back_inserter(expected), [&](int32_t p) {
      return std::find(shape.omitted.begin(), shape.omitted.end(), p) == shape.omitted.end();
    });
    // Checks that the shape is consistent with itself, so a wrong count in Shapes is reported
    // separately from a wrong table.
    ASSERT_EQ(expected.size(), static_cast<size_t>(shape.pairs)) << "car " << car;
    std::vector<int32_t> actual;
    for (const CarPatchEntry& e : CarPatchOf(car)) actual.push_back(e.Position);
    EXPECT_EQ(actual, expected) << "car " << car;
    EXPECT_EQ(actual.back(), 50130) << "car " << car;
    // Car 3 is excused from starting at 22641 because it omits the whole first run.
    if (car != 3) {
      EXPECT_EQ(actual.front(), 22641) << "car " << car;
    }
    total += actual.size();
  }
  // The 31 lists together must fill the whole table, so it holds no entries for car ids outside 1
  // to 31.
  EXPECT_EQ(total, 5944u);
  EXPECT_EQ(CarPatchTable().size(), 5944u);
  // Ids 0 and 32 lie just outside the range and give empty spans.
  EXPECT_TRUE(CarPatchOf(0).empty());
  EXPECT_TRUE(CarPatchOf(32).empty());
}

TEST(CarPatchTable, SharedAndRarePositions) {
  std::map<int32_t, std::set<int32_t>> carsAt;
  // Maps each position to the set of cars whose lists hold it.
  for (const CarPatchEntry& e : CarPatchTable()) carsAt[e.Position].insert(e.Car);
  for (int32_t p :
       {44429, 44430, 44439, 50108, 50109, 50112, 50113, 50117, 50120, 50121, 50124, 50126, 50128, 50129, 50130}) {
    EXPECT_EQ(carsAt[p].size(), 31u) << p;
  }
  size_t inEveryList = 0;
  // A bool adds 0 or 1; the count must be 15, which proves that the list checked just above names
  // every position shared by all 31 cars.
  for (const auto& [position, cars] : carsAt) inEveryList += cars.size() == 31;
  EXPECT_EQ(inEveryList, 15u);
  // Every car except 10 omits these three positions.
  for (int32_t p : {44427, 44437, 44438}) EXPECT_EQ(carsAt[p], (std::set<int32_t>{10})) << p;
  // These are exactly the cars whose omitted sets in Shapes lack 50114.
  EXPECT_EQ(carsAt[50114], (std::set<int32_t>{3, 21, 22, 24, 25, 26}));
  for (const auto& [position, cars] : carsAt) {
    EXPECT_GE(position, kFirstPatchPosition);
    EXPECT_LE(position, kLastPatchPosition);
  }
}

TEST(CarPatchTable, HoldsTheKnownValues) {
  // Car 3's whole 26-pair list, pinned value by value.
  const std::map<int32_t, uint8_t> car3 = {
      {44429, 240}, {44430, 78},  {44431, 146}, {44439, 167}, {44440, 125}, {44441, 213}, {49876, 15},
      {49877, 90},  {49878, 120}, {50108, 161}, {50109, 107}, {50112, 246}, {50113, 123}, {50114, 67},
      {50116, 168}, {50117, 229}, {50118, 131}, {50120, 39},  {50121, 7},   {50122, 124}, {50124, 167},
      {50125, 214}, {50126, 16},  {50128, 254}, {50129, 35},  {50130, 233}};
  EXPECT_EQ(ValuesOf(3), car3);

  const std::vector<std::pair<int32_t, uint8_t>> car1First = {{22641, 203}, {22642, 147}, {22643, 52}, {22661, 10},
                                                              {22662, 7},   {22663, 16},  {22664, 75}, {22665, 164},
                                                              {22666, 101}, {22667, 92},  {22668, 39}, {22669, 67}};
  const std::span<const CarPatchEntry> car1 = CarPatchOf(1);
  ASSERT_GE(car1.size(), 12u);
  // Compares car 1's first twelve pairs by index, so both order and value are checked.
  for (size_t i = 0; i < car1First.size(); ++i) {
    EXPECT_EQ(car1[i].Position, car1First[i].first);
    EXPECT_EQ(car1[i].Value, car1First[i].second) << car1[i].Position;
  }

  for (int32_t car = 1; car <= 31; ++car) {
    const std::map<int32_t, uint8_t> v = ValuesOf(car);
    std::vector<int> expected;
    // The triple at 49876 to 49878 is shared by car groups: 1–2, 3–10, 11–21 and 22–25; cars 26–31
    // omit all three, so `expected` stays empty for them.
    if (car <= 2)
      expected = {0, 0, 0};
    else if (car <= 10)
      expected = {15, 90, 120};
    else if (car <= 21)
      expected = {183, 153, 114};
    else if (car <= 25)
      expected = {183, 212, 111};
    std::vector<int> actual;
    for (int32_t p : {49876, 49877, 49878}) {
      // The contains test makes an omitted position shorten `actual` instead of letting at()
      // throw.
      if (v.contains(p)) actual.push_back(v.at(p));
    }
    EXPECT_EQ(actual, expected) << "car " << car;
  }
}

TEST(CarPatchTable, RepeatedBytesOfTheCarRecordAgree) {
  // Pairs of (copy, source): 22704 must equal 22688, and 22777–22780 and 22785–22788 must each
  // equal the byte four positions earlier.
  std::vector<std::pair<int32_t, int32_t>> equal = {{22704, 22688}};
  for (int32_t p = 22777; p <= 22780; ++p) equal.push_back({p, p - 4});
  for (int32_t p = 22785; p <= 22788; ++p) equal.push_back({p, p - 4});
  for (int32_t car = 1; car <= 31; ++car) {
    const std::map<int32_t, uint8_t> v = ValuesOf(car);
    for (const auto& [copy, source] : equal) {
      // Pairs are compared only where a car lists both; car 30 omits 22775 and 22779, so that pair
      // is skipped for it.
      if (v.contains(copy) && v.contains(source)) {
        EXPECT_EQ(v.at(copy), v.at(source)) << car << ": " << copy;
      }
    }
  }
}

TEST(CarPatchTable, BaseProfileCarriesCarFourInTheCarRecordOnly) {
  const std::span<const uint8_t> base = BaseProfileResource();
  ASSERT_EQ(base.size(), static_cast<size_t>(kBaseResourceSize));
  int inRecord = 0, ownBytes = 0;
  for (const CarPatchEntry& e : CarPatchOf(4)) {
    // Positions count from 1, so the byte is at index Position - 1.
    const uint8_t held = base[static_cast<size_t>(e.Position) - 1];
    // Car 4's 196 pairs split into 170 record positions, which the base profile holds unchanged,
    // and 26 later ones at 44429 or beyond, which the base profile holds differently.
    if (e.Position <= kCarRecordLastPosition) {
      EXPECT_EQ(held, e.Value) << e.Position;
      ++inRecord;
    } else {
      EXPECT_GE(e.Position, 44429);
      EXPECT_NE(held, e.Value) << e.Position;
      ++ownBytes;
    }
  }
  EXPECT_EQ(inRecord, 170);
  EXPECT_EQ(ownBytes, 26);
  // The other cars differ from the base at nearly every position they hold.
  for (int32_t car = 1; car <= 31; ++car) {
    if (car == 4) continue;
    size_t differing = 0;
    const std::span<const CarPatchEntry> list = CarPatchOf(car);
    for (const CarPatchEntry& e : list) differing += base[static_cast<size_t>(e.Position) - 1] != e.Value;
    // Up to three positions per car may coincide with the base profile by chance.
    EXPECT_GE(differing + 3, list.size()) << "car " << car;
  }
}

TEST(LoadCarPatch, ReplacesBothListsForValidCarsOnly) {
  MOD_Main state;
  // Ids outside the range leave an empty state empty.
  LoadCarPatch(state, 0);
  LoadCarPatch(state, 32);
  EXPECT_TRUE(state.PatchPositions.empty());
  EXPECT_TRUE(state.PatchValues.empty());

  LoadCarPatch(state, 10);
  EXPECT_EQ(state.PatchPositions.size(), 202u);
  EXPECT_EQ(state.PatchValues.size(), 202u);
  LoadCarPatch(state, 3);  // shorter list: replaced, never extended
  ASSERT_EQ(state.PatchPositions.size(), 26u);
  ASSERT_EQ(state.PatchValues.size(), 26u);
  EXPECT_EQ(state.PatchPositions.front(), 44429);
  EXPECT_EQ(state.PatchValues.front(), 240);
  EXPECT_EQ(state.PatchPositions.back(), 50130);

  // A later call with an id of 0, -5 or 32 must leave car 3's lists as they are.
  const std::vector<int32_t> positions = state.PatchPositions;
  LoadCarPatch(state, 0);
  LoadCarPatch(state, -5);
  LoadCarPatch(state, 32);
  EXPECT_EQ(state.PatchPositions, positions);
  EXPECT_EQ(state.PatchValues.size(), 26u);

  // Loading car 4 and then car 30 replaces the lists again with 196 and then 185 pairs, the counts
  // in Shapes.
  LoadCarPatch(state, 4);
  EXPECT_EQ(state.PatchPositions.size(), 196u);
  LoadCarPatch(state, 30);
  EXPECT_EQ(state.PatchPositions.size(), 185u);
  EXPECT_EQ(state.PatchValues.size(), 185u);
}

}  // namespace
}  // namespace startgrid
