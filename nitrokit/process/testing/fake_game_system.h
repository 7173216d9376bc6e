// In-memory stand-in for the game process and the system calls that reach it.
// Memory is sparse (4 KiB pages with a protection each); reads can be made to fail at chosen
// addresses; the game can exit and come back under another process id. Every call is logged.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "process/game_system.h"

namespace nitrokit::testing {

inline constexpr std::uint32_t kPageNoAccess = 0x01;
inline constexpr std::uint32_t kPageReadOnly = 0x02;
inline constexpr std::uint32_t kPageExecuteRead = 0x20;

enum class CallKind { FindWindow, GetProcessId, OpenProcess, Read, Protect, Write, Flush, Close };

struct SystemCall {
  CallKind kind = CallKind::FindWindow;
  ProcessHandleValue handle = 0;
  std::uint32_t processId = 0;  // the process the handle refers to, or the id asked for
  GameAddress address = 0;
  std::size_t size = 0;
  std::uint32_t protection = 0;
  std::vector<std::uint8_t> bytes;  // what a write carried
};

class FakeGameSystem : public GameSystem {
 public:
  static constexpr GameAddress kPageSize = 0x1000;

  // --- the game ------------------------------------------------------------------------------
  // Starts a game process with this id and a window of the given class; its memory is empty.
  void StartGame(std::uint32_t processId, WindowHandle window = 0x1234, const std::string& className = "GameFrame");
  // The window disappears and the process ends; its memory is kept for inspection.
  void ExitGame();
  std::uint32_t RunningProcessId() const { return running_; }

  // Maps [address, address + size) in the running game with a protection (whole pages).
  void Map(GameAddress address, std::size_t size, std::uint32_t protection = kPageReadWrite);
  void FailReadsAt(GameAddress address) { failingReads_[running_].insert(address); }
  void DenyOpen(bool deny) { denyOpen_ = deny; }

  void PokeBytes(GameAddress address, const std::vector<std::uint8_t>& bytes, std::uint32_t processId = 0);
  void PokeInt32(GameAddress address, std::int32_t value);
  void PokeFloat(GameAddress address, float value);
  std::vector<std::uint8_t> PeekBytes(GameAddress address, std::size_t size, std::uint32_t processId = 0) const;
  std::int32_t PeekInt32(GameAddress address, std::uint32_t processId = 0) const;
  float PeekFloat(GameAddress address) const;
  std::uint32_t ProtectionAt(GameAddress address, std::uint32_t processId = 0) const;

  // --- the log ---------------------------------------------------------------------------------
  const std::vector<SystemCall>& Calls() const { return calls_; }
  std::vector<SystemCall> Writes() const;  // successful and failed write attempts alike
  int Count(CallKind kind) const;
  void ClearLog() { calls_.clear(); }
  int OpenHandles() const { return static_cast<int>(handles_.size()); }

  // --- GameSystem -------------------------------------------------------------------------------
  WindowHandle FindWindowA(const char* className, const char* windowName) override;
  std::uint32_t GetWindowThreadProcessId(WindowHandle window, std::uint32_t* processId) override;
  ProcessHandleValue OpenProcess(std::uint32_t access, bool inheritHandle, std::uint32_t processId) override;
  bool ReadProcessMemory(ProcessHandleValue process, GameAddress address, void* buffer, std::size_t size,
                         std::size_t* bytesRead) override;
  bool VirtualProtectEx(ProcessHandleValue process, GameAddress address, std::size_t size, std::uint32_t newProtection,
                        std::uint32_t* oldProtection) override;
  bool WriteProcessMemory(ProcessHandleValue process, GameAddress address, const void* buffer, std::size_t size,
                          std::size_t* bytesWritten) override;
  bool FlushInstructionCache(ProcessHandleValue process, GameAddress address, std::size_t size) override;
  bool CloseHandle(ProcessHandleValue handle) override;

 private:
  struct Page {
    std::uint32_t protection = kPageReadWrite;
    std::array<std::uint8_t, kPageSize> bytes{};
  };
  using PageMap = std::map<GameAddress, Page>;

  std::uint32_t Pid(std::uint32_t processId) const { return processId ? processId : running_; }
  std::uint32_t ProcessOf(ProcessHandleValue handle) const;
  const Page* FindPage(std::uint32_t processId, GameAddress address) const;
  Page* FindPage(std::uint32_t processId, GameAddress address);

  std::map<std::uint32_t, PageMap> memory_;
  std::map<std::uint32_t, std::set<GameAddress>> failingReads_;
  std::map<ProcessHandleValue, std::uint32_t> handles_;
  std::vector<SystemCall> calls_;
  std::uint32_t running_ = 0;
  WindowHandle window_ = 0;
  std::string className_;
  bool denyOpen_ = false;
  ProcessHandleValue nextHandle_ = 0x100;
};

}  // namespace nitrokit::testing
