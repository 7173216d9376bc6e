// The global keyboard state, the clipboard and the window's status line, as the hotkey poll sees them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nitrokit {

class KeyState {
 public:
  virtual ~KeyState() = default;
  // The asynchronous state of a key: bit 15 set while the key is down.
  virtual std::int16_t GetAsyncKeyState(std::int32_t virtualKey) = 0;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Empties the clipboard, then puts the text on it.
  virtual void SetText(const std::string& text) = 0;
};

class StatusLine {
 public:
  virtual ~StatusLine() = default;
  // Shows the text in place of the one before.
  virtual void SetText(std::string_view text) = 0;
};

// True while the key is down at this moment (bit 15 of the state, tested with the mask 0xFFFF8000 on
// the state widened to 32 bits). The "pressed since the last query" bit is not used.
bool IsKeyDown(KeyState& keys, std::int32_t virtualKey);

}  // namespace nitrokit
