// The test probes see other programs' windows in device pixels, as those programs lay themselves out: like
// Windows, Wine 10 scales what a program that is not DPI aware sees of other windows (Wine 8 does not).
#pragma once

#include <windows.h>

inline void SeeWindowsInDevicePixels() {
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  const auto setContext = reinterpret_cast<SetContextFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
  if (!setContext || !setContext(reinterpret_cast<HANDLE>(-4))) SetProcessDPIAware();  // -4: per monitor, v2
}
