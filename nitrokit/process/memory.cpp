/*
 * Implements Memory over a GameSystem. FindGame records the window and the process id. Each read,
 * write or process check is then one cycle: an OpenedProcess opens the process from the recorded
 * id, the operation acts on that handle, and the destructor closes it. Reads pass through an
 * eight-byte scratch area before reaching the shared buffers of MemoryState, so a failed read
 * leaves the earlier value in place. Hex patches are decoded into PatchBuffer, then written
 * through the same cycle; code patches also flush the instruction cache.
 */
#include "process/memory.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace nitrokit {

// Owns the process handle of one memory operation and closes it when the operation ends.
class Memory::OpenedProcess {
 public:
  explicit OpenedProcess(Memory& memory) : memory_(memory) {
    const MemoryState& s = memory_.state_;
    // Both values are checked so that no process is opened from a window that is gone. handle()
    // then stays 0, and every caller treats 0 as failure.
    if (s.GameWindow == 0 || s.GameProcessId == 0) {
      return;  // no game found on this tick: nothing is opened
    }
    memory_.state_.ProcessHandle = memory_.system_.OpenProcess(kGameProcessAccess, false, s.GameProcessId);
  }
  ~OpenedProcess() {
    // The handle lives in state_, so it is reset to 0 here to keep ProcessHandle zero between
    // operations. A failed open yields 0 and is never closed.
    if (memory_.state_.ProcessHandle != 0) {
      memory_.system_.CloseHandle(memory_.state_.ProcessHandle);
      memory_.state_.ProcessHandle = 0;
    }
  }
  OpenedProcess(const OpenedProcess&) = delete;
  OpenedProcess& operator=(const OpenedProcess&) = delete;

  ProcessHandleValue handle() const { return memory_.state_.ProcessHandle; }

 private:
  Memory& memory_;
};

void Memory::FindGame(const char* className, const char* windowTitle) {
  state_.GameWindow = system_.FindWindowA(className, windowTitle);
  state_.GameProcessId = 0;
  if (state_.GameWindow == 0) {
    return;
  }
  std::uint32_t processId = 0;
  if (system_.GetWindowThreadProcessId(state_.GameWindow, &processId) != 0) {
    state_.GameProcessId = processId;
  }
}

bool Memory::ReadInto(GameAddress address, void* buffer, std::size_t size) {
  OpenedProcess process(*this);
  // When the open fails, the && skips ReadOpened, and the caller's buffer keeps its old content.
  return process.handle() != 0 && ReadOpened(process.handle(), address, buffer, size);
}

bool Memory::ReadOpened(ProcessHandleValue process, GameAddress address, void* buffer, std::size_t size) {
  // Read into a scratch area first: a partial read must not leave half a value in the buffer.
  std::array<std::uint8_t, 8> scratch{};
  std::size_t bytesRead = 0;
  // A size above 8 is refused before any system call, and a short read (bytesRead below size)
  // fails just as a failed call does.
  if (size > scratch.size() || !system_.ReadProcessMemory(process, address, scratch.data(), size, &bytesRead) ||
      bytesRead != size) {
    return false;
  }
  std::memcpy(buffer, scratch.data(), size);
  return true;
}

ProcessCheck Memory::CheckProcess(GameAddress address, std::span<std::uint8_t> bytes) {
  OpenedProcess process(*this);
  if (process.handle() == 0) return ProcessCheck::CannotOpen;
  return ReadOpened(process.handle(), address, bytes.data(), bytes.size()) ? ProcessCheck::Read
                                                                           : ProcessCheck::ReadFailed;
}

ReadResult<std::int32_t> Memory::ReadInt32(GameAddress address) {
  // The result copies Int32Buffer after the attempt. After a failure, value is what the last
  // successful ReadInt32 left there, or 0 before any success.
  const bool ok = ReadInto(address, &state_.Int32Buffer, sizeof state_.Int32Buffer);
  return {state_.Int32Buffer, ok};
}

ReadResult<float> Memory::ReadFloat(GameAddress address) {
  const bool ok = ReadInto(address, &state_.FloatBuffer, sizeof state_.FloatBuffer);
  return {state_.FloatBuffer, ok};
}

ReadResult<std::uint8_t> Memory::ReadByte(GameAddress address) {
  const bool ok = ReadInto(address, &state_.ByteBuffer, sizeof state_.ByteBuffer);
  return {state_.ByteBuffer, ok};
}

bool Memory::WriteBytes(GameAddress address, const void* bytes, std::size_t size, std::uint32_t protection,
                        bool flush) {
  OpenedProcess process(*this);
  if (process.handle() == 0) {
    return false;
  }
  std::uint32_t oldProtection = 0;  // received and dropped: the old protection is never restored
  // The write is attempted whatever VirtualProtectEx returns; only the write call and its byte
  // count decide the result.
  system_.VirtualProtectEx(process.handle(), address, size, protection, &oldProtection);
  std::size_t written = 0;
  const bool ok = system_.WriteProcessMemory(process.handle(), address, bytes, size, &written) && written == size;
  if (flush) {
    system_.FlushInstructionCache(process.handle(), address, size);
  }
  return ok;
}

bool Memory::WriteInt32(GameAddress address, std::int32_t value) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);  // both builds are little-endian, as the game is
  return WriteBytes(address, bytes, 4, kPageReadWrite, false);
}

bool Memory::WriteFloat(GameAddress address, float value) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  return WriteBytes(address, bytes, 4, kPageReadWrite, false);
}

namespace {
std::optional<std::uint8_t> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return std::nullopt;
}
}  // namespace

bool Memory::HexToBytes(std::string_view text) {
  // Clearing first means every early return leaves PatchBuffer empty. Bytes are collected
  // separately and moved in only after every pair decodes.
  state_.PatchBuffer.clear();
  if (text.size() % 2 != 0) {
    return false;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const auto high = HexDigit(text[i]);
    const auto low = HexDigit(text[i + 1]);
    if (!high || !low) {
      return false;
    }
    // The first digit of a pair is the high nibble, so "C2" gives 12 << 4 | 2 = 0xC2.
    bytes.push_back(static_cast<std::uint8_t>(*high << 4 | *low));
  }
  state_.PatchBuffer = std::move(bytes);
  return true;
}

bool Memory::WriteHexBytes(GameAddress address, std::string_view text, std::int32_t count, PatchProtection protection) {
  const std::string copy(text);
  if (!HexToBytes(copy) || count <= 0) {
    return false;
  }
  // The write is capped at the decoded length, so "C20800" with count 6 writes 3 bytes.
  const std::size_t size = std::min(static_cast<std::size_t>(count), state_.PatchBuffer.size());
  // The PatchProtection values are the page-protection constants themselves, so the cast passes
  // them on unchanged; only Code asks for a flush.
  return WriteBytes(address, state_.PatchBuffer.data(), size, static_cast<std::uint32_t>(protection),
                    protection == PatchProtection::Code);
}

}  // namespace nitrokit
