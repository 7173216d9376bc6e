// The wizard's message boxes: the system's MessageBoxW, with the box's text held to what is drawn.
#pragma once

#include <windows.h>

namespace startgrid {

// MessageBoxW, but a box whose text, as its text control draws it, would reach the control's right edge is
// made wider before it is first drawn (pages/core/box_fit.h tells why and how far), so that every line is
// shown whole with room to spare, at any DPI.
int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* title, UINT flags);

}  // namespace startgrid
