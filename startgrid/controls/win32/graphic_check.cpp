/*
 * A push-like check button showing a picture. CreateGraphicCheck registers a window class for
 * GraphicCheck and creates a tab-stop child window, passing the picture name and DPI as its
 * creation parameters. Each GraphicCheck keeps its checked, mouse-press, Space and focus state;
 * message handlers change that state and invalidate the window, and OnPaint draws only from that
 * state into a buffered DC. The normal, greyed and tick pictures are loaded at construction and
 * loaded again for the new scale on WM_SG_SETDPI. A toggle always goes through ToggleAndNotify,
 * which flips the state, redraws, then tells the parent.
 */
#include "controls/win32/graphic_check.h"

#include <windowsx.h>

#include "controls/win32/control_window.h"
#include "controls/win32/dpi.h"
#include "controls/win32/gdi.h"
#include "core/win32/colours.h"

namespace startgrid {
namespace {

class GraphicCheck {
 public:
  // LoadPictures reads pictureName_ and scale_, so it runs in the body, after both are initialised
  // from the creation parameters.
  GraphicCheck(HWND hwnd, const CREATESTRUCTW& cs)
      : hwnd_(hwnd), pictureName_(detail::CreateParamsOf(cs).picture), scale_(detail::CreateParamsOf(cs).dpi) {
    LoadPictures();
  }

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      // OnPaint fills the whole client rectangle through a buffer, so skipping the erase avoids a
      // flash of background.
      case WM_ERASEBKGND: return TRUE;
      case WM_PAINT: OnPaint(); return 0;
      // Only DLGC_BUTTON, without DLGC_WANTMESSAGE, so Enter is left to the page.
      case WM_GETDLGCODE: return DLGC_BUTTON;
      case WM_LBUTTONDOWN:
        // Capture makes sure the button-up arrives even if the pointer has left the box; inside_
        // starts true because the press landed on it.
        SetFocus(hwnd_);
        pressed_ = true;
        inside_ = true;
        SetCapture(hwnd_);
        Redraw();
        return 0;
      case WM_MOUSEMOVE:
        if (pressed_) {
          RECT rc;
          GetClientRect(hwnd_, &rc);
          // The box looks down only while the pointer is over it, and it is redrawn only when that
          // changes.
          const bool inside = PtInRect(&rc, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}) != FALSE;
          if (inside != inside_) {
            inside_ = inside;
            Redraw();
          }
        }
        return 0;
      case WM_LBUTTONUP:
        if (pressed_) {
          // The click is read before the state is cleared. ReleaseCapture sends WM_CAPTURECHANGED,
          // which finds pressed_ already false and does nothing.
          const bool click = inside_;
          pressed_ = false;
          ReleaseCapture();
          Redraw();
          if (click) ToggleAndNotify();  // last: the parent may destroy this window
        }
        return 0;
      case WM_CAPTURECHANGED:
        // Losing the capture some other way cancels the press without a toggle.
        if (pressed_) {
          pressed_ = false;
          Redraw();
        }
        return 0;
      case WM_KEYDOWN:
        if (wp == VK_SPACE) {
          // Auto-repeat sends more key-downs; the guard keeps it to one redraw. Space is ignored
          // while a mouse press is in progress.
          if (!spaceDown_ && !pressed_) {
            spaceDown_ = true;
            Redraw();
          }
          return 0;
        }
        break;
      case WM_KEYUP:
        if (wp == VK_SPACE) {
          if (spaceDown_) {
            spaceDown_ = false;
            Redraw();
            ToggleAndNotify();
          }
          return 0;
        }
        break;
      case WM_SETFOCUS:
        focused_ = true;
        Redraw();
        return 0;
      case WM_KILLFOCUS:
        focused_ = false;
        // Clearing this means a Space released after the focus has gone does not toggle.
        spaceDown_ = false;
        Redraw();
        return 0;
      case WM_ENABLE: Redraw(); return 0;
      case WM_SG_SETDPI:
        // wp carries the new DPI; the pictures must be loaded again at its size.
        scale_ = LayoutScale(static_cast<int32_t>(wp));
        LoadPictures();
        Redraw();
        return 0;
      case BM_GETCHECK: return checked_ ? BST_CHECKED : BST_UNCHECKED;
      case BM_SETCHECK:
        // Any value other than BST_CHECKED unchecks. No notification is sent.
        checked_ = (wp == BST_CHECKED);
        Redraw();
        return 0;
      case BM_CLICK:
        if (IsWindowEnabled(hwnd_)) ToggleAndNotify();
        return 0;
      default: break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
  }

 private:
  void Redraw() { InvalidateRect(hwnd_, nullptr, FALSE); }

  void LoadPictures() {
    const HINSTANCE module = detail::ResourceModule();
    picture_.reset(LoadPicture(module, pictureName_, scale_));
    greyed_.reset(MakeDisabledPicture(picture_.get()));
    tick_.reset(LoadPicture(module, L"TICK", scale_));
  }

  // The raised or sunken bevel, two lines of one layout unit each, as thick as the DPI makes them.
  void DrawBevel(HDC dc, const RECT& rc, bool sunken) const {
    const UINT outer = sunken ? BDR_SUNKENOUTER : BDR_RAISEDOUTER;
    const UINT inner = sunken ? BDR_SUNKENINNER : BDR_RAISEDINNER;
    if (scale_.IsDesign()) {
      RECT edge = rc;
      DrawEdge(dc, &edge, outer | inner, BF_RECT);
      return;
    }
    // Example: if Edge(1) is 2 and Edge(2) is 4, insets 0 and 1 draw the outer line and insets 2
    // and 3 the inner one.
    for (int32_t inset = 0; inset < scale_.Edge(2); ++inset) {
      RECT line = rc;
      InflateRect(&line, -inset, -inset);
      DrawEdge(dc, &line, inset < scale_.Edge(1) ? outer : inner, BF_RECT);
    }
  }

  void ToggleAndNotify() {
    // The state flips before the parent is told, so a BM_GETCHECK from its handler sees the new
    // value.
    checked_ = !checked_;
    Redraw();
    detail::NotifyClicked(hwnd_);
  }

  void OnPaint() {
    detail::PaintBuffered(hwnd_, [this](HDC m, const RECT& rc) {
      const bool enabled = IsWindowEnabled(hwnd_) != FALSE;
      // Applied: the box stays pressed at full strength, and a tick says it is done.
      const bool done = !enabled && checked_;
      // Down if checked, if pressed with the pointer inside, or if Space is held.
      const bool down = checked_ || (pressed_ && inside_) || spaceDown_;
      GdiObject<HBRUSH> face(CreateSolidBrush(kDarkGrey));
      FillRect(m, &rc, face.get());
      if (checked_) {
        // Checked: the face dithered with a lighter grey, as pushed-in check buttons look.
        const DWORD dots[4] = {0x00404040, 0x00606060, 0x00606060, 0x00404040};
        // A 2 x 2 checkerboard of two greys used as a pattern brush; if the brush cannot be made,
        // the face stays plain dark grey.
        GdiObject<HBITMAP> pattern(CreateBitmap(2, 2, 1, 32, dots));
        GdiObject<HBRUSH> dither(pattern ? CreatePatternBrush(pattern.get()) : nullptr);
        if (dither) FillRect(m, &rc, dither.get());
      }
      // The greyed picture is used only when disabled and unchecked, and the normal one is used if
      // MakeDisabledPicture failed.
      HBITMAP picture = (!enabled && !done && greyed_) ? greyed_.get() : picture_.get();
      const SIZE size = PictureSize(picture);
      // When down, the picture moves right and down by one layout unit, matching the sunken bevel.
      const int shift = down ? scale_.Edge(1) : 0;
      DrawPicture(m, picture, (rc.right - size.cx) / 2 + shift, (rc.bottom - size.cy) / 2 + shift);
      DrawBevel(m, rc, down);
      if (done) {
        const SIZE tick = PictureSize(tick_.get());
        const int inset = scale_.Edge(kTickInset);
        // The tick's bottom-right corner sits kTickInset layout units in from the client corner.
        DrawPicture(m, tick_.get(), rc.right - inset - tick.cx, rc.bottom - inset - tick.cy);
      }
      if (focused_ && enabled) {
        RECT focus = rc;
        // Inset three layout units, inside the two-unit bevel.
        InflateRect(&focus, -scale_.Edge(3), -scale_.Edge(3));
        DrawFocusRect(m, &focus);
      }
    });
  }

  static constexpr int32_t kTickInset = 4;  // from the bottom right corner, layout units

  HWND hwnd_;
  const wchar_t* pictureName_ = nullptr;  // a string of the program, lives as long as it
  LayoutScale scale_;
  GdiObject<HBITMAP> picture_;
  GdiObject<HBITMAP> greyed_;
  GdiObject<HBITMAP> tick_;
  bool checked_ = false;
  bool pressed_ = false;  // left button went down on the box and is still held
  bool inside_ = false;   // ... and the pointer is over the box
  // Space went down while focused and has not yet been released.
  bool spaceDown_ = false;
  bool focused_ = false;
};

}  // namespace

HWND CreateGraphicCheck(HWND parent, int id, const RECT& place, const wchar_t* pictureName, int32_t dpi) {
  // Returns nullptr when the class cannot be registered. The {pictureName, dpi} pair is what the
  // constructor reads back through CreateParamsOf.
  if (!detail::RegisterControlClass<GraphicCheck>(kGraphicCheckClass, nullptr)) return nullptr;
  return detail::CreateControlWindow(kGraphicCheckClass, WS_CHILD | WS_VISIBLE | WS_TABSTOP, parent, id, place,
                                     {pictureName, dpi});
}

}  // namespace startgrid
