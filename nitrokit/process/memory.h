// Module `Memory`: finds the game window and reads and writes the game's memory.
// Every memory operation is one complete cycle: open the process, act, close the handle.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "process/game_system.h"

namespace nitrokit {

// The module's state; all zero or empty at start.
struct MemoryState {
  WindowHandle GameWindow = 0;
  std::uint32_t GameProcessId = 0;       // 0 whenever the last FindGame found no window
  ProcessHandleValue ProcessHandle = 0;  // non-zero only inside one memory operation
  std::int32_t Int32Buffer = 0;
  float FloatBuffer = 0.0f;
  std::uint8_t ByteBuffer = 0;
  std::vector<std::uint8_t> PatchBuffer;  // element i (first index 1) is PatchBuffer[i - 1]
};

// A read yields the content of its buffer: the value just read, or the last value read successfully
// through the same buffer when this read failed. `ok` tells whether this read itself succeeded; a result
// that nothing filled in tells of a failed read.
template <typename T>
struct ReadResult {
  T value{};
  bool ok = false;
};

// What one look into the game process found.
enum class ProcessCheck {
  CannotOpen,  // the process does not open with the trainer's rights (or no game was found)
  ReadFailed,  // it opens, but the bytes could not be read
  Read,        // it opens, and the bytes were read
};

// How a byte patch leaves the protection of the patched range.
enum class PatchProtection : std::uint32_t {
  Data = kPageReadWrite,         // data: read-write
  Code = kPageExecuteReadWrite,  // game code: stays executable; the instruction cache is flushed
};

class Memory {
 public:
  explicit Memory(GameSystem& system) : system_(system) {}
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  // Records the window of the given class (and title, or any title when null) and its process id.
  // When no window is found, the process id is cleared, so no later operation opens a stale process.
  void FindGame(const char* className, const char* windowTitle);

  ReadResult<std::int32_t> ReadInt32(GameAddress address);
  ReadResult<float> ReadFloat(GameAddress address);
  ReadResult<std::uint8_t> ReadByte(GameAddress address);

  // Writes return whether the bytes reached the game; callers may ignore it.
  bool WriteInt32(GameAddress address, std::int32_t value);
  bool WriteFloat(GameAddress address, float value);
  // Decodes text into PatchBuffer and writes its first `count` bytes (never more than were decoded).
  bool WriteHexBytes(GameAddress address, std::string_view text, std::int32_t count, PatchProtection protection);

  // One open-read-close cycle on the game process, with the rights every other operation asks for:
  // reads bytes.size() bytes (at most 8) at the address. The read buffers above are left alone.
  ProcessCheck CheckProcess(GameAddress address, std::span<std::uint8_t> bytes);

  // Fills PatchBuffer with the bytes of an even-length text of hexadecimal digits (either case).
  // Returns false, leaving PatchBuffer empty, when the text holds anything else.
  bool HexToBytes(std::string_view text);

  const MemoryState& State() const { return state_; }

 private:
  class OpenedProcess;
  bool ReadInto(GameAddress address, void* buffer, std::size_t size);
  bool ReadOpened(ProcessHandleValue process, GameAddress address, void* buffer, std::size_t size);
  bool WriteBytes(GameAddress address, const void* bytes, std::size_t size, std::uint32_t protection, bool flush);

  GameSystem& system_;
  MemoryState state_;
};

}  // namespace nitrokit
