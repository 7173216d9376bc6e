// startgrid.exe: the wizard that creates a new save profile.
#include <windows.h>

#include "controls/win32/gdi.h"
#include "pages/win32/app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  try {
    startgrid::GdiplusSession gdiplus;  // pictures are decoded with GDI+
    startgrid::App app(instance);
    return app.Run();
  } catch (...) {
    return 1;  // nothing can be shown any more; end without a crash dialog
  }
}
