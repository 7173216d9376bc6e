// Which key runs which page action. The pages see every key before the focused control does;
// one press (not its auto-repeats) runs the page's action once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/mod_main.h"

namespace startgrid {

enum class PageAction { None, Continue, Quit };

inline constexpr uint32_t kKeyEnter = 13;   // VK_RETURN
inline constexpr uint32_t kKeyEscape = 27;  // VK_ESCAPE

// autoRepeat: the key was already down (a held key's repeated key-down).
PageAction KeyAction(WindowId page, uint32_t virtualKey, bool autoRepeat);

// Which of `count` tab stops Tab (or Shift+Tab, `back`) moves the focus to from the stop `current`
// (none: the focus is elsewhere), round the ends; nullopt when there is none.
std::optional<size_t> NextTabStop(size_t count, std::optional<size_t> current, bool back);

}  // namespace startgrid
