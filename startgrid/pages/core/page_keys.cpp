#include "core/page_keys.h"

namespace startgrid {

PageAction KeyAction(int32_t page, uint32_t virtualKey, bool autoRepeat) {
  if (autoRepeat || page < 1 || page > 5) return PageAction::None;  // the loader takes no keys
  if (virtualKey == kKeyEnter) return PageAction::Continue;
  // The extras page has no Quit button; Esc does nothing there.
  if (virtualKey == kKeyEscape && page <= 4) return PageAction::Quit;
  return PageAction::None;
}

}  // namespace startgrid
