// The global key state and the clipboard as Windows offers them.
#pragma once

#include <windows.h>

#include "hotkeys/input.h"

namespace nitrokit {

class Win32KeyState final : public KeyState {
 public:
  std::int16_t GetAsyncKeyState(std::int32_t virtualKey) override;
};

class Win32Clipboard final : public Clipboard {
 public:
  explicit Win32Clipboard(HWND owner) : owner_(owner) {}
  void SetText(const std::string& text) override;

 private:
  HWND owner_;
};

}  // namespace nitrokit
