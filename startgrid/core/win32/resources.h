// The program's own resources, and the folder it was started from.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

namespace startgrid {

// The bytes of an RCDATA resource of `instance` (a name, or MAKEINTRESOURCEW(number)); empty when it
// is missing. They stay valid as long as the module is loaded.
std::span<const uint8_t> ResourceBytes(HINSTANCE instance, const wchar_t* name);

// The folder that holds the program's executable, without a separator at its end; empty when the system
// cannot tell.
std::wstring ProgramFolder();

}  // namespace startgrid
