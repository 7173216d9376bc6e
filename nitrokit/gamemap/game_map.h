// Fixed places in the game's memory (Retail 1.0 and Patch 1.1), the car record layout,
// and the walk along the pointer chain to the car record.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "process/memory.h"

namespace nitrokit {

inline constexpr GameAddress CarPointerAddress = 0x89CDA8;
inline constexpr GameAddress NitrousPointerAddress = 0x89CCF8;
inline constexpr GameAddress MoneyAddress = 0x861E74;
inline constexpr GameAddress CameraCodeAddress = 0x447270;
inline constexpr GameAddress EngineCodeAddress = 0x5A0F1A;
inline constexpr GameAddress EngineCodeAddressAlt = 0x5A119A;

// Offsets of the two nitrous counters from the pointer read at NitrousPointerAddress (64 + 1044, 64 + 1052).
inline constexpr std::int32_t NitrousCounterOffset1 = 0x454;
inline constexpr std::int32_t NitrousCounterOffset2 = 0x45C;

// The first byte at EngineCodeAddress that sends the engine patch to EngineCodeAddressAlt.
inline constexpr std::uint8_t EngineSiteSelector = 0x83;

// Code patches, as hexadecimal text with their byte counts.
inline constexpr const char* EnginePatch = "909090909090";  // six NOPs
inline constexpr std::int32_t EnginePatchCount = 6;
inline constexpr const char* CameraLockOn = "C20800";   // RET 8
inline constexpr const char* CameraLockOff = "558BEC";  // PUSH EBP; MOV EBP, ESP
inline constexpr std::int32_t CameraPatchCount = 3;

// The first bytes of the camera routine in the builds the addresses above hold for: its standard
// opening, or the camera lock's RET 8 over it. Any other bytes there mean another build of the game.
inline constexpr std::array<std::uint8_t, 3> CameraRoutineOpening = {0x55, 0x8B, 0xEC};
inline constexpr std::array<std::uint8_t, 3> CameraRoutineLocked = {0xC2, 0x08, 0x00};

enum class GameBuild { AccessDenied, Unknown, Known };

// Whether the game process found by the last FindGame opens with the trainer's rights, and whether it is
// a build the trainer knows, from the bytes at CameraCodeAddress; a failed read is an unknown build.
// One open-read-close cycle.
GameBuild CheckGameBuild(Memory& memory);

// Offsets in `CarRecord` (all fields are 32-bit floats).
namespace CarRecord {
inline constexpr std::int32_t Position = 80;      // x, y, z
inline constexpr std::int32_t Orientation1 = 96;  // forward direction
inline constexpr std::int32_t Orientation2 = 112;
inline constexpr std::int32_t Orientation3 = 128;
inline constexpr std::int32_t Velocity = 160;  // z is vertical
inline constexpr std::int32_t AngularVelocity = 176;
}  // namespace CarRecord

// The eighteen floats stored and restored by the position memory, in this order.
inline constexpr std::array<std::int32_t, 18> CarStateFields = {80,  84,  88,  96,  100, 104, 112, 116, 120,
                                                                128, 132, 136, 160, 164, 168, 176, 180, 184};

// Address arithmetic is 32-bit signed, the same in every build. A sum that overflows has no value:
// the step that needed it is abandoned.
std::optional<std::int32_t> AddressSum(std::int32_t base, std::int32_t offset);

// The same sum as an address of the game process (the 32 bits taken as unsigned).
std::optional<GameAddress> FieldAddress(std::int32_t base, std::int32_t offset);

inline GameAddress AsGameAddress(std::int32_t value) { return static_cast<GameAddress>(value); }

// Result of walking the chain CarPointerAddress -> a; a + 32 -> b; C = b - 48.
struct CarLocation {
  std::int32_t C = 0;      // base of CarRecord, as far as it could be computed
  bool computed = false;   // false when an address sum overflowed
  bool chainRead = false;  // both links were read successfully from the game
  bool Usable() const { return computed && chainRead; }
};

// Walks the pointer chain afresh (two reads); nothing is cached.
CarLocation LocateCar(Memory& memory);

}  // namespace nitrokit
