// A button that is just a picture: no border, no focus, hand cursor. A click (left button pressed and
// released on the button) sends WM_COMMAND(MAKEWPARAM(id, BN_CLICKED), (LPARAM)button) to the parent.
#pragma once

#include <windows.h>

namespace startgrid {

inline constexpr const wchar_t* kPictureButtonClass = L"StartgridPictureButton";

// pictureName: RCDATA picture of the executable (e.g. L"CONTINUE"), drawn stretched to w x h.
// nullptr when the window cannot be created.
HWND CreatePictureButton(HWND parent, int id, int x, int y, int w, int h, const wchar_t* pictureName);

}  // namespace startgrid
