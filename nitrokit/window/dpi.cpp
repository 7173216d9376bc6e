/*
 * Reports DPIs, frame sizes and the program's icon at a DPI. It uses the per-monitor user32 and
 * comctl32 functions where they can be bound by name and falls back to the session-wide screen DPI
 * and the non-DPI frame call otherwise. Each function pointer is looked up once and kept in a
 * function-local static.
 */
#include "window/dpi.h"

#include "window/window_scale.h"

namespace nitrokit {
namespace {

// Bound by name: these functions are missing before Windows 10 (version 1607).
template <typename F>
F User32Function(const char* name) {
  // The module is only looked up, not loaded. A missing module or export gives null.
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(user32, name))) : nullptr;
}

using GetDpiForSystemFn = UINT(WINAPI*)();
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using LoadIconWithScaleDownFn = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);

// Before Windows 10 the screen's device context tells the session's DPI.
int ScreenDpi() {
  // A null window gives the screen's device context. If it cannot be had or reports no DPI,
  // DesignDpi is used.
  const WindowDC screen(nullptr);
  if (!screen) return DesignDpi;
  const int dpi = ::GetDeviceCaps(screen.get(), LOGPIXELSX);
  return dpi > 0 ? dpi : DesignDpi;
}

}  // namespace

int SystemDpi() {
  // The static binds the function on the first call only.
  static const auto getDpiForSystem = User32Function<GetDpiForSystemFn>("GetDpiForSystem");
  if (getDpiForSystem) {
    // A result of 0 is treated as unknown and falls back to the screen.
    if (const UINT dpi = getDpiForSystem()) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

int WindowDpi(HWND window) {
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  // A null window skips the per-window query and takes the session DPI.
  if (getDpiForWindow && window) {
    if (const UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

SIZE FrameSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi) {
  static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, clientWidth, clientHeight};
  // When the DPI-aware call is missing or fails, AdjustWindowRectEx sizes the frame without taking
  // the DPI into account.
  if (!adjustForDpi || !adjustForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  }
  // The adjusted rectangle starts at negative left and top, so the size is taken from the
  // differences.
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

IconHandle ProgramIcon(HINSTANCE instance, int size) {
  // Bound by name: the import library lacks it; the common controls (version 6, as the manifest asks)
  // are loaded already.
  static const auto loadScaledDown = [] {
    HMODULE comctl32 = ::GetModuleHandleW(L"comctl32.dll");
    return comctl32 ? reinterpret_cast<LoadIconWithScaleDownFn>(
                          reinterpret_cast<void*>(::GetProcAddress(comctl32, "LoadIconWithScaleDown")))
                    : nullptr;
  }();
  HICON icon = nullptr;
  // A failed load or a missing function gives a null icon, and callers then keep the class icons.
  if (!loadScaledDown || FAILED(loadScaledDown(instance, MAKEINTRESOURCEW(1), size, size, &icon))) return nullptr;
  return IconHandle(icon);
}

}  // namespace nitrokit
