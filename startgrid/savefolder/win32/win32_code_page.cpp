/*
 * Converts between UTF-8 and the system's ANSI code page by way of UTF-16, refusing any text that
 * would need a default character. It also compares names without regard to case.
 */
#include "savefolder/win32/win32_code_page.h"

#include <windows.h>

#include "core/win32/text.h"

namespace startgrid {

std::optional<std::string> Win32CodePage::Encode(std::string_view utf8) const {
  if (utf8.empty()) return std::string();
  // MB_ERR_INVALID_CHARS makes this sizing call return 0 for invalid UTF-8, which then yields
  // nullopt.
  const int wideLength =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (wideLength <= 0) return std::nullopt;
  // With UTF-8 as the system's ANSI code page every character is representable (and the
  // used-default flag may not be asked for); the name field's 7-byte limit still applies.
  if (GetACP() == CP_UTF8) return std::string(utf8);
  const std::wstring wide = Widen(utf8);
  BOOL usedDefault = FALSE;
  // The first call only measures, and it sets usedDefault when any character has no exact ANSI
  // form; the second call fills the buffer and is checked again.
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, &usedDefault);
  if (length <= 0 || usedDefault) return std::nullopt;
  std::string bytes(static_cast<size_t>(length), '\0');
  usedDefault = FALSE;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), bytes.data(), length,
                      nullptr, &usedDefault);
  if (usedDefault) return std::nullopt;
  return bytes;
}

// Decode has no failure path, unlike Encode.
std::string Win32CodePage::Decode(std::string_view bytes) const { return Narrow(WidenFrom(bytes, CP_ACP)); }

bool Win32CodePage::SameName(std::string_view a, std::string_view b) const {
  const std::wstring left = Widen(a);
  const std::wstring right = Widen(b);
  // TRUE makes the ordinal comparison ignore case.
  return CompareStringOrdinal(left.data(), static_cast<int>(left.size()), right.data(), static_cast<int>(right.size()),
                              TRUE) == CSTR_EQUAL;
}

}  // namespace startgrid
