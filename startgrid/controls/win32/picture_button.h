// A button that is just a picture: no border, no focus, hand cursor. A click (left button pressed and
// released on the button) sends WM_COMMAND(MAKEWPARAM(id, BN_CLICKED), (LPARAM)button) to the parent.
// The picture is drawn for the DPI the button is created with, and again after WM_SG_SETDPI.
#pragma once

#include <windows.h>

#include <cstdint>

namespace startgrid {

inline constexpr const wchar_t* kPictureButtonClass = L"StartgridPictureButton";

// pictureName: RCDATA picture of the executable (e.g. L"CONTINUE"), drawn stretched to the button.
// The place is in device pixels. nullptr when the window cannot be created.
HWND CreatePictureButton(HWND parent, int id, const RECT& place, const wchar_t* pictureName, int32_t dpi);

}  // namespace startgrid
