// The operating-system calls through which the trainer reaches the game process.
// The Win32 build passes them straight to the system; tests use an in-memory fake.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nitrokit {

using WindowHandle = std::uintptr_t;        // 0: no window
using ProcessHandleValue = std::uintptr_t;  // 0: no handle
using GameAddress = std::uint32_t;          // the game is a 32-bit process

// Rights asked for when opening the game: query information, VM write, VM read, VM operation.
inline constexpr std::uint32_t kGameProcessAccess = 0x438;
inline constexpr std::uint32_t kPageReadWrite = 0x04;
inline constexpr std::uint32_t kPageExecuteReadWrite = 0x40;

class GameSystem {
 public:
  virtual ~GameSystem() = default;

  // className and windowName are ANSI text; windowName may be null (any title).
  virtual WindowHandle FindWindowA(const char* className, const char* windowName) = 0;
  // Returns the owning thread id (0 on failure) and stores the process id.
  virtual std::uint32_t GetWindowThreadProcessId(WindowHandle window, std::uint32_t* processId) = 0;
  virtual ProcessHandleValue OpenProcess(std::uint32_t access, bool inheritHandle, std::uint32_t processId) = 0;
  virtual bool ReadProcessMemory(ProcessHandleValue process, GameAddress address, void* buffer, std::size_t size,
                                 std::size_t* bytesRead) = 0;
  virtual bool VirtualProtectEx(ProcessHandleValue process, GameAddress address, std::size_t size,
                                std::uint32_t newProtection, std::uint32_t* oldProtection) = 0;
  virtual bool WriteProcessMemory(ProcessHandleValue process, GameAddress address, const void* buffer, std::size_t size,
                                  std::size_t* bytesWritten) = 0;
  virtual bool FlushInstructionCache(ProcessHandleValue process, GameAddress address, std::size_t size) = 0;
  virtual bool CloseHandle(ProcessHandleValue handle) = 0;
};

}  // namespace nitrokit
