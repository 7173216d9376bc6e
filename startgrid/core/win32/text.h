// UTF-8 <-> UTF-16 for the Win32 layer.
#pragma once

#include <string>
#include <string_view>

#include "core/mod_main.h"

namespace startgrid {

std::wstring Widen(std::string_view utf8);
// Text in the given code page (CP_ACP for the system's) as UTF-16.
std::wstring WidenFrom(std::string_view bytes, unsigned codePage);
std::string Narrow(std::wstring_view utf16);

// The program's title as the window system takes it.
inline constexpr const wchar_t* kProgramTitleW = L"" STARTGRID_TITLE;

// The system's text for an error code (FormatMessageW), without the trailing line break.
std::string SystemErrorText(unsigned long code);

}  // namespace startgrid
