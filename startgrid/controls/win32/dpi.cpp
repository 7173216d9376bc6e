/*
 * Finds the DPI of the session and of a window, the outer size of a window for a client size, and
 * the program icon at a DPI. Each first tries a newer user32 or comctl32 function looked up by
 * name and falls back to an older call when that function is missing or fails. The looked-up
 * functions and loaded icons are held in function-level statics, so each lookup runs once per
 * process and a loaded icon is reused.
 */
#include "controls/win32/dpi.h"

#include "core/win32/handles.h"

#include <map>
#include <utility>

namespace startgrid {
namespace {

// Bound by name: these functions are missing before Windows 10 (version 1607).
template <typename F>
F User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // GetProcAddress returns a FARPROC, cast through void* to the typed pointer; a missing module or
  // function gives nullptr.
  return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

using GetDpiForSystemFn = UINT(WINAPI*)();
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using LoadIconWithScaleDownFn = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);

int32_t ScreenDpi() {
  const WindowDC screen(nullptr);
  // Without a screen device context, or with a LOGPIXELSX that is not positive, the design DPI is
  // assumed.
  if (!screen) return LayoutScale::kDesignDpi;
  const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSX);
  return dpi > 0 ? dpi : LayoutScale::kDesignDpi;
}

}  // namespace

int32_t SystemDpi() {
  static const auto getDpiForSystem = User32Function<GetDpiForSystemFn>("GetDpiForSystem");
  if (getDpiForSystem) {
    // Zero from GetDpiForSystem counts as no answer.
    if (const UINT dpi = getDpiForSystem()) return static_cast<int32_t>(dpi);
  }
  return ScreenDpi();
}

int32_t WindowDpi(HWND window) {
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  if (getDpiForWindow && window) {
    // GetDpiForWindow returns 0 for an invalid window, which falls through to the session DPI.
    if (const UINT dpi = getDpiForWindow(window)) return static_cast<int32_t>(dpi);
  }
  return SystemDpi();
}

SIZE FrameSize(int32_t clientWidth, int32_t clientHeight, DWORD style, DWORD exStyle, int32_t dpi) {
  static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  RECT r{0, 0, clientWidth, clientHeight};
  // FALSE: no menu bar. When the DPI-aware call is missing or fails, AdjustWindowRectEx measures
  // the frame without a DPI argument.
  if (!adjustForDpi || !adjustForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
  }
  return SIZE{r.right - r.left, r.bottom - r.top};
}

HICON ProgramIcon(int32_t dpi, bool smallIcon) {
  static std::map<std::pair<int32_t, bool>, HICON> icons;
  // The entry is created null on first use; a failed load leaves it null, so the next call tries
  // again.
  HICON& icon = icons[{dpi, smallIcon}];
  if (!icon) {
    const int size = LayoutScale(dpi).Size(smallIcon ? 16 : 32);
    // The common controls (version 6, as the manifest asks) pick the smallest image of the icon at or
    // above the size and scale it down; bound by name, as the program needs nothing else from them.
    static const auto loadScaledDown = [] {
      // comctl32 is loaded and never freed, which keeps the function pointer valid for the whole
      // run.
      HMODULE comctl32 = LoadLibraryW(L"comctl32.dll");
      return comctl32 ? reinterpret_cast<LoadIconWithScaleDownFn>(
                            reinterpret_cast<void*>(GetProcAddress(comctl32, "LoadIconWithScaleDown")))
                      : nullptr;
    }();
    const HINSTANCE module = GetModuleHandleW(nullptr);
    if (!loadScaledDown || FAILED(loadScaledDown(module, MAKEINTRESOURCEW(1), size, size, &icon))) {
      // When the scaled-down load is missing or fails, LoadImageW loads resource 1 at the same
      // size.
      icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
    }
  }
  return icon;
}

}  // namespace startgrid
