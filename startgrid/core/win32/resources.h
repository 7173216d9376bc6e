// The program's own resources.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

namespace startgrid {

// The bytes of an RCDATA resource of `instance` (a name, or MAKEINTRESOURCEW(number)); empty when it
// is missing. They stay valid as long as the module is loaded.
std::span<const uint8_t> ResourceBytes(HINSTANCE instance, const wchar_t* name);

}  // namespace startgrid
