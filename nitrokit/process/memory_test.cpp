/*
 * Tests Memory against the in-memory FakeGameSystem, which logs each system call with its kind,
 * address, size and rights. The fixture starts a game as process 10 with a read-write data page
 * and an execute-read code page, then finds its window; tests clear the log before the calls they
 * count. They cover one open and one close per operation, and byte order and page protection after
 * writes. They also cover what failed reads return, refusing a stale process, writing nothing
 * after a denied open, code patches with their flush, hex decoding, and the cap on patch length.
 */
#include "process/memory.h"

#include <gtest/gtest.h>

#include "process/testing/fake_game_system.h"

namespace nitrokit {
namespace {

using testing::CallKind;
using testing::FakeGameSystem;

constexpr GameAddress kData = 0x861000;
constexpr GameAddress kCode = 0x447000;

class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.StartGame(10);
    game.Map(kData, 0x1000, kPageReadWrite);
    // The code page starts as execute-read, so the patch test can see it become
    // execute-read-write.
    game.Map(kCode, 0x1000, testing::kPageExecuteRead);
    memory.FindGame("GameFrame", nullptr);
  }
  FakeGameSystem game;
  Memory memory{game};
};

TEST_F(MemoryTest, FindGameRecordsWindowAndProcess) {
  EXPECT_NE(memory.State().GameWindow, 0u);
  EXPECT_EQ(memory.State().GameProcessId, 10u);
  game.ExitGame();
  game.ClearLog();
  memory.FindGame("GameFrame", nullptr);
  EXPECT_EQ(memory.State().GameWindow, 0u);
  EXPECT_EQ(memory.State().GameProcessId, 0u);
  EXPECT_EQ(game.Count(CallKind::GetProcessId), 0) << "no process-id query without a window";
}

TEST_F(MemoryTest, EveryOperationOpensOnceAndClosesItsHandle) {
  game.ClearLog();
  memory.ReadInt32(kData);
  memory.ReadFloat(kData);
  memory.ReadByte(kData);
  memory.WriteInt32(kData, 1);
  memory.WriteFloat(kData, 1.0f);
  memory.WriteHexBytes(kCode, "C20800", 3, PatchProtection::Code);
  EXPECT_EQ(game.Count(CallKind::OpenProcess), 6);
  EXPECT_EQ(game.Count(CallKind::Close), 6);
  EXPECT_EQ(game.OpenHandles(), 0);
  EXPECT_EQ(memory.State().ProcessHandle, 0u);
  for (const auto& call : game.Calls()) {
    if (call.kind == CallKind::OpenProcess) {
      EXPECT_EQ(call.protection, 0x438u) << "access rights";
      EXPECT_EQ(call.size, 0u) << "not inheritable";
      EXPECT_EQ(call.processId, 10u);
    }
  }
  // Order inside one write cycle: open, protect, write, close.
  game.ClearLog();
  memory.WriteInt32(kData, 2);
  std::vector<CallKind> kinds;
  for (const auto& call : game.Calls()) kinds.push_back(call.kind);
  // Protect comes before Write, and no Flush appears because WriteInt32 passes flush as false.
  EXPECT_EQ(kinds, (std::vector<CallKind>{CallKind::OpenProcess, CallKind::Protect, CallKind::Write, CallKind::Close}));
}

TEST_F(MemoryTest, ValuesAreLittleEndianAndDataWritesLeaveTheRangeReadWrite) {
  // Remapping the page as read-only shows that the write itself makes the range read-write.
  game.Map(kData, 0x1000, testing::kPageReadOnly);
  memory.WriteInt32(kData + 4, 99999999);
  // 99999999 is 0x05F5E0FF, so its little-endian bytes run FF E0 F5 05.
  EXPECT_EQ(game.PeekBytes(kData + 4, 4), (std::vector<std::uint8_t>{0xFF, 0xE0, 0xF5, 0x05}));
  EXPECT_EQ(game.ProtectionAt(kData), kPageReadWrite);
  memory.WriteFloat(kData + 8, 1.5f);
  EXPECT_EQ(memory.ReadFloat(kData + 8).value, 1.5f);
  EXPECT_EQ(memory.ReadInt32(kData + 4).value, 99999999);
  // The byte at kData + 7 is the top byte of the int at kData + 4, which is 0x05.
  EXPECT_EQ(memory.ReadByte(kData + 7).value, 0x05);
  EXPECT_EQ(game.Count(CallKind::Flush), 0);
}

TEST_F(MemoryTest, FailedReadYieldsLastSuccessfulValueOfTheSameBuffer) {
  game.PokeInt32(kData, 1234);
  game.PokeFloat(kData + 4, 2.5f);
  game.FailReadsAt(kData + 0x102);  // the third byte of the int at +0x100
  game.PokeInt32(kData + 0x100, 77);

  // Address 0x10 lies outside both mapped pages, so ByteBuffer still holds its start value 0.
  EXPECT_EQ(memory.ReadByte(0x10).value, 0) << "before any successful read";
  EXPECT_FALSE(memory.ReadByte(0x10).ok);
  EXPECT_EQ(memory.ReadInt32(kData).value, 1234);
  EXPECT_EQ(memory.ReadFloat(kData + 4).value, 2.5f);

  const auto failed = memory.ReadInt32(kData + 0x100);  // partial copy must not leak into the buffer
  EXPECT_FALSE(failed.ok);
  // ReadOpened reads into a scratch area, so no byte of 77 reaches Int32Buffer, which still holds
  // 1234 from the read at kData.
  EXPECT_EQ(failed.value, 1234);
  EXPECT_EQ(memory.ReadInt32(0x20).value, 1234) << "unmapped address";
  EXPECT_EQ(memory.ReadFloat(0x20).value, 2.5f) << "float buffer is separate";

  game.ExitGame();
  memory.FindGame("GameFrame", nullptr);
  // FindGame without a window clears the id, so nothing is opened and the buffer keeps 1234.
  EXPECT_EQ(memory.ReadInt32(kData).value, 1234) << "no game: buffer unchanged";
}

TEST_F(MemoryTest, NoStaleProcessAfterTheGameWindowIsGone) {
  game.ExitGame();
  game.StartGame(10, 0);  // a process of the old id lives on, but no game window exists
  game.Map(kData, 0x1000);
  memory.FindGame("GameFrame", nullptr);
  game.ClearLog();
  memory.WriteInt32(kData, 5);
  memory.ReadInt32(kData);
  memory.WriteHexBytes(kData, "909090909090", 6, PatchProtection::Data);
  // FindGame found no window, so GameProcessId is 0 and OpenedProcess skips the open in all three
  // operations.
  EXPECT_EQ(game.Count(CallKind::OpenProcess), 0);
  EXPECT_EQ(game.PeekInt32(kData), 0);

  // The game comes back with another id: the next FindGame finds it and only it is opened.
  game.StartGame(42);
  game.Map(kData, 0x1000);
  memory.FindGame("GameFrame", nullptr);
  memory.WriteInt32(kData, 6);
  EXPECT_EQ(game.PeekInt32(kData, 42), 6);
  // Only process 42 received the 6; the memory of process 10 still holds 0.
  EXPECT_EQ(game.PeekInt32(kData, 10), 0);
}

TEST_F(MemoryTest, FailedOpenWritesNothing) {
  game.DenyOpen(true);
  game.ClearLog();
  memory.WriteInt32(kData, 5);
  memory.WriteFloat(kData, 5.0f);
  memory.WriteHexBytes(kCode, "C20800", 3, PatchProtection::Code);
  // Each of the three operations still tries to open once, and the zero handle stops it before
  // Protect or Write.
  EXPECT_EQ(game.Count(CallKind::OpenProcess), 3);
  EXPECT_EQ(game.Count(CallKind::Write), 0);
  EXPECT_EQ(game.Count(CallKind::Protect), 0);
  EXPECT_EQ(game.Count(CallKind::Close), 0) << "a null handle is not closed";
  EXPECT_EQ(game.PeekInt32(kData), 0);
}

TEST_F(MemoryTest, CodePatchWritesExactlyItsBytesAndKeepsTheCodeExecutable) {
  game.PokeBytes(kCode + 0x270, {0x55, 0x8B, 0xEC, 0x83, 0xE4});
  game.ClearLog();
  EXPECT_TRUE(memory.WriteHexBytes(kCode + 0x270, "C20800", 3, PatchProtection::Code));
  // Only the first three of the five poked bytes change, because the write covers exactly the
  // decoded length.
  EXPECT_EQ(game.PeekBytes(kCode + 0x270, 5), (std::vector<std::uint8_t>{0xC2, 0x08, 0x00, 0x83, 0xE4}));
  EXPECT_EQ(game.ProtectionAt(kCode), kPageExecuteReadWrite);
  ASSERT_EQ(game.Count(CallKind::Flush), 1);
  for (const auto& call : game.Calls()) {
    if (call.kind == CallKind::Flush || call.kind == CallKind::Protect) {
      EXPECT_EQ(call.address, kCode + 0x270);
      EXPECT_EQ(call.size, 3u);
    }
  }
  // A data patch leaves the range read-write and flushes nothing.
  game.ClearLog();
  memory.WriteHexBytes(kData, "909090909090", 6, PatchProtection::Data);
  EXPECT_EQ(game.ProtectionAt(kData), kPageReadWrite);
  EXPECT_EQ(game.Count(CallKind::Flush), 0);
}

TEST_F(MemoryTest, HexToBytesDecodesPairsOfDigits) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<std::uint8_t> bytes;
  };
  // An empty text decodes to no bytes and succeeds; an odd length or a non-hex digit fails.
  const Case cases[] = {
      {"909090909090", true, {0x90, 0x90, 0x90, 0x90, 0x90, 0x90}},
      {"C20800", true, {0xC2, 0x08, 0x00}},
      {"558BEC", true, {0x55, 0x8B, 0xEC}},
      {"c2ab0F", true, {0xC2, 0xAB, 0x0F}},
      {"", true, {}},
      {"C2080", false, {}},
      {"C2G800", false, {}},
  };
  for (const Case& c : cases) {
    // Filling PatchBuffer with FF FF before each case shows that HexToBytes empties it even when
    // decoding fails.
    memory.HexToBytes("FFFF");
    EXPECT_EQ(memory.HexToBytes(c.text), c.ok) << c.text;
    EXPECT_EQ(memory.State().PatchBuffer, c.bytes) << c.text;
  }
}

TEST_F(MemoryTest, PatchNeverWritesMoreThanWasDecoded) {
  game.ClearLog();
  memory.WriteHexBytes(kData, "C20800", 6, PatchProtection::Data);
  ASSERT_EQ(game.Writes().size(), 1u);
  EXPECT_EQ(game.Writes()[0].bytes, (std::vector<std::uint8_t>{0xC2, 0x08, 0x00}));
  // Decoding fails before the process is opened, so the write log keeps its single entry.
  EXPECT_FALSE(memory.WriteHexBytes(kData, "XY", 1, PatchProtection::Data));
  EXPECT_EQ(game.Writes().size(), 1u);
}

}  // namespace
}  // namespace nitrokit
