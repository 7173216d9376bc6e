/*
 * Tests the overflow rule of AddressSum and FieldAddress, and LocateCar on a FakeGameSystem laid
 * out by FakeGameLayout: that every call reads both links afresh, and how failed reads and an
 * overflowing first link show in CarLocation.
 */
#include "gamemap/game_map.h"

#include <gtest/gtest.h>

#include <climits>

#include "gamemap/testing/fake_game_layout.h"

namespace nitrokit {
namespace {

using testing::FakeGameLayout;
using testing::FakeGameSystem;

TEST(AddressSumTest, OverflowHasNoValueInEveryBuild) {
  struct Case {
    std::int32_t base, offset;
    std::optional<std::int32_t> sum;
  };
  // The cases sit at both edges of int32: INT32_MAX - 32 + 32 just fits and one more overflows;
  // INT32_MIN + 48 - 48 just fits and one less overflows.
  const Case cases[] = {
      {0x89CDA8, 32, 0x89CDC8},
      {0, -48, -48},
      {INT32_MAX - 32, 32, INT32_MAX},
      {INT32_MAX - 31, 32, std::nullopt},
      {INT32_MIN + 47, -48, std::nullopt},
      {INT32_MIN + 48, -48, INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddressSum(c.base, c.offset), c.sum) << c.base << " + " << c.offset;
  }
  // -48 taken as unsigned is 0xFFFFFFD0, the address a zero second link yields.
  EXPECT_EQ(FieldAddress(-48, 0), std::optional<GameAddress>(0xFFFFFFD0u));
}

TEST(LocateCarTest, WalksTheChainFreshEachTime) {
  FakeGameSystem game;
  FakeGameLayout::Install(game, 7);
  Memory memory(game);
  memory.FindGame("GameFrame", nullptr);
  // Clearing the log leaves only LocateCar's reads to check; two calls must give four reads, since
  // nothing is cached.
  game.ClearLog();
  const CarLocation car = LocateCar(memory);
  EXPECT_TRUE(car.Usable());
  EXPECT_EQ(AsGameAddress(car.C), FakeGameLayout::Car);
  LocateCar(memory);
  std::vector<GameAddress> reads;
  for (const auto& call : game.Calls()) {
    if (call.kind == testing::CallKind::Read) reads.push_back(call.address);
  }
  EXPECT_EQ(reads, (std::vector<GameAddress>{CarPointerAddress, FakeGameLayout::ChainLink + 32, CarPointerAddress,
                                             FakeGameLayout::ChainLink + 32}));
}

TEST(LocateCarTest, FailedLinksAreReportedAndYieldTheBufferedValues) {
  FakeGameSystem game;
  FakeGameLayout::Install(game, 7);
  Memory memory(game);

  // No game ever found: both reads yield 0, so C is -48 (FFFFFFD0), and the chain is not usable.
  memory.FindGame("NoSuchClass", nullptr);
  CarLocation car = LocateCar(memory);
  EXPECT_TRUE(car.computed);
  EXPECT_FALSE(car.Usable());
  EXPECT_EQ(AsGameAddress(car.C), 0xFFFFFFD0u);

  // Second link unreadable.
  memory.FindGame("GameFrame", nullptr);
  game.FailReadsAt(FakeGameLayout::ChainLink + 32);
  car = LocateCar(memory);
  EXPECT_FALSE(car.chainRead);

  // First link overflows on a + 32: nothing can be computed.
  game.PokeInt32(CarPointerAddress, INT32_MAX - 8);
  car = LocateCar(memory);
  EXPECT_FALSE(car.computed);
  EXPECT_FALSE(car.Usable());
}

}  // namespace
}  // namespace nitrokit
