/*
 * Builds the loader's start-up steps once, at compile time, as a fixed array; LoaderSequence hands
 * it out and LoaderFixedWaitMs sums its pauses.
 */
#include "pages/core/loader_sequence.h"

#include <array>

#include "packs/unlock_packs.h"

namespace startgrid {
namespace {

using enum LoaderOp;

constexpr LoaderStep ProgressStep(LoaderOp op, int32_t value = 0, std::string_view text = {}) {
  return LoaderStep{op, value, text};
}

// "Load cars..." only completes the bar: 25 times widen by 5, events, pause 45 ms.
constexpr int kCarSteps = 25;

// The array holds 110 steps: 9 before the packs, 5 for each of four packs, 2 before the car steps,
// 75 car steps and 4 at the end. A different pack count makes the size check fail at compile time.
// Fill widths run 25, then 50 to 125 with the packs.
constexpr auto MakeSequence() {
  std::array<LoaderStep, 35 + 3 * kCarSteps> s{};
  size_t i = 0;
  auto add = [&](LoaderOp op, int32_t value = 0, std::string_view text = {}) {
    s[i++] = ProgressStep(op, value, text);
  };
  add(CentreWindow);
  add(ShowWindow);
  add(DoEvents);
  add(Pause, 500);
  add(SetFillWidth, 25);
  add(ShowProgress);
  add(DoEvents);
  add(FindSaveFolder);
  add(Pause, 500);
  for (int32_t pack = 1; pack <= kUnlockPackCount; ++pack) {
    add(SetFillWidth, 25 * (pack + 1));
    add(SetMessage, 0, UnlockPackLoadMessage(pack));
    add(DoEvents);
    add(Pause, 500);
    add(LoadUnlockPack, pack);
  }
  add(ListExistingProfiles);
  add(SetMessage, 0, "Load cars...");
  for (int k = 0; k < kCarSteps; ++k) {
    add(WidenFill, 5);
    add(DoEvents);
    add(Pause, 45);
  }
  add(EnableTimer);
  add(HideFill);
  add(SetMessage, 0, "Load program...");
  add(DoEvents);
  if (i != s.size()) throw "loader sequence size mismatch";  // compile-time check in constexpr
  return s;
}

constexpr auto kSequence = MakeSequence();

}  // namespace

std::span<const LoaderStep> LoaderSequence() { return kSequence; }

// With this sequence the pauses are 2 * 500 + 4 * 500 + 25 * 45 = 4125 ms, plus 1500 for the
// hand-over, giving 5625.
int32_t LoaderFixedWaitMs() {
  int32_t total = kLoaderHandOverDelayMs;
  for (const LoaderStep& step : kSequence)
    if (step.op == LoaderOp::Pause) total += step.value;
  return total;
}

}  // namespace startgrid
