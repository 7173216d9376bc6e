// Prints the system calls and the time of one hotkey tick, against the in-memory fake game: idle with the
// same game as on the tick before (known build, unknown build, no game), on each change of the game the
// status line tells of, and with keys held.
#include <chrono>
#include <cstdio>

#include "hotkeys/testing/fake_trainer.h"

using namespace nitrokit;
using namespace nitrokit::testing;

namespace {
struct Bench : FakeTrainer {
  void Report(const char* what) {
    game.ClearLog();
    keys.queries.clear();
    statusLine.texts.clear();
    poll.Tick();
    std::printf(
        "%-44s calls %2zu: window lookups %d, process-id queries %d, opens %d, reads %d, writes %d, "
        "closes %d, key queries %zu; status-line writes %zu\n",
        what, game.Calls().size() + keys.queries.size(), game.Count(CallKind::FindWindow),
        game.Count(CallKind::GetProcessId), game.Count(CallKind::OpenProcess), game.Count(CallKind::Read),
        game.Count(CallKind::Write), game.Count(CallKind::Close), keys.queries.size(), statusLine.texts.size());
  }
  void StartGame(std::uint32_t processId, bool knownBuild) {
    FakeGameLayout::Install(game, processId);
    if (!knownBuild) game.PokeBytes(CameraCodeAddress, {0x8B, 0xFF, 0x55});
  }
};
}  // namespace

int main() {
  Bench b;
  b.Report("idle tick, no game (as at start):");
  b.StartGame(7, true);
  b.Report("change: game started, known build:");
  b.Report("idle tick, same game, known build:");
  b.game.ExitGame();
  b.Report("change: game closed:");
  b.StartGame(8, false);
  b.Report("change: game started, unknown build:");
  b.Report("idle tick, same game, unknown build:");
  b.StartGame(9, true);
  b.Report("change: another process, known build:");
  b.game.DenyOpen(true);
  b.StartGame(10, true);
  b.Report("change: game started, access denied:");
  b.Report("idle tick, same game, access denied:");
  b.game.DenyOpen(false);
  b.StartGame(11, true);
  b.poll.Tick();

  b.keys.Press(VirtualKey::Digit0 + 1);
  b.keys.Press(VirtualKey::Shift);
  b.poll.Tick();
  b.keys.ReleaseAll();
  b.keys.Press(VirtualKey::Digit0 + 1);
  b.keys.Press(VirtualKey::Control);
  b.Report("Control+1 (restore) tick:");
  b.keys.ReleaseAll();

  const int ticks = 200000;
  const auto timeIdleTicks = [&b](const char* what) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i) {
      b.poll.Tick();
      if (i % 1000 == 999) {  // the fakes log every call: keep the logs short
        b.game.ClearLog();
        b.keys.queries.clear();
      }
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    std::printf("core cost of an idle tick (fake system, %s): %.0f ns\n", what, ns / ticks);
  };
  timeIdleTicks("same game, known build");
  b.game.ExitGame();
  timeIdleTicks("no game");
  return 0;
}
