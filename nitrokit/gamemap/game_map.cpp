/*
 * Does the game's 32-bit signed address arithmetic with overflow checks, walks the car pointer
 * chain and tells game builds apart. LocateCar reads a at CarPointerAddress, then b at a + 32, and
 * takes C = b - 48, stopping if either sum overflows.
 */
#include "gamemap/game_map.h"

namespace nitrokit {

std::optional<std::int32_t> AddressSum(std::int32_t base, std::int32_t offset) {
  std::int32_t sum = 0;
  if (__builtin_add_overflow(base, offset, &sum)) {
    return std::nullopt;
  }
  return sum;
}

std::optional<GameAddress> FieldAddress(std::int32_t base, std::int32_t offset) {
  const auto sum = AddressSum(base, offset);
  if (!sum) return std::nullopt;
  return AsGameAddress(*sum);
}

CarLocation LocateCar(Memory& memory) {
  CarLocation location;
  const auto a = memory.ReadInt32(CarPointerAddress);
  // a.value is used even after a failed read; chainRead records the failure apart from computed.
  const auto link = FieldAddress(a.value, 32);
  if (!link) return location;
  const auto b = memory.ReadInt32(*link);
  const auto c = AddressSum(b.value, -48);
  if (!c) return location;
  location.C = *c;
  location.computed = true;
  location.chainRead = a.ok && b.ok;
  return location;
}

GameBuild CheckGameBuild(Memory& memory) {
  std::array<std::uint8_t, 3> code{};
  switch (memory.CheckProcess(CameraCodeAddress, code)) {
    case ProcessCheck::CannotOpen: return GameBuild::AccessDenied;
    case ProcessCheck::ReadFailed: return GameBuild::Unknown;
    case ProcessCheck::Read: break;
  }
  // The locked bytes also count as known, since the trainer's own camera patch may already be
  // there.
  return code == CameraRoutineOpening || code == CameraRoutineLocked ? GameBuild::Known : GameBuild::Unknown;
}

}  // namespace nitrokit
