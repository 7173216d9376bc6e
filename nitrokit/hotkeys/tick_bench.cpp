// Prints the system calls and the time of one hotkey tick, against the in-memory fake game.
#include <chrono>
#include <cstdio>

#include "gamemap/testing/fake_game_layout.h"
#include "hotkeys/hotkey_poll.h"
#include "hotkeys/testing/fake_input.h"

using namespace nitrokit;
using namespace nitrokit::testing;

namespace {
void Report(const char* what, FakeGameSystem& game, FakeKeyState& keys, HotkeyPoll& poll) {
  game.ClearLog();
  keys.queries.clear();
  poll.Tick();
  std::printf("%-40s window lookups %d, process-id queries %d, opens %d, reads %d, writes %d, key queries %zu\n", what,
              game.Count(CallKind::FindWindow), game.Count(CallKind::GetProcessId), game.Count(CallKind::OpenProcess),
              game.Count(CallKind::Read), game.Count(CallKind::Write), keys.queries.size());
}
}  // namespace

int main() {
  FakeGameSystem game;
  FakeGameLayout::Install(game, 7);
  Memory memory(game);
  FakeKeyState keys;
  FakeClipboard clipboard;
  HotkeyPoll poll(memory, keys, clipboard);

  Report("idle tick, game running:", game, keys, poll);
  keys.Press(VirtualKey::Digit0 + 1);
  keys.Press(VirtualKey::Shift);
  poll.Tick();
  keys.ReleaseAll();
  keys.Press(VirtualKey::Digit0 + 1);
  keys.Press(VirtualKey::Control);
  Report("Control+1 (restore) tick:", game, keys, poll);
  keys.ReleaseAll();
  game.ExitGame();
  Report("idle tick, no game:", game, keys, poll);

  const int ticks = 200000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < ticks; ++i) poll.Tick();
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  std::printf("core cost of an idle tick (fake system, no game): %.0f ns\n", ns / ticks);
  return 0;
}
