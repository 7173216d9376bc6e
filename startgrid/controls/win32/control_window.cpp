/*
 * Helpers behind the custom controls' windows: creating a child window that carries its
 * ControlCreateParams, reading them back during creation, painting the parent's background under a
 * control, and telling the parent of a click.
 */
#include "controls/win32/control_window.h"

namespace startgrid::detail {

ControlCreateParams CreateParamsOf(const CREATESTRUCTW& cs) {
  const auto* params = static_cast<const ControlCreateParams*>(cs.lpCreateParams);
  // The pointer is valid only during the creation call, so the parameters are copied out; a window
  // made without them gets the defaults.
  return params ? *params : ControlCreateParams{};
}

HWND CreateControlWindow(const wchar_t* className, DWORD style, HWND parent, int id, const RECT& place,
                         const ControlCreateParams& params) {
  // The control id travels in the menu argument, as for any child window; lpParam takes a
  // non-const pointer, hence the const_cast.
  return CreateWindowExW(0, className, L"", style, place.left, place.top, place.right - place.left,
                         place.bottom - place.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         ResourceModule(), const_cast<ControlCreateParams*>(&params));
}

void PaintParentBackground(HWND child, HDC dc, int width, int height) {
  HWND parent = GetParent(child);
  RECT all{0, 0, width, height};
  HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(GetClassLongPtrW(parent, GCLP_HBRBACKGROUND)) : nullptr;
  // A class brush may be a system colour index plus one rather than a real brush; such values are
  // turned into the matching system colour brush.
  if (reinterpret_cast<UINT_PTR>(brush) > 0 && reinterpret_cast<UINT_PTR>(brush) <= COLOR_MENUHILIGHT + 1) {
    brush = GetSysColorBrush(static_cast<int>(reinterpret_cast<UINT_PTR>(brush)) - 1);  // COLOR_xxx + 1
  }
  FillRect(dc, &all, brush ? brush : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (!parent) return;
  POINT origin{0, 0};
  MapWindowPoints(child, parent, &origin, 1);
  POINT old{};
  // Moving the origin by the child's place in the parent lands the parent's client coordinates on
  // the child's pixels, so the parent draws just the part behind the child.
  SetViewportOrgEx(dc, -origin.x, -origin.y, &old);
  SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

void NotifyClicked(HWND control) {
  SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED),
               reinterpret_cast<LPARAM>(control));
}

}  // namespace startgrid::detail
