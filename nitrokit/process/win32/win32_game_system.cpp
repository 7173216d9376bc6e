/*
 * Forwards each GameSystem call to the Windows function of the same name. Handle values become
 * HANDLE, 32-bit game addresses become pointers, and BOOL results become bool. Read, write and
 * protect copy the system's out-value back even when the call fails, so partial counts reach the
 * caller.
 */
#include "process/win32/win32_game_system.h"

#include <windows.h>

namespace nitrokit {

namespace {
// Handle values are the system's handle bits, converted back unchanged.
HANDLE AsHandle(ProcessHandleValue value) { return reinterpret_cast<HANDLE>(value); }
// Game addresses are 32-bit; zero-extended they are the same address in a 64-bit view of the process.
LPVOID AsPointer(GameAddress address) { return reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(address)); }
}  // namespace

WindowHandle Win32GameSystem::FindWindowA(const char* className, const char* windowName) {
  return reinterpret_cast<WindowHandle>(::FindWindowA(className, windowName));
}

std::uint32_t Win32GameSystem::GetWindowThreadProcessId(WindowHandle window, std::uint32_t* processId) {
  DWORD id = 0;
  const DWORD thread = ::GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &id);
  // The process id is written only when a thread is found, so a bad window leaves *processId
  // alone, just as in the fake.
  if (thread != 0) {
    *processId = id;
  }
  return thread;
}

ProcessHandleValue Win32GameSystem::OpenProcess(std::uint32_t access, bool inheritHandle, std::uint32_t processId) {
  return reinterpret_cast<ProcessHandleValue>(::OpenProcess(access, inheritHandle ? TRUE : FALSE, processId));
}

bool Win32GameSystem::ReadProcessMemory(ProcessHandleValue process, GameAddress address, void* buffer, std::size_t size,
                                        std::size_t* bytesRead) {
  SIZE_T done = 0;
  const BOOL ok = ::ReadProcessMemory(AsHandle(process), AsPointer(address), buffer, size, &done);
  *bytesRead = done;
  return ok != FALSE;
}

bool Win32GameSystem::VirtualProtectEx(ProcessHandleValue process, GameAddress address, std::size_t size,
                                       std::uint32_t newProtection, std::uint32_t* oldProtection) {
  DWORD old = 0;
  const BOOL ok = ::VirtualProtectEx(AsHandle(process), AsPointer(address), size, newProtection, &old);
  *oldProtection = old;
  return ok != FALSE;
}

bool Win32GameSystem::WriteProcessMemory(ProcessHandleValue process, GameAddress address, const void* buffer,
                                         std::size_t size, std::size_t* bytesWritten) {
  SIZE_T done = 0;
  const BOOL ok = ::WriteProcessMemory(AsHandle(process), AsPointer(address), buffer, size, &done);
  *bytesWritten = done;
  return ok != FALSE;
}

bool Win32GameSystem::FlushInstructionCache(ProcessHandleValue process, GameAddress address, std::size_t size) {
  return ::FlushInstructionCache(AsHandle(process), AsPointer(address), size) != FALSE;
}

bool Win32GameSystem::CloseHandle(ProcessHandleValue handle) { return ::CloseHandle(AsHandle(handle)) != FALSE; }

}  // namespace nitrokit
