// A push-like check box showing a picture: dark grey (64, 64, 64) face with the picture centred,
// raised when unchecked, sunken and pressed when checked. A click (left button pressed and released on
// it, or Space pressed and released while it has the focus) toggles the state, then sends
// WM_COMMAND(MAKEWPARAM(id, BN_CLICKED), (LPARAM)box) to the parent. Enter does nothing here (the page
// handles it). Answers BM_GETCHECK, BM_SETCHECK (no notification) and BM_CLICK. Disabled and checked,
// it reads as pressed and done: the pressed face at full strength with a tick in its corner; disabled
// and unchecked, it shows its picture greyed. Takes the focus on a click; draws a focus rectangle
// while focused. Drawn for the DPI it is created with, and again after WM_SG_SETDPI.
#pragma once

#include <windows.h>

#include <cstdint>

namespace startgrid {

inline constexpr const wchar_t* kGraphicCheckClass = L"StartgridGraphicCheck";

// pictureName: RCDATA picture of the executable (e.g. L"CHECK1"); the place is in device pixels.
// Created with WS_TABSTOP. nullptr when the window cannot be created.
HWND CreateGraphicCheck(HWND parent, int id, const RECT& place, const wchar_t* pictureName, int32_t dpi);

}  // namespace startgrid
