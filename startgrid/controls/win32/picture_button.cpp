#include "controls/win32/picture_button.h"

#include <windowsx.h>

#include "controls/win32/control_window.h"
#include "controls/win32/dpi.h"
#include "controls/win32/gdi.h"

namespace startgrid {
namespace {

class PictureButton {
 public:
  PictureButton(HWND hwnd, const CREATESTRUCTW& cs)
      : hwnd_(hwnd), pictureName_(detail::CreateParamsOf(cs).picture), scale_(detail::CreateParamsOf(cs).dpi) {
    picture_.reset(LoadPicture(detail::ResourceModule(), pictureName_, scale_));
  }

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_ERASEBKGND: return TRUE;
      case WM_PAINT: OnPaint(); return 0;
      case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT) {
          SetCursor(HandCursor(detail::ResourceModule(), scale_));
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
      case WM_SG_SETDPI:
        scale_ = LayoutScale(static_cast<int32_t>(wp));
        picture_.reset(LoadPicture(detail::ResourceModule(), pictureName_, scale_));
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
      default: break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
  }

 private:
  void OnPaint() {
    detail::PaintBuffered(hwnd_, [this](HDC dc, const RECT& rc) {
      // The picture may have transparent corners: show the page behind it there.
      detail::PaintParentBackground(hwnd_, dc, rc.right, rc.bottom);
      DrawPicture(dc, picture_.get(), 0, 0, rc.right, rc.bottom);
    });
  }

  // A click counts only when press and release both land on the button.
  void OnLButtonUp(POINT at) {
    if (!pressed_) return;
    pressed_ = false;
    ReleaseCapture();
    RECT rc;
    GetClientRect(hwnd_, &rc);
    if (!PtInRect(&rc, at)) return;
    detail::NotifyClicked(hwnd_);
  }

  HWND hwnd_;
  const wchar_t* pictureName_ = nullptr;  // a string of the program, lives as long as it
  LayoutScale scale_;
  GdiObject<HBITMAP> picture_;
  bool pressed_ = false;
};

}  // namespace

HWND CreatePictureButton(HWND parent, int id, const RECT& place, const wchar_t* pictureName, int32_t dpi) {
  if (!detail::RegisterControlClass<PictureButton>(kPictureButtonClass, HandCursor(detail::ResourceModule()))) {
    return nullptr;
  }
  return detail::CreateControlWindow(kPictureButtonClass, WS_CHILD | WS_VISIBLE, parent, id, place,
                                     {pictureName, dpi});
}

}  // namespace startgrid
