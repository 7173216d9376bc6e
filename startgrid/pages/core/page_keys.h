// Which key runs which page action. The pages see every key before the focused control does;
// one press (not its auto-repeats) runs the page's action once.
#pragma once

#include <cstdint>

namespace startgrid {

enum class PageAction { None, Continue, Quit };

inline constexpr uint32_t kKeyEnter = 13;   // VK_RETURN
inline constexpr uint32_t kKeyEscape = 27;  // VK_ESCAPE

// page: position in the window order (0 the loader, 1 to 5 the pages frm01 .. frm05).
// autoRepeat: the key was already down (a held key's repeated key-down).
PageAction KeyAction(int32_t page, uint32_t virtualKey, bool autoRepeat);

}  // namespace startgrid
