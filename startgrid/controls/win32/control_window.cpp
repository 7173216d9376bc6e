#include "controls/win32/control_window.h"

namespace startgrid::detail {

void PaintParentBackground(HWND child, HDC dc, int width, int height) {
  HWND parent = GetParent(child);
  RECT all{0, 0, width, height};
  HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(GetClassLongPtrW(parent, GCLP_HBRBACKGROUND)) : nullptr;
  if (reinterpret_cast<UINT_PTR>(brush) > 0 && reinterpret_cast<UINT_PTR>(brush) <= COLOR_MENUHILIGHT + 1) {
    brush = GetSysColorBrush(static_cast<int>(reinterpret_cast<UINT_PTR>(brush)) - 1);  // COLOR_xxx + 1
  }
  FillRect(dc, &all, brush ? brush : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (!parent) return;
  POINT origin{0, 0};
  MapWindowPoints(child, parent, &origin, 1);
  POINT old{};
  SetViewportOrgEx(dc, -origin.x, -origin.y, &old);
  SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

}  // namespace startgrid::detail
