/*
 * Drives HotkeyPoll::Tick against FakeTrainer's simulated game process, key state, clipboard and
 * status line, and checks what happened through the fake's call and write logs. The fixture's
 * HoldFor presses keys without releasing them, clears the logs, then ticks, so each assertion sees
 * only the calls of the ticks just run. ReleaseAndTick ends a press so that once-per-press rows
 * can fire again. The tests pin down each row's effect, per-press versus per-tick repetition, the
 * fixed row order, the digit slots, that each found process is checked once, and that failed
 * reads, a refused open or an unknown build lead to no writes.
 */
#include "hotkeys/hotkey_poll.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <optional>

#include "hotkeys/testing/fake_trainer.h"

namespace nitrokit {
namespace {

using testing::CallKind;
using testing::FakeGameLayout;
using testing::FakeTrainer;

// Car fields are read at kCar plus a byte offset. The two nitrous values sit at fixed offsets past
// the nitrous base and start at 12, as the pointer-failure test shows.
constexpr GameAddress kCar = FakeGameLayout::Car;
constexpr GameAddress kNitrous1 = FakeGameLayout::Nitrous + 0x454;
constexpr GameAddress kNitrous2 = FakeGameLayout::Nitrous + 0x45C;

// Inherits the fake's game, memory, keys, clipboard, statusLine and poll, so tests name them
// directly. SetUp starts a fresh simulated game before each test.
class HotkeyPollTest : public ::testing::Test, public FakeTrainer {
 public:
  void SetUp() override { NewGame(); }

  // Holds the keys (and those held already) for the given number of ticks; the logs hold only those ticks.
  void HoldFor(const std::vector<std::int32_t>& held, int ticks = 1) {
    // Presses add to the held set and nothing is released here, so a key held in one call stays
    // held into the next until ReleaseAll.
    for (std::int32_t key : held) keys.Press(key);
    // Clearing after pressing but before ticking keeps earlier ticks' calls out of the checks.
    game.ClearLog();
    keys.queries.clear();
    for (int i = 0; i < ticks; ++i) poll.Tick();
  }
  void ReleaseAndTick() {
    keys.ReleaseAll();
    poll.Tick();
  }
  std::vector<GameAddress> WrittenAddresses() const {
    std::vector<GameAddress> addresses;
    for (const auto& w : game.Writes()) addresses.push_back(w.address);
    return addresses;
  }
  // Reads a float field of the car at the given byte offset from the fake game's memory.
  float Car(std::int32_t offset) const { return FakeGameLayout::Field(game, offset); }
};

// Only bit 15 decides. 1 (the low bit alone) counts as up, while 0x8000, 0x8001 and -1 all carry
// bit 15 and count as down.
TEST(IsKeyDownTest, OnlyTheDownBitCounts) {
  struct Case {
    std::int16_t state;
    bool down;
  };
  struct OneKey : KeyState {
    std::int16_t state = 0;
    std::int16_t GetAsyncKeyState(std::int32_t) override { return state; }
  } keys;
  for (const Case c : {Case{0, false}, Case{1, false}, Case{static_cast<std::int16_t>(0x8000), true},
                       Case{static_cast<std::int16_t>(0x8001), true}, Case{-1, true}}) {
    keys.state = c.state;
    EXPECT_EQ(IsKeyDown(keys, 0x2D), c.down) << c.state;
  }
}

// Each row runs from a fresh game with every key released, so one tick is one press. The handle
// count checks that every handle the tick opened was closed again.
TEST_F(HotkeyPollTest, EachRowHasItsEffect) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> keys;
    std::function<void(HotkeyPollTest&)> check;
  };
  const Case cases[] = {
      {"Insert",
       {VirtualKey::Insert},
       [](HotkeyPollTest& t) {
         // Insert writes NitrousFull to both values, in that order and nowhere else.
         EXPECT_EQ(t.game.PeekInt32(kNitrous1), 9999999);
         EXPECT_EQ(t.game.PeekInt32(kNitrous2), 9999999);
         EXPECT_EQ(t.WrittenAddresses(), (std::vector<GameAddress>{kNitrous1, kNitrous2}));
       }},
      {"Delete",
       {VirtualKey::Delete},
       [](HotkeyPollTest& t) {
         EXPECT_EQ(t.game.PeekInt32(kNitrous1), 8000);
         EXPECT_EQ(t.game.PeekInt32(kNitrous2), 8000);
       }},
      {"Y",
       {VirtualKey::Y},
       [](HotkeyPollTest& t) {
         // Y doubles the fields at 160, 164 and 168: the starting 1.5, -2 and 3.25 become 3, -4
         // and 6.5.
         EXPECT_EQ(t.Car(160), 3.0f);
         EXPECT_EQ(t.Car(164), -4.0f);
         EXPECT_EQ(t.Car(168), 6.5f);
         EXPECT_EQ(t.WrittenAddresses(), (std::vector<GameAddress>{kCar + 160, kCar + 164, kCar + 168}));
       }},
      {"End",
       {VirtualKey::End},
       [](HotkeyPollTest& t) {
         // End raises field 168 from its starting 3.25 to 13.25 and leaves 160 at 1.5.
         EXPECT_EQ(t.Car(168), 13.25f);
         EXPECT_EQ(t.Car(160), 1.5f);
       }},
      {"PageUp",
       {VirtualKey::PageUp},
       [](HotkeyPollTest& t) {
         EXPECT_EQ(t.Car(80), 10.0f + 4.0f * 0.6f);
         EXPECT_EQ(t.Car(84), 20.0f + 4.0f * 0.8f);
         EXPECT_EQ(t.Car(88), 30.0f);
         EXPECT_EQ(t.WrittenAddresses(), (std::vector<GameAddress>{kCar + 80, kCar + 84, kCar + 88}));
       }},
      {"PageDown",
       {VirtualKey::PageDown},
       [](HotkeyPollTest& t) {
         // PageDown puts Hex32 of a value derived from reads of the game on the clipboard, then
         // writes zero to six fields.
         EXPECT_EQ(t.clipboard.texts, (std::vector<std::string>{"B02000"}));
         EXPECT_EQ(t.WrittenAddresses(),
                   (std::vector<GameAddress>{kCar + 160, kCar + 164, kCar + 168, kCar + 176, kCar + 180, kCar + 184}));
         for (std::int32_t offset : {160, 164, 168, 176, 180, 184}) EXPECT_EQ(t.Car(offset), 0.0f);
       }},
      {"U",
       {VirtualKey::U},
       [](HotkeyPollTest& t) {
         // U fills six bytes at the first engine site with 0x90 and leaves the seventh as 0x8B.
         // The alternate site keeps its first byte.
         EXPECT_EQ(t.game.PeekBytes(EngineCodeAddress, 7),
                   (std::vector<std::uint8_t>{0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x8B}));
         EXPECT_EQ(t.game.PeekBytes(EngineCodeAddressAlt, 1), (std::vector<std::uint8_t>{0x0F}));
       }},
      {"I",
       {VirtualKey::I},
       [](HotkeyPollTest& t) {
         EXPECT_EQ(t.Car(160), 105.0f * 0.6f);
         EXPECT_EQ(t.Car(164), 105.0f * 0.8f);
         EXPECT_EQ(t.Car(168), 0.0f);
       }},
      {"O", {VirtualKey::O}, [](HotkeyPollTest& t) { EXPECT_EQ(t.game.PeekInt32(MoneyAddress), 99999999); }},
      {"L",
       {VirtualKey::L},
       [](HotkeyPollTest& t) {
         // The first L press writes the three opening bytes to the camera code, and only there.
         EXPECT_EQ(t.WrittenAddresses(), (std::vector<GameAddress>{CameraCodeAddress}));
         EXPECT_EQ(t.game.Writes()[0].bytes, (std::vector<std::uint8_t>{0x55, 0x8B, 0xEC}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewGame();
    clipboard.texts.clear();
    keys.ReleaseAll();
    HoldFor(c.keys);
    c.check(*this);
    EXPECT_EQ(game.OpenHandles(), 0);
  }
}

// Held for five more ticks, a once-per-press row writes nothing. After a release, a three-tick
// hold writes exactly what one press did.
TEST_F(HotkeyPollTest, OncePerPressRowsFireOnceWhileHeldAndAgainAfterRelease) {
  for (std::int32_t key :
       {VirtualKey::Insert, VirtualKey::Delete, VirtualKey::Y, VirtualKey::End, VirtualKey::PageUp, VirtualKey::L}) {
    SCOPED_TRACE(key);
    HoldFor({key}, 1);
    const std::size_t perPress = game.Writes().size();
    ASSERT_GT(perPress, 0u);
    HoldFor({key}, 5);
    EXPECT_EQ(game.Writes().size(), 0u) << "held: no more writes";
    ReleaseAndTick();
    HoldFor({key}, 3);
    EXPECT_EQ(game.Writes().size(), perPress) << "a new press fires again";
    ReleaseAndTick();
  }
  // Y doubles once per press, however many ticks it is held: two presses make four times the speed.
  EXPECT_EQ(Car(160), 1.5f * 4.0f);
}

// Each tick of a four-tick hold writes as much as the single tick did. PageDown puts its text 1 +
// 4 = 5 times.
TEST_F(HotkeyPollTest, EveryTickRowsRepeatWhileHeld) {
  for (std::int32_t key : {VirtualKey::PageDown, VirtualKey::U, VirtualKey::I, VirtualKey::O}) {
    SCOPED_TRACE(key);
    HoldFor({key}, 1);
    const std::size_t perTick = game.Writes().size();
    ASSERT_GT(perTick, 0u);
    HoldFor({key}, 4);
    EXPECT_EQ(game.Writes().size(), 4 * perTick);
    ReleaseAndTick();
  }
  EXPECT_EQ(clipboard.texts, std::vector<std::string>(5, "B02000")) << "same text every tick";
}

// Row order is Insert, Delete, Y, End, PageUp, PageDown, U, I, O, L, then the digits, whatever
// order the keys were pressed in.
TEST_F(HotkeyPollTest, RowsActInTableOrderWithinOneTick) {
  HoldFor(
      {VirtualKey::L, VirtualKey::O, VirtualKey::Y, VirtualKey::Insert, VirtualKey::Digit0 + 1, VirtualKey::Control});
  // The first tick's Control restore found slot 0 empty. Storing it directly gives the later
  // restore something to write.
  poll.Positions.Store(0, FakeGameLayout::CarState);
  // Ticks again with the same keys still held.
  HoldFor({});
  ReleaseAndTick();
  // After the release these keys are a new press, so the once-per-press rows fire on this tick.
  HoldFor(
      {VirtualKey::Digit0 + 1, VirtualKey::Control, VirtualKey::Insert, VirtualKey::L, VirtualKey::O, VirtualKey::Y});
  const auto written = WrittenAddresses();
  // 2 nitrous writes, 3 from Y, 1 for money, 1 for the camera, and 18 from the position restore.
  ASSERT_EQ(written.size(), 2u + 3u + 1u + 1u + 18u);
  EXPECT_EQ(written[0], kNitrous1);
  EXPECT_EQ(written[2], kCar + 160);
  EXPECT_EQ(written[5], MoneyAddress);
  EXPECT_EQ(written[6], CameraCodeAddress);
  EXPECT_EQ(written[7], kCar + 80) << "position restore comes last";
  EXPECT_EQ(game.Calls().front().kind, CallKind::FindWindow) << "the game is looked up first";
}

TEST_F(HotkeyPollTest, DigitsWithShiftStoreWithControlRestoreWithNeitherNothing) {
  // Shift wins over Control; digit 4 is slot 3.
  HoldFor({VirtualKey::Digit0 + 4, VirtualKey::Shift, VirtualKey::Control});
  EXPECT_TRUE(poll.Positions.IsStored(3));
  // Storing reads the game but writes nothing.
  EXPECT_EQ(game.Writes().size(), 0u);
  // Of all 11 slots, only slot 3 is stored.
  for (int slot = 0; slot < 11; ++slot) EXPECT_EQ(poll.Positions.IsStored(slot), slot == 3);
  ReleaseAndTick();

  // Neither modifier: nothing stored, nothing written.
  HoldFor({VirtualKey::Digit0 + 5});
  EXPECT_FALSE(poll.Positions.IsStored(4));
  // Without a modifier, not even the car is read.
  EXPECT_EQ(game.Count(CallKind::Read), 0);
  EXPECT_EQ(game.Writes().size(), 0u);
  ReleaseAndTick();

  // Digit 0 is slot 9; keypad digits (0x60 to 0x69) are other keys.
  HoldFor({VirtualKey::Digit0, VirtualKey::Shift, 0x61, 0x62});
  EXPECT_TRUE(poll.Positions.IsStored(9));
  EXPECT_FALSE(poll.Positions.IsStored(0));
  EXPECT_FALSE(poll.Positions.IsStored(1));
  ReleaseAndTick();

  // Control restores every tick while held, pinning the car.
  game.PokeFloat(kCar + 80, 500.0f);
  // Three ticks with Control held give 3 × 18 writes and put field 80 back from 500 to the stored
  // 10.
  HoldFor({VirtualKey::Digit0 + 4, VirtualKey::Control}, 3);
  EXPECT_EQ(game.Writes().size(), 3u * 18u);
  EXPECT_EQ(Car(80), 10.0f);
  ReleaseAndTick();

  // Control with a slot never stored writes nothing.
  HoldFor({VirtualKey::Digit0 + 7, VirtualKey::Control});
  EXPECT_EQ(game.Writes().size(), 0u);
}

// Keys are queried in row order, then digits 1 to 9 and 0. With no digit down, Shift and Control
// are never queried, which gives 10 + 10 = 20 queries.
TEST_F(HotkeyPollTest, IdleTickMakesOneLookupOneProcessQueryAndTwentyKeyQueries) {
  poll.Tick();  // the game is seen, and checked, on the first tick
  HoldFor({});
  EXPECT_EQ(game.Count(CallKind::FindWindow), 1);
  EXPECT_EQ(game.Count(CallKind::GetProcessId), 1);
  EXPECT_EQ(game.Calls().size(), 2u);
  const std::vector<std::int32_t> expected = {0x2D, 0x2E, 0x59, 0x23, 0x21, 0x22, 0x55, 0x49, 0x4F, 0x4C,
                                              0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x30};
  EXPECT_EQ(keys.queries, expected);
}

// Every hotkey at once, Shift + 1 included.
const std::initializer_list<std::int32_t> kAllHotkeys = {
    VirtualKey::Insert, VirtualKey::Delete,   VirtualKey::Y,          VirtualKey::End,
    VirtualKey::PageUp, VirtualKey::PageDown, VirtualKey::U,          VirtualKey::I,
    VirtualKey::O,      VirtualKey::L,        VirtualKey::Digit0 + 1, VirtualKey::Shift};

// With underWine the not-running text adds the Wine advice. The found text is the same either way.
TEST(GameStatusTest, WithoutAGameTheLineSaysWhatToDoUnderWineToo) {
  EXPECT_EQ(StatusText(GameStatus::NotRunning, true),
            "Game not running: start it in the same Wine prefix, as the same user");
  EXPECT_EQ(StatusText(GameStatus::Found, true), "Game found");
}

// Both the opening and the locked camera bytes count as a known build. Any other three bytes, or a
// failed read of them, turn hotkeys off, as does a refused open.
TEST(GameStatusTest, WhatTheTrainerSeesDecidesTheTextAndWhetherHotkeysAct) {
  const std::vector<std::uint8_t> opening = {0x55, 0x8B, 0xEC}, locked = {0xC2, 0x08, 0x00};
  struct Case {
    const char* name;
    bool window;
    bool openAllowed;
    std::optional<std::vector<std::uint8_t>> camera;  // the bytes at CameraCodeAddress; none: unreadable
    const char* text;
    bool hotkeysAct;
  };
  const Case cases[] = {
      {"no game", false, true, opening, "Game not running: start the game", true},
      {"retail or patch", true, true, opening, "Game found", true},
      {"camera locked", true, true, locked, "Game found", true},
      {"rights refused", true, false, opening, "Game found, but access denied: run nitrokit as administrator", false},
      {"other build", true, true, std::vector<std::uint8_t>{0x8B, 0xFF, 0x55}, "Unknown game version: hotkeys off",
       false},
      {"last byte differs", true, true, std::vector<std::uint8_t>{0x55, 0x8B, 0xED},
       "Unknown game version: hotkeys off", false},
      {"unreadable", true, true, std::nullopt, "Unknown game version: hotkeys off", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTrainer trainer;
    auto& [game, memory, keys, clipboard, statusLine, poll] = trainer;
    trainer.NewGame();
    if (c.camera) game.PokeBytes(CameraCodeAddress, *c.camera);
    // Failing a read at the third byte makes the three-byte camera read fail.
    if (!c.camera) game.FailReadsAt(CameraCodeAddress + 2);
    if (!c.window) game.ExitGame();
    game.DenyOpen(!c.openAllowed);
    // Snapshot of process 7's camera bytes, to show that a poll with hotkeys off leaves them as
    // they were.
    const auto before = game.PeekBytes(CameraCodeAddress, 3, 7);
    for (std::int32_t key : kAllHotkeys) keys.Press(key);
    poll.Tick();
    // The first tick finds and checks the game. The second shows the text is not written again.
    poll.Tick();

    // The line starts as "Game not running: ..." and is written only when its text changes.
    ASSERT_LE(statusLine.texts.size(), 1u);
    EXPECT_EQ(statusLine.texts.empty() ? std::string(StatusText(GameStatus::NotRunning)) : statusLine.texts[0], c.text);
    EXPECT_EQ(StatusText(poll.Status()), c.text);
    EXPECT_EQ(poll.HotkeysOn(), c.hotkeysAct);
    EXPECT_EQ(game.Count(CallKind::OpenProcess) > 0, c.window) << "the check opens the found game only";
    // With hotkeys on, PageDown puts text on both ticks even without a game, and L toggles once
    // for the single held press. Writes and the Shift+1 store happen only when a window exists.
    if (c.hotkeysAct) {
      EXPECT_EQ(clipboard.texts.size(), 2u);
      EXPECT_EQ(poll.KeyFlags[HotkeyPoll::CameraToggle], -1);
      EXPECT_EQ(!game.Writes().empty(), c.window);
      EXPECT_EQ(poll.Positions.IsStored(0), c.window);
    } else {
      // With hotkeys off nothing is written or reprotected, the build check's open is the only
      // one, and process 7's money stays at 5000.
      EXPECT_EQ(game.Writes().size(), 0u);
      EXPECT_EQ(game.Count(CallKind::Protect), 0);
      EXPECT_EQ(game.Count(CallKind::OpenProcess), 1) << "the check's open, and no other";
      EXPECT_TRUE(clipboard.texts.empty());
      EXPECT_EQ(poll.KeyFlags[HotkeyPoll::CameraToggle], 0) << "L leaves the toggle as it was";
      EXPECT_FALSE(poll.Positions.IsStored(0));
      EXPECT_EQ(game.PeekBytes(CameraCodeAddress, 3, 7), before);
      EXPECT_EQ(game.PeekInt32(MoneyAddress, 7), 5000);
    }
  }
}

TEST_F(HotkeyPollTest, StatusFollowsTheGameAndEachProcessIsCheckedOnce) {
  const auto kinds = [this] {
    std::vector<CallKind> k;
    for (const auto& call : game.Calls()) k.push_back(call.kind);
    return k;
  };
  HoldFor({});  // the game started before the trainer: one open-read-close on the first tick
  EXPECT_EQ(kinds(), (std::vector<CallKind>{CallKind::FindWindow, CallKind::GetProcessId, CallKind::OpenProcess,
                                            CallKind::Read, CallKind::Close}));
  // The build check reads three bytes at the camera code.
  EXPECT_EQ(game.Calls()[3].address, CameraCodeAddress);
  EXPECT_EQ(game.Calls()[3].size, 3u);
  EXPECT_EQ(statusLine.texts, (std::vector<std::string>{"Game found"}));

  HoldFor({}, 5);  // the same game: nothing but the poll's own calls, and the line stays as it is
  // Each idle tick costs only FindWindow and GetProcessId, because the process id matches the one
  // already seen.
  EXPECT_EQ(game.Calls().size(), 2u * 5u);
  EXPECT_EQ(keys.queries.size(), 20u * 5u);
  EXPECT_EQ(statusLine.texts.size(), 1u);

  game.ExitGame();
  HoldFor({}, 2);
  // With no window, no process id is asked for.
  EXPECT_EQ(kinds(), (std::vector<CallKind>{CallKind::FindWindow, CallKind::FindWindow}));
  EXPECT_EQ(statusLine.texts.back(), "Game not running: start the game");

  // Restarted as another build: hotkeys off, and an idle tick still costs the same.
  FakeGameLayout::Install(game, 8);
  game.PokeBytes(CameraCodeAddress, {0x8B, 0xFF, 0x55});
  HoldFor({VirtualKey::O, VirtualKey::Insert, VirtualKey::L}, 3);
  EXPECT_EQ(statusLine.texts.back(), "Unknown game version: hotkeys off");
  // Checked once across three ticks; the held hotkeys open nothing.
  EXPECT_EQ(game.Count(CallKind::OpenProcess), 1);
  EXPECT_EQ(game.Writes().size(), 0u);
  keys.ReleaseAll();
  HoldFor({});
  EXPECT_EQ(game.Calls().size(), 2u);
  EXPECT_EQ(keys.queries.size(), 20u);

  // Closed and started again as a known build between two ticks: the hotkeys act on the first tick.
  game.ExitGame();
  // Id 9 differs from the last seen id, so it is checked on this tick before the rows run, and O
  // already reaches it.
  FakeGameLayout::Install(game, 9);
  HoldFor({VirtualKey::O});
  EXPECT_EQ(statusLine.texts.back(), "Game found");
  EXPECT_EQ(game.PeekInt32(MoneyAddress, 9), 99999999);

  // Another process of a known build: checked again, but the text is the same and is not rewritten.
  keys.ReleaseAll();
  FakeGameLayout::Install(game, 10);
  HoldFor({});
  EXPECT_EQ(game.Count(CallKind::OpenProcess), 1);
  // Four texts so far: found, not running, unknown, found. Id 10 is checked, but its text matches
  // the current one and is not rewritten.
  EXPECT_EQ(statusLine.texts.size(), 4u);

  // A game the trainer may not open: told, and no hotkey tries it again.
  game.DenyOpen(true);
  FakeGameLayout::Install(game, 11);
  HoldFor({VirtualKey::O, VirtualKey::U}, 3);
  EXPECT_EQ(statusLine.texts.back(), "Game found, but access denied: run nitrokit as administrator");
  EXPECT_EQ(game.Count(CallKind::OpenProcess), 1);
  // Denied is the fifth text, and three ticks open the process only once.
  EXPECT_EQ(statusLine.texts.size(), 5u);
}

// With no game nothing is opened: Insert, O, U and L skip their writes, while PageDown still puts
// a text each tick.
TEST_F(HotkeyPollTest, PageDownWithNoGameEverFoundPutsFFFFFFD0) {
  game.ExitGame();
  HoldFor({VirtualKey::PageDown, VirtualKey::Insert, VirtualKey::O, VirtualKey::U, VirtualKey::L}, 2);
  EXPECT_EQ(clipboard.texts, (std::vector<std::string>{"FFFFFFD0", "FFFFFFD0"}));
  EXPECT_EQ(game.Count(CallKind::OpenProcess), 0);
}

TEST_F(HotkeyPollTest, NoStaleProcessAfterTheGameExits) {
  HoldFor({VirtualKey::O});
  EXPECT_EQ(game.PeekInt32(MoneyAddress, 7), 99999999);
  game.PokeBytes(MoneyAddress, {0, 0, 0, 0}, 7);
  game.ExitGame();  // the window is gone; id 7 was recorded on the tick before
  // Id 7, recorded before the exit, is not reused once the window is gone, so its money stays at
  // 0.
  HoldFor({VirtualKey::O, VirtualKey::Insert}, 3);
  EXPECT_EQ(game.Count(CallKind::OpenProcess), 0);
  EXPECT_EQ(game.PeekInt32(MoneyAddress, 7), 0);

  FakeGameLayout::Install(game, 99);  // back with another id
  HoldFor({VirtualKey::O});
  // The new id gets the write, and the old id's memory is left alone.
  EXPECT_EQ(game.PeekInt32(MoneyAddress, 99), 99999999);
  EXPECT_EQ(game.PeekInt32(MoneyAddress, 7), 0);
}

// For either link failing, none of the car rows (Y, End, PageUp, PageDown, I, Control restore)
// writes.
TEST_F(HotkeyPollTest, NoWritesThroughAFailedPointerChain) {
  struct Case {
    const char* name;
    GameAddress failingRead;
  };
  for (const Case c : {Case{"first link", CarPointerAddress}, Case{"second link", FakeGameLayout::ChainLink + 32}}) {
    SCOPED_TRACE(c.name);
    NewGame();
    // A successful read leaves a plausible stale value in the buffer first.
    poll.Tick();
    memory.ReadInt32(CarPointerAddress);
    game.FailReadsAt(c.failingRead);
    clipboard.texts.clear();
    // Releases anything held, so the hold below is a new press.
    ReleaseAndTick();
    HoldFor({VirtualKey::Y, VirtualKey::End, VirtualKey::PageUp, VirtualKey::PageDown, VirtualKey::I,
             VirtualKey::Digit0 + 1, VirtualKey::Control});
    EXPECT_EQ(game.Writes().size(), 0u);
    ASSERT_EQ(clipboard.texts.size(), 1u) << "Page Down still puts its text";
  }
  // No game: the text comes from the reads' zero buffers.
  Memory fresh(game);
  HotkeyPoll freshPoll(fresh, keys, clipboard, statusLine);
  game.FailReadsAt(CarPointerAddress);
  game.FailReadsAt(FakeGameLayout::ChainLink + 32);
  clipboard.texts.clear();
  freshPoll.Tick();
  EXPECT_EQ(clipboard.texts, (std::vector<std::string>{"FFFFFFD0"}));

  // The nitrous pointer.
  NewGame();
  // Failing the read one byte past the pointer makes the nitrous pointer unreadable. Insert and
  // Delete then both leave the starting 12.
  game.FailReadsAt(NitrousPointerAddress + 1);
  keys.ReleaseAll();
  HoldFor({VirtualKey::Insert});
  ReleaseAndTick();
  HoldFor({VirtualKey::Delete});
  EXPECT_EQ(game.Writes().size(), 0u);
  EXPECT_EQ(game.PeekInt32(kNitrous1), 12);
}

// A 0x83 at the first site sends the patch to the alternate site, which is made execute-read-write
// and flushed once. The first site keeps 0x83 0x85.
TEST_F(HotkeyPollTest, EnginePatchSiteFollowsTheByteAtTheFirstSite) {
  game.PokeBytes(EngineCodeAddress, {0x83});
  HoldFor({VirtualKey::U});
  EXPECT_EQ(WrittenAddresses(), (std::vector<GameAddress>{EngineCodeAddressAlt}));
  EXPECT_EQ(game.PeekBytes(EngineCodeAddressAlt, 7),
            (std::vector<std::uint8_t>{0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x8B}));
  EXPECT_EQ(game.PeekBytes(EngineCodeAddress, 2), (std::vector<std::uint8_t>{0x83, 0x85}));
  EXPECT_EQ(game.ProtectionAt(EngineCodeAddressAlt), kPageExecuteReadWrite);
  EXPECT_EQ(game.Count(CallKind::Flush), 1);

  // Once the first site holds NOPs, later patches go there again; an unreadable selector patches nothing.
  game.PokeBytes(EngineCodeAddress, {0x90});
  HoldFor({VirtualKey::U});
  EXPECT_EQ(WrittenAddresses(), (std::vector<GameAddress>{EngineCodeAddress}));
  // If the selector byte cannot be read, U writes nowhere.
  game.FailReadsAt(EngineCodeAddress);
  HoldFor({VirtualKey::U});
  EXPECT_EQ(game.Writes().size(), 0u);
}

// Two ticks per press give one write each time, alternating the opening and locked bytes, and the
// fourth byte stays 0x83.
TEST_F(HotkeyPollTest, CameraLockAlternatesFromTheFirstPressAndKeepsCodeExecutable) {
  const std::vector<std::uint8_t> off = {0x55, 0x8B, 0xEC}, on = {0xC2, 0x08, 0x00};
  for (const auto& expected : {off, on, off, on}) {
    HoldFor({VirtualKey::L}, 2);
    ASSERT_EQ(game.Writes().size(), 1u);
    EXPECT_EQ(game.Writes()[0].bytes, expected);
    EXPECT_EQ(game.PeekBytes(CameraCodeAddress, 4)[3], 0x83) << "following bytes untouched";
    EXPECT_EQ(game.ProtectionAt(CameraCodeAddress), kPageExecuteReadWrite);
    EXPECT_EQ(game.Count(CallKind::Flush), 1);
    ReleaseAndTick();
  }
  // The toggle follows presses even without a game.
  game.ExitGame();
  HoldFor({VirtualKey::L});
  EXPECT_EQ(poll.KeyFlags[HotkeyPoll::CameraToggle], -1);
}

// Data writes (money, nitrous) are reprotected read-write and never flushed.
TEST_F(HotkeyPollTest, DataWritesKeepReadWriteAndFloatOverflowWritesNothing) {
  HoldFor({VirtualKey::O, VirtualKey::Insert});
  for (const auto& call : game.Calls()) {
    if (call.kind == CallKind::Protect) {
      EXPECT_EQ(call.protection, kPageReadWrite);
    }
  }
  EXPECT_EQ(game.Count(CallKind::Flush), 0);
  ReleaseAndTick();

  // Doubling FLT_MAX overflows to infinity in float, so Y skips that field but still writes 164
  // and 168.
  game.PokeFloat(kCar + 160, FLT_MAX);
  HoldFor({VirtualKey::Y});
  EXPECT_EQ(WrittenAddresses(), (std::vector<GameAddress>{kCar + 164, kCar + 168}));
  EXPECT_EQ(Car(160), FLT_MAX);
}

TEST_F(HotkeyPollTest, InstantSpeedFollowsTheSliderValue) {
  poll.InstantSpeed = 200.0f;
  HoldFor({VirtualKey::I}, 2);
  EXPECT_EQ(game.Writes().size(), 6u);
  EXPECT_EQ(Car(160), 200.0f * 0.6f);
  EXPECT_EQ(Car(164), 200.0f * 0.8f);
}

// 0x0ABCDEF1 drops its leading zero and comes out as seven digits.
TEST(Hex32Test, UpperCaseWithoutLeadingZeros) {
  EXPECT_EQ(Hex32(0), "0");
  EXPECT_EQ(Hex32(0xB02000), "B02000");
  EXPECT_EQ(Hex32(0xFFFFFFD0u), "FFFFFFD0");
  EXPECT_EQ(Hex32(0x0ABCDEF1u), "ABCDEF1");
}

}  // namespace
}  // namespace nitrokit
