// Shared plumbing of the wizard's custom controls: one window class per control, registered once,
// whose static window procedure forwards every message to a member of the control's state object.
// The state object lives from WM_NCCREATE to WM_NCDESTROY; no exception leaves the procedure.
#pragma once

#include <windows.h>

#include <new>

#include "controls/win32/dpi.h"
#include "controls/win32/gdi.h"

namespace startgrid::detail {

// T needs T(HWND, const CREATESTRUCTW&) and LRESULT HandleMessage(UINT, WPARAM, LPARAM).
template <typename T>
LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  T* self = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    try {
      self = new T(hwnd, *reinterpret_cast<const CREATESTRUCTW*>(lp));
    } catch (...) {
      return FALSE;  // creation fails
    }
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  LRESULT result = 0;
  try {
    result = self ? self->HandleMessage(msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
  } catch (...) {
    result = DefWindowProcW(hwnd, msg, wp, lp);
  }
  if (msg == WM_NCDESTROY && self) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    delete self;
  }
  return result;
}

// The state object of a window of class T's class, or nullptr when hwnd is not one of them.
template <typename T>
T* ControlFromWindow(HWND hwnd, const wchar_t* className) {
  wchar_t name[64] = {};
  if (!hwnd || !GetClassNameW(hwnd, name, 64) || lstrcmpW(name, className) != 0) return nullptr;
  return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Registers the class once per process (later calls only report whether it exists).
template <typename T>
bool RegisterControlClass(const wchar_t* className, HCURSOR cursor) {
  static const bool registered = [&] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = 0;  // no CS_DBLCLKS: every press counts as a press
    wc.lpfnWndProc = &ControlProc<T>;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;  // painted entirely by the control
    wc.lpszClassName = className;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

// Fills dc (the child's client coordinates) with what the parent shows behind the child: the
// parent's class brush, then whatever the parent paints for WM_PRINTCLIENT.
void PaintParentBackground(HWND child, HDC dc, int width, int height);

// Paints a control through an off-screen buffer, against flicker: `draw(dc, client)` draws the whole client
// area into the buffer, which is then copied to the screen.
template <typename Draw>
void PaintBuffered(HWND control, Draw draw) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  RECT client;
  GetClientRect(control, &client);
  {
    MemoryDC buffer(dc, client.right, client.bottom);
    draw(buffer.dc(), client);
    buffer.CopyTo(dc);
  }
  EndPaint(control, &ps);
}

// Tells the control's parent that it was clicked: WM_COMMAND(MAKEWPARAM(id, BN_CLICKED), control). The
// parent may do anything meanwhile, destroy the control included: the caller touches it no more after.
void NotifyClicked(HWND control);

// The executable holding the pictures and cursors.
inline HINSTANCE ResourceModule() { return GetModuleHandleW(nullptr); }

// What a control was made with (the defaults when nothing was passed).
ControlCreateParams CreateParamsOf(const CREATESTRUCTW& cs);

// A child window of a control class at `place` in the parent's client area, handed `params`.
HWND CreateControlWindow(const wchar_t* className, DWORD style, HWND parent, int id, const RECT& place,
                         const ControlCreateParams& params);

}  // namespace startgrid::detail
