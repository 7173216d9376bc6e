#include "hotkeys/win32/win32_input.h"

#include <cstring>

namespace nitrokit {

std::int16_t Win32KeyState::GetAsyncKeyState(std::int32_t virtualKey) {
  return static_cast<std::int16_t>(::GetAsyncKeyState(virtualKey));
}

void Win32Clipboard::SetText(const std::string& text) {
  // The text is hexadecimal digits only, so each char is one UTF-16 unit.
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (!memory) return;
  if (auto* chars = static_cast<wchar_t*>(::GlobalLock(memory))) {
    for (std::size_t i = 0; i < text.size(); ++i) chars[i] = static_cast<unsigned char>(text[i]);
    chars[text.size()] = L'\0';
    ::GlobalUnlock(memory);
  } else {
    ::GlobalFree(memory);
    return;
  }
  if (!::OpenClipboard(owner_)) {  // another program holds it: this tick leaves the clipboard alone
    ::GlobalFree(memory);
    return;
  }
  ::EmptyClipboard();
  if (!::SetClipboardData(CF_UNICODETEXT, memory)) {
    ::GlobalFree(memory);  // ownership passes to the system only on success
  }
  ::CloseClipboard();
}

}  // namespace nitrokit
