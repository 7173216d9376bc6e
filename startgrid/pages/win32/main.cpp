// startgrid.exe: the wizard that creates a new save profile.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "controls/win32/gdi.h"
#include "core/win32/text.h"
#include "pages/win32/app.h"

namespace {

// A Unix path given to the program under Wine ("wine startgrid.exe ~/x"), as Windows names it: Wine's
// own conversion, where the program runs under Wine; the path as it is elsewhere.
std::wstring AsWindowsPath(const std::wstring& path) {
  if (path.empty() || path.front() != L'/') return path;
  using ToDos = WCHAR*(CDECL*)(const char*);
  const auto toDos = reinterpret_cast<ToDos>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (!toDos) return path;
  WCHAR* dos = toDos(startgrid::Narrow(path).c_str());
  if (!dos) return path;
  std::wstring converted(dos);
  HeapFree(GetProcessHeap(), 0, dos);
  return converted;
}

// The files Windows starts the program with when they are dropped on startgrid.exe, UTF-8.
std::vector<std::string> DroppedFiles() {
  std::vector<std::string> files;
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return files;
  for (int i = 1; i < count; ++i) files.push_back(startgrid::Narrow(AsWindowsPath(args[i])));
  LocalFree(args);
  return files;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  try {
    startgrid::GdiplusSession gdiplus;  // pictures are decoded with GDI+
    startgrid::App app(instance, DroppedFiles());
    return app.Run();
  } catch (...) {
    return 1;  // nothing can be shown any more; end without a crash dialog
  }
}
