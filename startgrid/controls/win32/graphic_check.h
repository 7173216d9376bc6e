// A push-like check box showing a picture: dark grey (64, 64, 64) face with the picture centred,
// raised when unchecked, sunken and pressed when checked. A click (left button pressed and released on
// it, or Space pressed and released while it has the focus) toggles the state, then sends
// WM_COMMAND(MAKEWPARAM(id, BN_CLICKED), (LPARAM)box) to the parent. Enter does nothing here (the page
// handles it). Answers BM_GETCHECK, BM_SETCHECK (no notification) and BM_CLICK. Disabled, it keeps its
// state and shows it greyed. Takes the focus on a click; draws a focus rectangle while focused.
#pragma once

#include <windows.h>

namespace startgrid {

inline constexpr const wchar_t* kGraphicCheckClass = L"StartgridGraphicCheck";

// pictureName: RCDATA picture of the executable (e.g. L"CHECK1"). Created with WS_TABSTOP.
// nullptr when the window cannot be created.
HWND CreateGraphicCheck(HWND parent, int id, int x, int y, int w, int h, const wchar_t* pictureName);

}  // namespace startgrid
