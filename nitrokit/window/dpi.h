// The screen DPI of the trainer window, and what the system gives at a DPI: the window's frame and the
// program's icon. The per-monitor functions exist from Windows 10 (1607) on; they are bound by name, and
// older systems have one DPI for the whole session, which is what they fall back to.
#pragma once

#include <windows.h>

#include "window/handles.h"

namespace nitrokit {

// The DPI of the session: the one the stock fonts are made for, and the primary monitor's.
int SystemDpi();
// The DPI of the monitor a window is on.
int WindowDpi(HWND window);

// The outer size of a window with the given client size and style at a DPI.
SIZE FrameSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi);

// The program's icon (resource 1) at a size in pixels: its smallest image at or above the size, scaled
// down. Null where the common controls cannot do that; the window's class icons then stay.
IconHandle ProgramIcon(HINSTANCE instance, int size);

}  // namespace nitrokit
