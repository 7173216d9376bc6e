#include "hotkeys/win32/win32_input.h"

#include <memory>

namespace nitrokit {

namespace {

struct GlobalFreer {
  void operator()(HGLOBAL memory) const { ::GlobalFree(memory); }
};
using GlobalMemory = std::unique_ptr<void, GlobalFreer>;

// The clipboard, open while this lives.
class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) : open_(::OpenClipboard(owner) != FALSE) {}
  ~OpenedClipboard() {
    if (open_) ::CloseClipboard();
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;

  explicit operator bool() const { return open_; }

 private:
  bool open_;
};

}  // namespace

std::int16_t Win32KeyState::GetAsyncKeyState(std::int32_t virtualKey) {
  return static_cast<std::int16_t>(::GetAsyncKeyState(virtualKey));
}

void Win32Clipboard::SetText(const std::string& text) {
  // The text is hexadecimal digits only, so each char is one UTF-16 unit.
  GlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t)));
  if (!memory) return;
  auto* chars = static_cast<wchar_t*>(::GlobalLock(memory.get()));
  if (!chars) return;
  for (std::size_t i = 0; i < text.size(); ++i) chars[i] = static_cast<unsigned char>(text[i]);
  chars[text.size()] = L'\0';
  ::GlobalUnlock(memory.get());

  const OpenedClipboard clipboard(owner_);
  if (!clipboard) return;  // another program holds it: this tick leaves the clipboard alone
  ::EmptyClipboard();
  if (::SetClipboardData(CF_UNICODETEXT, memory.get())) {
    memory.release();  // the system owns it from now on
  }
}

}  // namespace nitrokit
