#include <gtest/gtest.h>

#include "assets/data/embedded_data.h"
#include "cardata/car_record_table.h"
#include "cardata/game_names.h"
#include "cardata/profile_data.h"
#include "core/profile_layout.h"
#include "profile/profile_writer.h"
#include "profile/windows1252.h"

namespace startgrid {
namespace {

// The pairs of the built-in table's own lists by origin, and how many pairs lie beyond those lists, told
// as OriginOf tells each pair.
CarByteCounts CountOrigins(std::span<const CarPatchEntry> table) {
  CarByteCounts counts;
  for (const CarPatchEntry& pair : table) {
    if (!InCarList(pair.Car, pair.Position)) {
      ++counts.beyondLists;
      continue;
    }
    ++counts.listed;
    const PairOrigin origin = OriginOf(pair);
    switch (origin.origin) {
      case ByteOrigin::Sample: ++counts.samples; break;
      case ByteOrigin::StandIn:
      case ByteOrigin::Learned: ++counts.standIns; break;
      case ByteOrigin::Derived:
        switch (origin.name->confidence) {
          case NameConfidence::Confirmed: ++counts.confirmed; break;
          case NameConfidence::Pattern: ++counts.pattern; break;
          case NameConfidence::Guess:
          case NameConfidence::Unknown: ++counts.guess; break;
        }
        break;
    }
  }
  return counts;
}

TEST(GameNames, AProfileHoldsItsCarsOwnRecordWhereverTheNamesGiveAByte) {
  // Car 3's list writes nothing of the car record, car 18's leaves out a byte of the trunk, car 30's
  // bytes of six parts, car 4 is the base profile's car; car 12 as one more.
  const Windows1252CodePage codePage;
  for (int32_t car : {3, 4, 18, 30, 12}) {
    MOD_Main state;
    state.CarNumber = car;
    state.ProfileName = "abc";
    const std::optional<std::vector<uint8_t>> profile =
        BuildProfile(state, codePage, BuiltInData(BaseProfileResource()));
    ASSERT_TRUE(profile.has_value());
    int derived = 0, leftOut = 0;
    for (int32_t p = kCarRecordFirstPosition; p <= kCarRecordLastPosition; ++p) {
      const std::optional<DerivedByte> own = DerivedByteAt(car, p);
      if (!own) continue;
      ++derived;
      leftOut += !InCarList(car, p);
      EXPECT_EQ((*profile)[static_cast<size_t>(p) - 1], own->value) << "car " << car << " at " << p;
    }
    EXPECT_EQ(derived, 164) << "car " << car;
    EXPECT_EQ(leftOut, car == 3 ? 164 : car == 18 ? 1 : car == 30 ? 6 : 0) << "car " << car;
  }
}

TEST(GameNames, TheCarTypeNamesTheCatalogueCar) {
  EXPECT_EQ(CarOfType(0x4B10070A), 1);  // hash("PEUGOT106"), as car 1's known bytes give it
  for (int32_t car = 1; car <= 31; ++car) {
    const SlotName* type = NameOf(car, kCarTypeSlot);
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->name, InternalCarName(car));
    EXPECT_EQ(CarOfType(type->hash), car);
  }
  EXPECT_EQ(CarOfType(0x319A8CA1), std::nullopt);  // a block identifier is no car
  EXPECT_EQ(KnownNameOf(0x5BAD9943)->name, std::string("PEUGOT106_KIT00_FRONT_BUMPER"));
  EXPECT_EQ(KnownNameOf(0x12345678), nullptr);
  EXPECT_EQ(Hex32(0x4B10070A), "0x4B10070A");
}

TEST(ByteOrigins, EachPairOfTheBuiltInTableIsToldAndCountedAsTheGeneratorCountedIt) {
  EXPECT_EQ(CountOrigins(CarPatchTable()), BuiltInCarBytes());
  EXPECT_EQ(BuiltInCarBytes().listed + BuiltInCarBytes().beyondLists, static_cast<int32_t>(CarPatchTable().size()));
  EXPECT_EQ(BuiltInCarBytes().listed, 5944);

  const struct {
    CarPatchEntry pair;
    OriginRules rules;
    const char* told;
  } cases[] = {
      {{1, 22641, 203}, {}, "the game's own bytes (known)"},
      {{1, 22661, 10}, {}, "CAR_TYPE = hash(\"PEUGOT106\"): the game's own bytes (known)"},
      {{2, 22670, 0}, {}, "FRONT_BUMPER: stand-in"},  // not the byte the name gives
      {{2, 22642, 0}, {.rest = ByteOrigin::Learned}, "from the learned profile"},
      {{3, 44429, 240}, {}, "the game's own bytes (known)"},
      {{3, 50110, 1}, {}, "stand-in"},
  };
  for (const auto& c : cases) EXPECT_EQ(OriginText(OriginOf(c.pair, c.rules)), c.told) << c.pair.Position;

  // The derived byte of a name, and the same byte where the car's slot takes a profile's bytes.
  const DerivedByte bumper = *DerivedByteAt(2, 22669);
  EXPECT_STREQ(bumper.from->name, "CORSA_KIT00_FRONT_BUMPER");
  EXPECT_EQ(OriginText(OriginOf({2, 22669, bumper.value})),
            "FRONT_BUMPER = hash(\"CORSA_KIT00_FRONT_BUMPER\"), confirmed");
  SlotSources sources;
  sources.TakeFromProfile(2, *SlotAt(22669));
  EXPECT_EQ(OriginText(OriginOf({2, 22669, bumper.value}, {ByteOrigin::Learned, &sources})),
            "FRONT_BUMPER: from the learned profile");
  EXPECT_EQ(OriginText(OriginOf({5, 22669, DerivedByteAt(5, 22669)->value}, {ByteOrigin::Learned, &sources})),
            "FRONT_BUMPER = hash(\"COROLLA_KIT00_FRONT_BUMPER\"), confirmed");
}

}  // namespace
}  // namespace startgrid
