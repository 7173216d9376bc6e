// The hotkey poll over an in-memory game, keyboard, clipboard and status line, for the poll's tests and
// its benchmark.
#pragma once

#include <cstdint>

#include "gamemap/testing/fake_game_layout.h"
#include "hotkeys/hotkey_poll.h"
#include "hotkeys/testing/fake_input.h"

namespace nitrokit::testing {

struct FakeTrainer {
  // Replaces the game by a fresh one under this process id, laid out as the trainer expects it. The
  // poll keeps what it has seen and stored.
  void NewGame(std::uint32_t processId = 7) {
    game = FakeGameSystem();
    FakeGameLayout::Install(game, processId);
  }

  FakeGameSystem game;
  Memory memory{game};
  FakeKeyState keys;
  FakeClipboard clipboard;
  FakeStatusLine statusLine;
  HotkeyPoll poll{memory, keys, clipboard, statusLine};
};

}  // namespace nitrokit::testing
