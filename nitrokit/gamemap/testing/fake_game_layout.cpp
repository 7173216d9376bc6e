/*
 * Starts a fake game and lays it out: one mapped page at each fixed place and record, with code
 * pages execute-read, then the pointer chain, nitrous counters, money, the unpatched camera
 * opening, both engine sites and the car state.
 */
#include "gamemap/testing/fake_game_layout.h"

namespace nitrokit::testing {

void FakeGameLayout::Install(FakeGameSystem& game, std::uint32_t processId) {
  game.StartGame(processId);
  game.Map(CarPointerAddress & ~0xFFFu, 0x1000);
  game.Map(MoneyAddress & ~0xFFFu, 0x1000);
  game.Map(ChainLink, 0x1000);
  game.Map(Car, 0x1000);
  game.Map(Nitrous, 0x1000);
  game.Map(CameraCodeAddress & ~0xFFFu, 0x1000, kPageExecuteRead);
  // Two pages from 0x5A0000 also cover EngineCodeAddressAlt at 0x5A119A.
  game.Map(EngineCodeAddress & ~0xFFFu, 0x2000, kPageExecuteRead);

  game.PokeInt32(CarPointerAddress, static_cast<std::int32_t>(ChainLink));
  game.PokeInt32(ChainLink + 32, static_cast<std::int32_t>(Car + 48));
  game.PokeInt32(NitrousPointerAddress, static_cast<std::int32_t>(Nitrous));
  game.PokeInt32(Nitrous + NitrousCounterOffset1, 12);
  game.PokeInt32(Nitrous + NitrousCounterOffset2, 34);
  game.PokeInt32(MoneyAddress, 5000);
  game.PokeBytes(CameraCodeAddress, {0x55, 0x8B, 0xEC, 0x83, 0xE4, 0xF8});
  // The first byte is 0x0F, not EngineSiteSelector, so the engine patch goes to EngineCodeAddress.
  game.PokeBytes(EngineCodeAddress, {0x0F, 0x85, 0x10, 0x02, 0x00, 0x00, 0x8B});
  game.PokeBytes(EngineCodeAddressAlt, {0x0F, 0x84, 0x20, 0x01, 0x00, 0x00, 0x8B});
  for (std::size_t k = 0; k < CarStateFields.size(); ++k) {
    game.PokeFloat(Car + CarStateFields[k], CarState[k]);
  }
}

}  // namespace nitrokit::testing
