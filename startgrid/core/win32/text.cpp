/*
 * Converts between UTF-8 (or another code page) and UTF-16 with the Win32 conversion calls, and
 * turns system error codes into UTF-8 messages. Each conversion first asks for the length it
 * needs, then converts into a buffer of exactly that length.
 */
#include "core/win32/text.h"

#include <windows.h>

namespace startgrid {

std::wstring WidenFrom(std::string_view bytes, unsigned codePage) {
  // Empty input gives empty output without calling the system.
  if (bytes.empty()) return {};
  // Passing an explicit length means no terminator is needed, and none ends up in the result.
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  // A failed conversion also gives an empty string, so callers cannot tell it apart from empty
  // input.
  if (length <= 0) return {};
  std::wstring result(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, result.data(), length);
  return result;
}

std::wstring Widen(std::string_view utf8) { return WidenFrom(utf8, CP_UTF8); }

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string result(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, result.data(), length, nullptr, nullptr);
  return result;
}

std::string SystemErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through the pointer that is passed. That buffer must be given back with LocalFree.
  std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  // An unknown code still yields a message, for example "System error 1234.".
  if (text.empty()) return "System error " + std::to_string(code) + ".";
  return Narrow(text);
}

}  // namespace startgrid
