#include "pages/core/page_keys.h"

namespace startgrid {

PageAction KeyAction(WindowId page, uint32_t virtualKey, bool autoRepeat) {
  if (autoRepeat || page == WindowId::frmIntro) return PageAction::None;  // the loader takes no keys
  if (virtualKey == kKeyEnter) return PageAction::Continue;
  // The extras page has no Quit button; Esc does nothing there.
  if (virtualKey == kKeyEscape && page != WindowId::frm05) return PageAction::Quit;
  return PageAction::None;
}

std::optional<size_t> NextTabStop(size_t count, std::optional<size_t> current, bool back) {
  if (count == 0) return std::nullopt;
  if (!current || *current >= count) return back ? count - 1 : 0;
  return back ? (*current + count - 1) % count : (*current + 1) % count;
}

}  // namespace startgrid
