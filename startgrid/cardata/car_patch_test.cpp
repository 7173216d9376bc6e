#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "assets/data/embedded_data.h"
#include "cardata/car_patch.h"
#include "cardata/profile_data.h"
#include "core/profile_layout.h"

namespace startgrid {
namespace {

// The table's positions, known bytes and repeated bytes are held to the rules they come from by
// CheckProfileData (profile_data_test.cpp); here: what the table must show whatever those say.

TEST(CarPatchTable, EveryCarHasItsNumberOfPairsGoingUpFromTheFirstToTheLastPosition) {
  // Pairs of each car's own list, cars 1 to 31.
  const int32_t pairs[] = {200, 200, 26,  196, 200, 198, 200, 197, 199, 202, 200, 200, 196, 197, 197, 199,
                           198, 198, 195, 196, 201, 201, 200, 200, 196, 193, 194, 196, 193, 185, 191};
  size_t listed = 0;
  for (int32_t car = 1; car <= 31; ++car) {
    const std::span<const CarPatchEntry> list = CarPatchOf(car);
    ASSERT_FALSE(list.empty()) << "car " << car;
    for (size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1].Position, list[i].Position) << "car " << car;
    EXPECT_EQ(list.back().Position, 50130) << "car " << car;
    const auto own =
        std::count_if(list.begin(), list.end(), [&](const CarPatchEntry& e) { return InCarList(car, e.Position); });
    EXPECT_EQ(own, pairs[car - 1]) << "car " << car;
    listed += static_cast<size_t>(own);
  }
  EXPECT_EQ(listed, 5944u);
  EXPECT_TRUE(CarPatchOf(0).empty());
  EXPECT_TRUE(CarPatchOf(32).empty());
}

TEST(CarPatchTable, CarsHoldTheirOwnCarRecordAlsoWhereTheirListLeavesItOut) {
  // The lists leave out the car-record positions where a car's byte equals car 3's; on a base profile
  // with car 4 a car needs its own byte there too. Which positions the table adds beyond each list:
  const std::map<int32_t, std::set<int32_t>> beyond = {
      {10, {22919, 22920}},                              // the paint the names guess
      {15, {22919, 22920}},                              // likewise
      {18, {22706}},                                     // the trunk
      {30, {22675, 22775, 22779, 22783, 22787, 22795}},  // rear bumper, brakes, wheels, wing mirror
  };
  for (int32_t car = 1; car <= 31; ++car) {
    std::set<int32_t> added;
    for (const CarPatchEntry& e : CarPatchOf(car)) {
      if (!InCarList(car, e.Position)) added.insert(e.Position);
    }
    if (car == 3) {
      // Its list writes nothing of the car record: every position the names give is added.
      EXPECT_EQ(added.size(), 164u);
      for (int32_t p : added) EXPECT_TRUE(p >= 22661 && p <= kCarRecordLastPosition) << p;
      continue;
    }
    const auto expected = beyond.find(car);
    EXPECT_EQ(added, expected == beyond.end() ? std::set<int32_t>{} : expected->second) << "car " << car;
  }
}

TEST(CarPatchTable, SharedAndRarePositions) {
  std::map<int32_t, std::set<int32_t>> carsAt;  // by the cars' own lists
  for (const CarPatchEntry& e : CarPatchTable()) {
    if (InCarList(e.Car, e.Position)) carsAt[e.Position].insert(e.Car);
  }
  for (int32_t p :
       {44429, 44430, 44439, 50108, 50109, 50112, 50113, 50117, 50120, 50121, 50124, 50126, 50128, 50129, 50130}) {
    EXPECT_EQ(carsAt[p].size(), 31u) << p;
  }
  size_t inEveryList = 0;
  for (const auto& [position, cars] : carsAt) inEveryList += cars.size() == 31;
  EXPECT_EQ(inEveryList, 15u);
  for (int32_t p : {44427, 44437, 44438}) EXPECT_EQ(carsAt[p], (std::set<int32_t>{10})) << p;
  EXPECT_EQ(carsAt[50114], (std::set<int32_t>{3, 21, 22, 24, 25, 26}));
  for (const auto& [position, cars] : carsAt) {
    EXPECT_GE(position, kFirstPatchPosition);
    EXPECT_LE(position, kLastPatchPosition);
  }
}

TEST(CarPatchTable, BaseProfileCarriesCarFourInTheCarRecordOnly) {
  const std::span<const uint8_t> base = BaseProfileResource();
  ASSERT_EQ(base.size(), static_cast<size_t>(kBaseResourceSize));
  int inRecord = 0, ownBytes = 0;
  for (const CarPatchEntry& e : CarPatchOf(4)) {
    ASSERT_TRUE(InCarList(4, e.Position)) << e.Position;  // the base's car needs nothing beyond its list
    const uint8_t held = base[static_cast<size_t>(e.Position) - 1];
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
  // The other cars differ from the base at nearly every position they hold: cars 1 and 2 share the
  // base's 0, 0, 0 at 49876, and a byte of a hash may equal the Focus's by chance.
  for (int32_t car = 1; car <= 31; ++car) {
    if (car == 4) continue;
    size_t differing = 0;
    const std::span<const CarPatchEntry> list = CarPatchOf(car);
    for (const CarPatchEntry& e : list) differing += base[static_cast<size_t>(e.Position) - 1] != e.Value;
    EXPECT_GE(differing + 4, list.size()) << "car " << car;
  }
}

TEST(LoadCarPatch, ReplacesBothListsForValidCarsOnly) {
  MOD_Main state;
  LoadCarPatch(state, 0);
  LoadCarPatch(state, 32);
  EXPECT_TRUE(state.PatchPositions.empty());
  EXPECT_TRUE(state.PatchValues.empty());

  LoadCarPatch(state, 10);
  EXPECT_EQ(state.PatchPositions.size(), 204u);  // its 202 and the 2 paint bytes its list leaves out
  EXPECT_EQ(state.PatchValues.size(), 204u);
  LoadCarPatch(state, 3);                        // shorter list: replaced, never extended
  ASSERT_EQ(state.PatchPositions.size(), 190u);  // its 26 pairs and the 164 car-record bytes of its names
  ASSERT_EQ(state.PatchValues.size(), 190u);
  EXPECT_EQ(state.PatchPositions.front(), 22661);
  EXPECT_EQ(state.PatchPositions[164], 44429);
  EXPECT_EQ(state.PatchValues[164], 240);
  EXPECT_EQ(state.PatchPositions.back(), 50130);

  const std::vector<int32_t> positions = state.PatchPositions;
  LoadCarPatch(state, 0);
  LoadCarPatch(state, -5);
  LoadCarPatch(state, 32);
  EXPECT_EQ(state.PatchPositions, positions);
  EXPECT_EQ(state.PatchValues.size(), 190u);

  LoadCarPatch(state, 4);
  EXPECT_EQ(state.PatchPositions.size(), 196u);
  LoadCarPatch(state, 30);
  EXPECT_EQ(state.PatchPositions.size(), 191u);  // its 185 and 6 car-record bytes its list leaves out
  EXPECT_EQ(state.PatchValues.size(), 191u);
}

}  // namespace
}  // namespace startgrid
