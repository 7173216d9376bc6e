// The screen DPI of a window, for the wizard's windows and controls. The per-monitor functions exist
// from Windows 10 on; older systems have one DPI for the whole session, which is what they fall back to.
#pragma once

#include <windows.h>

#include "controls/layout_scale.h"

namespace startgrid {

// Sent by a page to each of its controls after a DPI change (wParam: the new DPI). The control reloads
// its pictures for that DPI and redraws; the page has already moved and sized it.
constexpr UINT WM_SG_SETDPI = WM_APP + 2;

// What a wizard control gets as its creation parameter.
struct ControlCreateParams {
  const wchar_t* picture = nullptr;  // RCDATA picture of the control, where it has one
  int32_t dpi = LayoutScale::kDesignDpi;
};

// The DPI of the session (the primary monitor's when the program started).
int32_t SystemDpi();
// The DPI of the monitor a window is on.
int32_t WindowDpi(HWND window);

// The outer size of a window with the given client size, style and DPI.
SIZE FrameSize(int32_t clientWidth, int32_t clientHeight, DWORD style, DWORD exStyle, int32_t dpi);

// The program's icon (resource 1) at the sizes a window shows it at a DPI: big (32 x 32 at 96 DPI)
// and small (16 x 16), from the icon's drawn sizes by the rule of the pictures. Kept for the run.
HICON ProgramIcon(int32_t dpi, bool smallIcon);

// A device box of a layout box (child window positions, relative to the parent's client area).
inline RECT DeviceRect(const LayoutScale& scale, int32_t x, int32_t y, int32_t width, int32_t height) {
  const int32_t left = scale.Edge(x), top = scale.Edge(y);
  return RECT{left, top, left + scale.Size(width), top + scale.Size(height)};
}

}  // namespace startgrid
