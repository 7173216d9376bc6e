// Looks at a program's top-level window from outside, for the high-DPI tests under Wine.
//   dpiprobe size TITLE            the client size of the visible window titled TITLE: "client=W,H"
//                                  (TITLE "class=NAME": the visible window of that window class)
//   dpiprobe dpichange TITLE DPI   tells that window it is now on a monitor with DPI pixels per inch,
//                                  as Windows does when a window is moved to such a monitor
//                                  (WM_DPICHANGED with the suggested frame); prints "client=W,H" after
//   dpiprobe text TITLE            the texts of that window's static controls, in UTF-8: what a
//                                  message box says (TITLE "class=#32770": the one message box open)
//   dpiprobe paints TITLE          whether that window answers the system within a second and paints itself
//                                  again within a second of being invalidated: "answers=A paints=P" (1 or 0)
//   dpiprobe controls TITLE        that window's child windows, a line each: "CLASS|TEXT|enabled|X,Y,W,H" ("disabled"
//                                  when it is; the box in the client area), a list box's items after it, a line
//                                  each: "  item|TEXT"
//   dpiprobe activate TITLE        makes that window the foreground window, as Windows does when the player switches
//                                  to it (Alt+Tab); Wine activates no window when the X focus moves without a window
//                                  manager
//   dpiprobe foreground TITLE      whether that window is the foreground window, the active one that keys go to:
//                                  "foreground=yes", or "foreground=no:" and the title and class of the one that is
// Wine has a single DPI for all monitors and never sends WM_DPICHANGED itself.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "probe_dpi_awareness.h"

namespace {

HWND FindVisibleWindow(const wchar_t* title) {
  const bool byClass = std::wcsncmp(title, L"class=", 6) == 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    HWND window = byClass ? FindWindowW(title + 6, nullptr) : FindWindowW(nullptr, title);
    if (window && IsWindowVisible(window)) return window;
    Sleep(50);
  }
  return nullptr;
}

int PrintClient(HWND window) {
  RECT client{};
  if (!GetClientRect(window, &client)) return 1;
  std::printf("client=%ld,%ld\n", client.right, client.bottom);
  return 0;
}

// The frame Windows suggests: the client area scaled by new / old DPI, the frame of the new DPI
// around it, the top left corner kept.
RECT SuggestedFrame(HWND window, UINT newDpi) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto getDpi =
      reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
  const auto adjust =
      reinterpret_cast<AdjustForDpiFn>(reinterpret_cast<void*>(GetProcAddress(user32, "AdjustWindowRectExForDpi")));
  const UINT oldDpi = getDpi ? getDpi(window) : 96;
  RECT client{}, frame{};
  GetClientRect(window, &client);
  GetWindowRect(window, &frame);
  RECT r{0, 0, MulDiv(client.right, static_cast<int>(newDpi), static_cast<int>(oldDpi)),
         MulDiv(client.bottom, static_cast<int>(newDpi), static_cast<int>(oldDpi))};
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  if (!adjust || !adjust(&r, style, FALSE, exStyle, newDpi)) AdjustWindowRectEx(&r, style, FALSE, exStyle);
  OffsetRect(&r, frame.left - r.left, frame.top - r.top);
  return r;
}

int DpiChange(HWND window, UINT dpi) {
  const RECT suggested = SuggestedFrame(window, dpi);
  // The message carries a pointer to the frame; Wine passes it on as it is, so it has to point into
  // the receiving process.
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return 2;
  void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  SIZE_T written = 0;
  int result = 2;
  if (remote && WriteProcessMemory(process, remote, &suggested, sizeof suggested, &written) &&
      written == sizeof suggested) {
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote), SMTO_BLOCK,
                            10000, &answer)) {
      result = PrintClient(window);
    }
  }
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return result;
}

BOOL CALLBACK PrintStaticText(HWND child, LPARAM) {
  wchar_t className[16] = {};
  GetClassNameW(child, className, 16);
  if (_wcsicmp(className, L"Static") != 0) return TRUE;
  const int length = GetWindowTextLengthW(child);
  if (length <= 0) return TRUE;
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(child, text.data(), length + 1)));
  std::erase(text, L'\r');  // standard output turns each line feed into CR LF
  std::string utf8(static_cast<size_t>(text.size()) * 4, '\0');
  utf8.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                      utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr)));
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputs("\n", stdout);
  return TRUE;
}

std::string Utf8(std::wstring text) {
  std::erase(text, L'\r');
  std::string utf8(text.size() * 4, '\0');
  utf8.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                      utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr)));
  return utf8;
}

std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

BOOL CALLBACK PrintControl(HWND child, LPARAM) {
  wchar_t className[64] = {};
  GetClassNameW(child, className, 64);
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  std::wstring text = TextOf(child);  // one line a control: a line break in its text is written \n
  for (size_t at = text.find(L'\n'); at != std::wstring::npos; at = text.find(L'\n', at + 2))
    text.replace(at, 1, L"\\n");
  std::printf("%s|%s|%s|%ld,%ld,%ld,%ld\n", Utf8(className).c_str(), Utf8(text).c_str(),
              IsWindowEnabled(child) ? "enabled" : "disabled", r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (_wcsicmp(className, L"ListBox") == 0) {
    const LRESULT count = SendMessageW(child, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      const LRESULT length = SendMessageW(child, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
      std::wstring item(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
      item.resize(static_cast<size_t>(
          SendMessageW(child, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()))));
      std::printf("  item|%s\n", Utf8(item).c_str());
    }
  }
  return TRUE;
}

// A window whose thread is blocked neither answers nor paints: Windows marks it "Not Responding".
int Paints(HWND window) {
  DWORD_PTR answer = 0;
  const bool answers = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 1000, &answer) != 0;
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  bool paints = false;
  for (int waited = 0; waited < 1000 && !paints; waited += 50) {
    Sleep(50);
    paints = !GetUpdateRect(window, nullptr, FALSE);
  }
  std::printf("answers=%d paints=%d\n", answers ? 1 : 0, paints ? 1 : 0);
  return 0;
}

int Foreground(HWND window) {
  const HWND foreground = GetForegroundWindow();
  if (foreground == window) {
    std::printf("foreground=yes\n");
    return 0;
  }
  wchar_t className[64] = L"";
  if (foreground) GetClassNameW(foreground, className, 64);
  const std::wstring named = foreground ? TextOf(foreground) + L" (class " + className + L")" : L"none";
  char text[512] = "";
  WideCharToMultiByte(CP_UTF8, 0, named.c_str(), -1, text, sizeof text, nullptr, nullptr);
  std::printf("foreground=no: %s\n", text);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SeeWindowsInDevicePixels();
  if (argc < 3) {
    std::fprintf(
        stderr,
        "usage: dpiprobe size TITLE | dpichange TITLE DPI | text TITLE | paints TITLE | controls TITLE | "
        "activate TITLE | foreground TITLE\n");
    return 2;
  }
  HWND window = FindVisibleWindow(argv[2]);
  if (!window) {
    std::printf("window=none\n");
    return 3;
  }
  if (std::wcscmp(argv[1], L"size") == 0) return PrintClient(window);
  if (std::wcscmp(argv[1], L"paints") == 0) return Paints(window);
  if (std::wcscmp(argv[1], L"foreground") == 0) return Foreground(window);
  if (std::wcscmp(argv[1], L"activate") == 0) return SetForegroundWindow(window) ? 0 : 1;
  if (std::wcscmp(argv[1], L"dpichange") == 0 && argc >= 4) return DpiChange(window, static_cast<UINT>(_wtoi(argv[3])));
  if (std::wcscmp(argv[1], L"controls") == 0) {
    EnumChildWindows(window, PrintControl, 0);
    return 0;
  }
  if (std::wcscmp(argv[1], L"text") == 0) {
    EnumChildWindows(window, PrintStaticText, 0);
    return 0;
  }
  return 2;
}
