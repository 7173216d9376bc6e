#include "pages/core/page_keys.h"

namespace startgrid {

PageAction KeyAction(WindowId page, uint32_t virtualKey, bool autoRepeat) {
  if (autoRepeat || page == WindowId::frmIntro) return PageAction::None;  // the loader takes no keys
  if (virtualKey == kKeyEnter) return PageAction::Continue;
  // The extras page has no Quit button; Esc does nothing there.
  if (virtualKey == kKeyEscape && page != WindowId::frm05) return PageAction::Quit;
  return PageAction::None;
}

}  // namespace startgrid
