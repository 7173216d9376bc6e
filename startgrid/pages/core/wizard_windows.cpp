/*
 * Keeps a loaded flag per WindowId and plays a hand-over on it: the next window is loaded before
 * the current is unloaded, so one window stays loaded between pages, and only after the last page
 * does the count reach zero.
 */
#include "pages/core/wizard_windows.h"

namespace startgrid {

bool WizardWindows::Load(WindowId window) {
  // A second load changes nothing, so each window counts once.
  if (loaded_[Index(window)]) return false;
  loaded_[Index(window)] = true;
  return true;
}

bool WizardWindows::Unload(WindowId window) {
  if (!loaded_[Index(window)]) return false;
  loaded_[Index(window)] = false;
  return true;
}

int WizardWindows::LoadedCount() const {
  int n = 0;
  for (bool b : loaded_) n += b ? 1 : 0;
  return n;
}

std::optional<WindowId> PageAfterCreate(CreateResult::Status status) {
  switch (status) {
    case CreateResult::Status::Written: return NextWindow(WindowId::frm04);
    case CreateResult::Status::AlreadyExists: return WindowId::frm01;
    case CreateResult::Status::MoneyRefused:
    // Both refusals keep the money page up.
    case CreateResult::Status::WriteFailed: break;
  }
  return std::nullopt;
}

std::optional<WindowId> HandOver(WizardWindows& windows, WindowId current) {
  const std::optional<WindowId> next = NextWindow(current);
  for (HandOverOp op : kHandOverSteps) {
    switch (op) {
      case HandOverOp::ShowNext:
        if (next) windows.Load(*next);
        break;
      case HandOverOp::UnloadCurrent: windows.Unload(current); break;
      case HandOverOp::DoEvents: break;
    }
  }
  return next;
}

}  // namespace startgrid
