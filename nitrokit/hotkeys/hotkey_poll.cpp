#include "hotkeys/hotkey_poll.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "gamemap/game_map.h"

namespace nitrokit {

bool IsKeyDown(KeyState& keys, std::int32_t virtualKey) {
  const std::int32_t state = keys.GetAsyncKeyState(virtualKey);  // widened with its sign, as the system does
  return (static_cast<std::uint32_t>(state) & 0xFFFF8000u) != 0;
}

std::string_view StatusText(GameStatus status, bool underWine) {
  switch (status) {
    case GameStatus::NotRunning:
      return underWine ? "Game not running: start it in the same Wine prefix, as the same user"
                       : "Game not running: start the game";
    case GameStatus::Found: return "Game found";
    case GameStatus::AccessDenied: return "Game found, but access denied: run nitrokit as administrator";
    case GameStatus::UnknownBuild: return "Unknown game version: hotkeys off";
  }
  return {};
}

std::string Hex32(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
  return text;
}

namespace {

// Reads the three floats at base + offset, + 4, + 8; nothing when any address or read fails.
std::optional<std::array<float, 3>> ReadTriple(Memory& memory, std::int32_t base, std::int32_t offset) {
  std::array<float, 3> values{};
  for (std::int32_t i = 0; i < 3; ++i) {
    const auto address = FieldAddress(base, offset + 4 * i);
    if (!address) return std::nullopt;
    const auto value = memory.ReadFloat(*address);
    if (!value.ok) return std::nullopt;
    values[static_cast<std::size_t>(i)] = value.value;
  }
  return values;
}

// The car with its forward direction (`Orientation` row 1), read afresh: the two reads along the chain,
// then the three of the direction. Nothing when any of them fails.
struct HeadedCar {
  std::int32_t C;
  std::array<float, 3> forward;
};

std::optional<HeadedCar> LocateHeadedCar(Memory& memory) {
  const CarLocation car = LocateCar(memory);
  if (!car.Usable()) return std::nullopt;
  const auto forward = ReadTriple(memory, car.C, CarRecord::Orientation1);
  if (!forward) return std::nullopt;
  return HeadedCar{car.C, *forward};
}

// Reads one float field, changes it, writes it back. A failed read or a result that is not a finite
// number (a float overflow) abandons the write.
template <typename Change>
void UpdateField(Memory& memory, std::int32_t base, std::int32_t offset, Change change) {
  const auto address = FieldAddress(base, offset);
  if (!address) return;
  const auto value = memory.ReadFloat(*address);
  if (!value.ok) return;
  const float result = change(value.value);
  if (!std::isfinite(result)) return;
  memory.WriteFloat(*address, result);
}

void WriteField(Memory& memory, std::int32_t base, std::int32_t offset, float value) {
  const auto address = FieldAddress(base, offset);
  if (address && std::isfinite(value)) {
    memory.WriteFloat(*address, value);
  }
}

}  // namespace

template <typename Effect>
void HotkeyPoll::OncePerPress(std::int32_t virtualKey, Flag flag, Effect effect) {
  std::int16_t& held = KeyFlags[flag];
  if (!IsKeyDown(keys_, virtualKey)) {
    held = 0;
    return;
  }
  if (held) return;
  // A press while the hotkeys are off is used up: it does not act later, in another game. The press
  // counts as handled also when the effect found nothing to act on.
  if (HotkeysOn()) effect();
  held = -1;
}

template <typename Effect>
void HotkeyPoll::EveryTick(std::int32_t virtualKey, Effect effect) {
  if (IsKeyDown(keys_, virtualKey) && HotkeysOn()) effect();
}

void HotkeyPoll::Tick() {
  memory_.FindGame(GameWindowClass, nullptr);
  WatchGame();
  OncePerPress(VirtualKey::Insert, InsertHeld, [this] { RefillNitrous(NitrousFull); });
  OncePerPress(VirtualKey::Delete, DeleteHeld, [this] { RefillNitrous(NitrousShort); });
  OncePerPress(VirtualKey::Y, YHeld, [this] { DoubleVelocity(); });
  OncePerPress(VirtualKey::End, EndHeld, [this] { Jump(); });
  OncePerPress(VirtualKey::PageUp, PageUpHeld, [this] { StepForward(); });
  EveryTick(VirtualKey::PageDown, [this] { SuperBrakes(); });
  EveryTick(VirtualKey::U, [this] { NoBlownEngines(); });
  EveryTick(VirtualKey::I, [this] { InstantVelocity(); });
  EveryTick(VirtualKey::O, [this] { memory_.WriteInt32(MoneyAddress, LotsOfMoney); });
  OncePerPress(VirtualKey::L, LHeld, [this] { ToggleCameraLock(); });
  PositionKeys();
}

// Looks at the game once per process: a tick with the same process as the last one (or still none)
// makes no call here, so an idle tick makes only the lookup and the key queries.
void HotkeyPoll::WatchGame() {
  const std::uint32_t processId = memory_.State().GameProcessId;
  if (processId == seenProcessId_) return;
  seenProcessId_ = processId;
  GameStatus status = GameStatus::NotRunning;
  if (processId != 0) {
    switch (CheckGameBuild(memory_)) {
      case GameBuild::AccessDenied: status = GameStatus::AccessDenied; break;
      case GameBuild::Unknown: status = GameStatus::UnknownBuild; break;
      case GameBuild::Known: status = GameStatus::Found; break;
    }
  }
  if (status != status_) {
    status_ = status;
    statusLine_.SetText(StatusText(status, underWine_));
  }
}

void HotkeyPoll::RefillNitrous(std::int32_t value) {
  const auto record = memory_.ReadInt32(NitrousPointerAddress);
  if (!record.ok) return;  // no writes through a pointer that could not be read
  if (const auto first = FieldAddress(record.value, NitrousCounterOffset1)) memory_.WriteInt32(*first, value);
  if (const auto second = FieldAddress(record.value, NitrousCounterOffset2)) memory_.WriteInt32(*second, value);
}

void HotkeyPoll::DoubleVelocity() {
  const CarLocation car = LocateCar(memory_);
  if (!car.Usable()) return;
  for (std::int32_t axis = 0; axis < 3; ++axis) {
    UpdateField(memory_, car.C, CarRecord::Velocity + 4 * axis, [](float v) { return v + v; });
  }
}

void HotkeyPoll::Jump() {
  const CarLocation car = LocateCar(memory_);
  if (!car.Usable()) return;
  UpdateField(memory_, car.C, CarRecord::Velocity + 8, [](float v) { return v + 10.0f; });
}

void HotkeyPoll::StepForward() {
  const auto car = LocateHeadedCar(memory_);
  if (!car) return;
  for (std::int32_t axis = 0; axis < 3; ++axis) {
    const float f = car->forward[static_cast<std::size_t>(axis)];
    UpdateField(memory_, car->C, CarRecord::Position + 4 * axis, [f](float p) { return p + 4.0f * f; });
  }
}

void HotkeyPoll::SuperBrakes() {
  const CarLocation car = LocateCar(memory_);
  if (!car.computed) return;
  // The text is built from whatever the reads yielded, also without a game.
  clipboard_.SetText(Hex32(AsGameAddress(car.C)));
  if (!car.Usable()) return;
  for (std::int32_t axis = 0; axis < 3; ++axis) WriteField(memory_, car.C, CarRecord::Velocity + 4 * axis, 0.0f);
  for (std::int32_t axis = 0; axis < 3; ++axis) {
    WriteField(memory_, car.C, CarRecord::AngularVelocity + 4 * axis, 0.0f);
  }
}

void HotkeyPoll::NoBlownEngines() {
  const auto selector = memory_.ReadByte(EngineCodeAddress);
  if (!selector.ok) return;  // never patch code chosen by a stale byte
  const GameAddress site = selector.value == EngineSiteSelector ? EngineCodeAddressAlt : EngineCodeAddress;
  memory_.WriteHexBytes(site, EnginePatch, EnginePatchCount, PatchProtection::Code);
}

void HotkeyPoll::InstantVelocity() {
  const auto car = LocateHeadedCar(memory_);
  if (!car) return;
  for (std::int32_t axis = 0; axis < 3; ++axis) {
    const float speed = InstantSpeed * car->forward[static_cast<std::size_t>(axis)];
    WriteField(memory_, car->C, CarRecord::Velocity + 4 * axis, speed);
  }
}

void HotkeyPoll::ToggleCameraLock() {
  // The toggle follows the presses alone, whatever happened to the game in between.
  if (KeyFlags[CameraToggle]) {
    memory_.WriteHexBytes(CameraCodeAddress, CameraLockOn, CameraPatchCount, PatchProtection::Code);
    KeyFlags[CameraToggle] = 0;
  } else {
    memory_.WriteHexBytes(CameraCodeAddress, CameraLockOff, CameraPatchCount, PatchProtection::Code);
    KeyFlags[CameraToggle] = -1;
  }
}

void HotkeyPoll::PositionKeys() {
  // Digits 1 to 9 are slots 0 to 8, digit 0 is slot 9. Shift is asked first and wins over Control.
  for (std::int16_t slot = 0; slot < 10; ++slot) {
    const std::int32_t digitKey = VirtualKey::Digit0 + (slot + 1) % 10;
    if (!IsKeyDown(keys_, digitKey) || !HotkeysOn()) continue;
    if (IsKeyDown(keys_, VirtualKey::Shift)) {
      savepos(memory_, Positions, slot);
    } else if (IsKeyDown(keys_, VirtualKey::Control)) {
      loadpos(memory_, Positions, slot);
    }
  }
}

}  // namespace nitrokit
