// The game-process calls as the Windows system makes them.
#pragma once

#include "process/game_system.h"

namespace nitrokit {

// The GameSystem used in production. It holds no state, and every call goes straight to Windows.
class Win32GameSystem final : public GameSystem {
 public:
  WindowHandle FindWindowA(const char* className, const char* windowName) override;
  std::uint32_t GetWindowThreadProcessId(WindowHandle window, std::uint32_t* processId) override;
  ProcessHandleValue OpenProcess(std::uint32_t access, bool inheritHandle, std::uint32_t processId) override;
  // True only when the system reports success. *bytesRead always receives the system's count.
  bool ReadProcessMemory(ProcessHandleValue process, GameAddress address, void* buffer, std::size_t size,
                         std::size_t* bytesRead) override;
  // *oldProtection is set even on failure.
  bool VirtualProtectEx(ProcessHandleValue process, GameAddress address, std::size_t size, std::uint32_t newProtection,
                        std::uint32_t* oldProtection) override;
  // *bytesWritten gets the system's count whether or not the write succeeds.
  bool WriteProcessMemory(ProcessHandleValue process, GameAddress address, const void* buffer, std::size_t size,
                          std::size_t* bytesWritten) override;
  bool FlushInstructionCache(ProcessHandleValue process, GameAddress address, std::size_t size) override;
  bool CloseHandle(ProcessHandleValue handle) override;
};

}  // namespace nitrokit
