// The hotkey poll: one tick every 50 ms looks the game up and answers every held hotkey.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "hotkeys/input.h"
#include "positions/stored_positions.h"
#include "process/memory.h"

namespace nitrokit {

namespace VirtualKey {
inline constexpr std::int32_t Shift = 0x10;
inline constexpr std::int32_t Control = 0x11;
inline constexpr std::int32_t PageUp = 0x21;
inline constexpr std::int32_t PageDown = 0x22;
inline constexpr std::int32_t End = 0x23;
inline constexpr std::int32_t Insert = 0x2D;
inline constexpr std::int32_t Delete = 0x2E;
inline constexpr std::int32_t Digit0 = 0x30;  // Digit0 + d for the digit d
inline constexpr std::int32_t I = 0x49;
inline constexpr std::int32_t L = 0x4C;
inline constexpr std::int32_t O = 0x4F;
inline constexpr std::int32_t U = 0x55;
inline constexpr std::int32_t Y = 0x59;
}  // namespace VirtualKey

inline constexpr const char* GameWindowClass = "GameFrame";
inline constexpr std::int32_t NitrousFull = 9999999;
inline constexpr std::int32_t NitrousShort = 8000;
inline constexpr std::int32_t LotsOfMoney = 99999999;
// The speed that I gives until the slider first moves; the slider starts there too.
inline constexpr int StartingInstantSpeed = 105;

// What the trainer tells the player about the game, on its status line, with what to do when it finds
// none: under Wine the game is found only in the same prefix, run by the same user.
enum class GameStatus { NotRunning, Found, AccessDenied, UnknownBuild };
std::string_view StatusText(GameStatus status, bool underWine = false);

// Upper-case hexadecimal of a 32-bit value, no prefix, no leading zeros ("0" for zero).
std::string Hex32(std::uint32_t value);

class HotkeyPoll {
 public:
  // Indices into KeyFlags.
  enum Flag { InsertHeld = 0, DeleteHeld = 1, YHeld = 2, EndHeld = 3, PageUpHeld = 4, LHeld = 8, CameraToggle = 9 };

  // The status line shows StatusText(GameStatus::NotRunning, underWine) until the poll changes it.
  HotkeyPoll(Memory& memory, KeyState& keys, Clipboard& clipboard, StatusLine& statusLine, bool underWine = false)
      : memory_(memory), keys_(keys), clipboard_(clipboard), statusLine_(statusLine), underWine_(underWine) {}
  HotkeyPoll(const HotkeyPoll&) = delete;
  HotkeyPoll& operator=(const HotkeyPoll&) = delete;

  // One tick: FindGame, a look at a newly found game process, then the eleven rows in order. A failure
  // inside a row abandons that row only.
  void Tick();

  GameStatus Status() const { return status_; }
  // The keys act on a game of a known build, and without a game (they reach nothing then); never on a
  // game whose build is unknown or could not be checked.
  bool HotkeysOn() const { return status_ == GameStatus::NotRunning || status_ == GameStatus::Found; }

  // Speed that I gives the car along its heading; the slider sets it.
  float InstantSpeed = StartingInstantSpeed;
  // 0 is false, -1 is true; all false at start.
  std::array<std::int16_t, 11> KeyFlags{};
  // The slots that Shift and Control with a digit store into and restore from.
  StoredPositions Positions;

 private:
  template <typename Effect>
  void OncePerPress(std::int32_t virtualKey, Flag flag, Effect effect);
  template <typename Effect>
  void EveryTick(std::int32_t virtualKey, Effect effect);

  void RefillNitrous(std::int32_t value);
  void DoubleVelocity();
  void Jump();
  void StepForward();
  void SuperBrakes();
  void NoBlownEngines();
  void InstantVelocity();
  void ToggleCameraLock();
  void PositionKeys();
  void WatchGame();

  Memory& memory_;
  KeyState& keys_;
  Clipboard& clipboard_;
  StatusLine& statusLine_;
  bool underWine_;
  std::uint32_t seenProcessId_ = 0;  // the game process the status tells of; 0: none
  GameStatus status_ = GameStatus::NotRunning;
};

}  // namespace nitrokit
