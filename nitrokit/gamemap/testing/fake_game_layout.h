// Places a consistent game in a FakeGameSystem: the pointer chain, a car record, a nitrous record,
// money and the three code sites, with the protections a running game has.
#pragma once

#include <array>

#include "gamemap/game_map.h"
#include "process/testing/fake_game_system.h"

namespace nitrokit::testing {

struct FakeGameLayout {
  static constexpr GameAddress ChainLink = 0x00A01000;  // a, read at CarPointerAddress
  static constexpr GameAddress Car = 0x00B02000;        // C; b = C + 48 lies at a + 32
  static constexpr GameAddress Nitrous = 0x00C03000;    // P, read at NitrousPointerAddress

  // The car's eighteen CarStateFields values as installed.
  static constexpr std::array<float, 18> CarState = {
      10.0f, 20.0f, 30.0f,  // position
      0.6f,  0.8f,  0.0f,   // orientation row 1 (forward)
      -0.8f, 0.6f,  0.0f,   // row 2
      0.0f,  0.0f,  1.0f,   // row 3
      1.5f,  -2.0f, 3.25f,  // velocity
      0.1f,  0.2f,  0.3f,   // angular velocity
  };

  // Starts a game with this process id and lays it out.
  static void Install(FakeGameSystem& game, std::uint32_t processId);
  static float Field(const FakeGameSystem& game, std::int32_t offset) { return game.PeekFloat(Car + offset); }
};

}  // namespace nitrokit::testing
