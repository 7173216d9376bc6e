/*
 * Tests position memory against the fake game that FakeGameLayout lays out: the slot-fastest
 * layout of the table, and a full save and restore with its write order and count of process
 * opens. It also covers the cases that must leave a slot or the game untouched: failed reads, a
 * broken chain, an empty slot, and slot numbers outside 0 to 10.
 */
#include "positions/stored_positions.h"

#include <gtest/gtest.h>

#include "gamemap/testing/fake_game_layout.h"

namespace nitrokit {
namespace {

using testing::CallKind;
using testing::FakeGameLayout;
using testing::FakeGameSystem;

class PositionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeGameLayout::Install(game, 7);
    // FindGame runs after the layout is installed, so later memory operations have a window and
    // process id 7 to open.
    memory.FindGame("GameFrame", nullptr);
  }
  // Shifts every car field by delta, so a restore has values to overwrite and a second store would
  // differ from the first.
  void MoveCar(float delta) {
    for (std::int32_t offset : CarStateFields) {
      game.PokeFloat(FakeGameLayout::Car + offset, game.PeekFloat(FakeGameLayout::Car + offset) + delta);
    }
  }
  FakeGameSystem game;
  Memory memory{game};
  StoredPositions positions;
};

TEST(StoredPositionsLayoutTest, SlotIndexRunsFastest) {
  StoredPositions positions;
  std::array<float, 18> fields{};
  for (int k = 0; k < 18; ++k) fields[static_cast<std::size_t>(k)] = static_cast<float>(100 + k);
  positions.Store(3, fields);
  EXPECT_EQ(positions.Raw()[3], 100.0f);
  EXPECT_EQ(positions.Raw()[3 + 11], 101.0f);
  // Field 17 of slot 3 sits at 3 + 11 * 17 = 190, which is inside the table's 198 floats.
  EXPECT_EQ(positions.Raw()[3 + 11 * 17], 117.0f);
  EXPECT_EQ(positions.Raw()[4], 0.0f);
  EXPECT_EQ(positions.Raw().size(), 198u);
  EXPECT_TRUE(positions.IsStored(3));
  EXPECT_FALSE(positions.IsStored(2));
}

TEST_F(PositionsTest, RestoreGivesBackTheWholeStoredStateInFieldOrder) {
  savepos(memory, positions, 3);
  for (int k = 0; k < 18; ++k) {
    EXPECT_EQ(positions.Value(3, k), FakeGameLayout::CarState[static_cast<std::size_t>(k)]) << k;
  }
  EXPECT_FALSE(positions.IsStored(2)) << "other slots unchanged";
  MoveCar(5.0f);
  game.ClearLog();
  loadpos(memory, positions, 3);
  const auto writes = game.Writes();
  ASSERT_EQ(writes.size(), 18u);
  for (std::size_t k = 0; k < 18; ++k) {
    EXPECT_EQ(writes[k].address, FakeGameLayout::Car + CarStateFields[k]) << "order";
    EXPECT_EQ(FakeGameLayout::Field(game, CarStateFields[k]), FakeGameLayout::CarState[k]);
  }
  // The log was cleared after the save, so only the restore's opens are counted here.
  EXPECT_EQ(game.Count(CallKind::OpenProcess), 2 + 18) << "two chain reads, eighteen separate writes";
}

TEST_F(PositionsTest, RestoreFromAnEmptySlotWritesNothing) {
  game.ClearLog();
  loadpos(memory, positions, 5);
  EXPECT_EQ(game.Count(CallKind::Write), 0);
  EXPECT_EQ(FakeGameLayout::Field(game, CarRecord::Position), 10.0f);
}

TEST_F(PositionsTest, StoreWithFailedReadsKeepsTheSlot) {
  savepos(memory, positions, 0);
  const auto before = positions.Raw();
  MoveCar(1.0f);

  // Making one field's address unreadable makes savepos return before Store, so Raw stays equal to
  // before.
  game.FailReadsAt(FakeGameLayout::Car + CarRecord::Velocity + 4);  // one field unreadable
  savepos(memory, positions, 0);
  EXPECT_EQ(positions.Raw(), before);

  game.FailReadsAt(FakeGameLayout::ChainLink + 32);  // chain broken
  savepos(memory, positions, 1);
  EXPECT_FALSE(positions.IsStored(1));

  game.ExitGame();  // no game at all
  // FindGame with no game clears the process id, so no read opens anything and slot 0 keeps its
  // values.
  memory.FindGame("GameFrame", nullptr);
  savepos(memory, positions, 0);
  EXPECT_EQ(positions.Raw(), before);
}

TEST_F(PositionsTest, RestoreThroughABrokenChainWritesNothing) {
  savepos(memory, positions, 0);
  // With the car pointer unreadable, the chain fails in LocateCar before any field address is
  // known.
  game.FailReadsAt(CarPointerAddress);
  game.ClearLog();
  loadpos(memory, positions, 0);
  EXPECT_EQ(game.Count(CallKind::Write), 0);
}

TEST_F(PositionsTest, SlotOutsideTheTableIsRejectedBeforeAnyAccess) {
  game.ClearLog();
  for (std::int16_t slot : {std::int16_t{-1}, std::int16_t{11}}) {
    savepos(memory, positions, slot);
    loadpos(memory, positions, slot);
  }
  EXPECT_TRUE(game.Calls().empty());
  EXPECT_EQ(positions.Raw(), (std::array<float, 11 * 18>{})) << "nothing stored";
  // Slot 10 is the last valid slot, so the rejections above sit exactly at the bounds -1 and 11.
  savepos(memory, positions, 10);
  EXPECT_TRUE(positions.IsStored(10));
}

}  // namespace
}  // namespace nitrokit
