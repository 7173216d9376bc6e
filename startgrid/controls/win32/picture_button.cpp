#include "controls/win32/picture_button.h"

#include <windowsx.h>

#include "controls/win32/control_window.h"
#include "controls/win32/gdi.h"

namespace startgrid {
namespace {

class PictureButton {
 public:
  PictureButton(HWND hwnd, const CREATESTRUCTW& cs)
      : hwnd_(hwnd), picture_(LoadPicture(detail::ResourceModule(), static_cast<const wchar_t*>(cs.lpCreateParams))) {}

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_ERASEBKGND: return TRUE;
      case WM_PAINT: OnPaint(); return 0;
      case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT) {
          SetCursor(HandCursor(detail::ResourceModule()));
          return TRUE;
        }
        break;
      case WM_LBUTTONDOWN:
        pressed_ = true;
        SetCapture(hwnd_);
        return 0;
      case WM_LBUTTONUP:
        OnLButtonUp(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        return 0;  // the parent's handler may have destroyed this window: touch nothing more
      case WM_CAPTURECHANGED: pressed_ = false; return 0;
      default: break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
  }

 private:
  void OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT rc;
    GetClientRect(hwnd_, &rc);
    {
      MemoryDC buffer(dc, rc.right, rc.bottom);
      // The picture may have transparent corners: show the page behind it there.
      detail::PaintParentBackground(hwnd_, buffer.dc(), rc.right, rc.bottom);
      DrawPicture(buffer.dc(), picture_.get(), 0, 0, rc.right, rc.bottom);
      buffer.CopyTo(dc);
    }
    EndPaint(hwnd_, &ps);
  }

  // A click counts only when press and release both land on the button.
  void OnLButtonUp(POINT at) {
    if (!pressed_) return;
    pressed_ = false;
    ReleaseCapture();
    RECT rc;
    GetClientRect(hwnd_, &rc);
    if (!PtInRect(&rc, at)) return;
    HWND self = hwnd_;
    SendMessageW(GetParent(self), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(self), BN_CLICKED),
                 reinterpret_cast<LPARAM>(self));
  }

  HWND hwnd_;
  GdiObject<HBITMAP> picture_;
  bool pressed_ = false;
};

}  // namespace

HWND CreatePictureButton(HWND parent, int id, int x, int y, int w, int h, const wchar_t* pictureName) {
  if (!detail::RegisterControlClass<PictureButton>(kPictureButtonClass, HandCursor(detail::ResourceModule()))) {
    return nullptr;
  }
  return CreateWindowExW(0, kPictureButtonClass, L"", WS_CHILD | WS_VISIBLE, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), detail::ResourceModule(),
                         const_cast<wchar_t*>(pictureName));
}

}  // namespace startgrid
