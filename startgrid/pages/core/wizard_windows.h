// Which wizard windows are loaded: at most one instance of each, the hand-over order, and when the
// program ends (no window loaded any more). The Win32 layer keeps its windows in step with this.
#pragma once

#include <array>
#include <optional>

#include "core/mod_main.h"
#include "profile/profile_writer.h"

namespace startgrid {

class WizardWindows {
 public:
  // Show: false when the window is loaded already (it is only brought forward then).
  bool Load(WindowId window);
  // Unload: false when the window was not loaded.
  bool Unload(WindowId window);
  bool IsLoaded(WindowId window) const { return loaded_[Index(window)]; }
  int LoadedCount() const;
  // The program ends when no window is loaded.
  bool ProgramEnds() const { return LoadedCount() == 0; }

 private:
  static size_t Index(WindowId w) { return static_cast<size_t>(w); }
  std::array<bool, kWindowOrder.size()> loaded_{};
};

// The three steps every window leaves by, in this order.
enum class HandOverOp { ShowNext, UnloadCurrent, DoEvents };
inline constexpr std::array<HandOverOp, 3> kHandOverSteps = {HandOverOp::ShowNext, HandOverOp::UnloadCurrent,
                                                             HandOverOp::DoEvents};

// Where the money page goes after its create action: on to the extras page once the profile is written;
// back to the name page when another run took the name after the name page looked, the one page where
// another name can be typed; nowhere after any other refusal (the page stays for a corrected amount, or
// for another try).
std::optional<WindowId> PageAfterCreate(CreateResult::Status status);

// Runs the hand-over of `current` on `windows` (ShowNext only when there is a next window); returns
// the window shown next, or nullopt after the last page.
std::optional<WindowId> HandOver(WizardWindows& windows, WindowId current);

}  // namespace startgrid
