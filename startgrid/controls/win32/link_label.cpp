/*
 * A focusable one-line text link. CreateLinkLabel registers the class with the system hand cursor
 * and passes a LinkCreateParams that points at the caller's TextLabel and DPI. The constructor
 * copies the look, so the caller's label needs to live only through creation. A mouse click,
 * Enter, Space and BM_CLICK all end in Notify. Painting draws the parent's background, then the
 * text underlined, then a focus frame sized to the text.
 */
#include "controls/win32/link_label.h"

#include <windowsx.h>

#include "controls/win32/control_window.h"
#include "controls/win32/dpi.h"
#include "controls/win32/gdi.h"

namespace startgrid {
namespace {

struct LinkCreateParams {
  const TextLabel* look;
  int32_t dpi;
};

class LinkLabel {
 public:
  LinkLabel(HWND hwnd, const CREATESTRUCTW& cs) : hwnd_(hwnd) {
    // The params sit on CreateLinkLabel's stack and are valid only during CreateWindowExW, so the
    // look is copied now. With null params the default look and scale remain.
    const auto* params = static_cast<const LinkCreateParams*>(cs.lpCreateParams);
    if (params && params->look) look_ = *params->look;
    if (params) scale_ = LayoutScale(params->dpi);
  }

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_ERASEBKGND: return TRUE;
      case WM_PAINT: OnPaint(); return 0;
      case WM_GETDLGCODE: {
        // For WM_GETDLGCODE, lp is the message being checked or null. The control asks for it only
        // on an Enter key-down, so the dialog manager hands Enter to the link instead of the
        // default button.
        const auto* key = reinterpret_cast<const MSG*>(lp);
        const bool enter = key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN;
        return DLGC_BUTTON | (enter ? DLGC_WANTMESSAGE : 0);
      }
      case WM_LBUTTONDOWN:
        SetFocus(hwnd_);
        pressed_ = true;
        SetCapture(hwnd_);
        // There is no redraw here because the link has no pressed look.
        return 0;
      case WM_LBUTTONUP:
        if (pressed_) {
          pressed_ = false;
          ReleaseCapture();
          RECT rc;
          GetClientRect(hwnd_, &rc);
          if (PtInRect(&rc, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)})) Notify();  // last: the parent may act at length
        }
        return 0;
      // Losing the capture cancels the press, and the later button-up does nothing.
      case WM_CAPTURECHANGED: pressed_ = false; return 0;
      case WM_KEYDOWN:
        // Bit 30 of lp is the previous key state, which is set on auto-repeat, so holding Enter
        // notifies only once.
        if (wp == VK_RETURN && (lp & (1L << 30)) == 0) {
          Notify();
          return 0;
        }
        // The Space key-down is swallowed; the notification comes on the key-up.
        if (wp == VK_SPACE) return 0;
        break;
      case WM_KEYUP:
        if (wp == VK_SPACE) {
          Notify();
          return 0;
        }
        break;
      case WM_SETFOCUS:
      // The focus frame depends on GetFocus at paint time, so both focus changes repaint.
      case WM_KILLFOCUS: InvalidateRect(hwnd_, nullptr, FALSE); return 0;
      case WM_SG_SETDPI:
        scale_ = LayoutScale(static_cast<int32_t>(wp));
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
      case BM_CLICK: Notify(); return 0;
      default: break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
  }

 private:
  void Notify() { detail::NotifyClicked(hwnd_); }

  void OnPaint() {
    detail::PaintBuffered(hwnd_, [this](HDC m, const RECT& rc) {
      // The text is drawn transparently, so the parent's background goes in first.
      detail::PaintParentBackground(hwnd_, m, rc.right, rc.bottom);
      GdiObject<HFONT> plain = CreateLabelFont(look_, scale_);
      LOGFONTW underlined{};
      // The label font only serves as a template: its LOGFONT is copied with underline set.
      GetObjectW(plain.get(), sizeof underlined, &underlined);
      underlined.lfUnderline = TRUE;
      GdiObject<HFONT> font(CreateFontIndirectW(&underlined));
      SelectObjectGuard select(m, font.get());
      SetBkMode(m, TRANSPARENT);
      SetTextColor(m, look_.colour);
      RECT text = rc;
      DrawTextW(m, look_.text.c_str(), static_cast<int>(look_.text.size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
      if (GetFocus() == hwnd_) {
        RECT measured = rc;
        DrawTextW(m, look_.text.c_str(), static_cast<int>(look_.text.size()), &measured,
                  DT_SINGLELINE | DT_LEFT | DT_NOPREFIX | DT_CALCRECT);
        // Example: if the text measures 60 px and Edge(2) is 2, the frame ends at 62, or at the
        // client's right edge if that is narrower.
        RECT focus{rc.left, rc.top, std::min(rc.right, measured.right + scale_.Edge(2)), rc.bottom};
        SetTextColor(m, look_.colour);
        DrawFocusRect(m, &focus);
      }
    });
  }

  HWND hwnd_;
  TextLabel look_;
  LayoutScale scale_;
  bool pressed_ = false;
};

}  // namespace

HWND CreateLinkLabel(HWND parent, int id, const RECT& place, const TextLabel& look, int32_t dpi) {
  if (!detail::RegisterControlClass<LinkLabel>(kLinkLabelClass, LoadCursorW(nullptr, IDC_HAND))) return nullptr;
  // lpCreateParams is a non-const void*, hence the const_cast. The pointer is used only while
  // CreateWindowExW runs.
  const LinkCreateParams params{&look, dpi};
  return CreateWindowExW(0, kLinkLabelClass, look.text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, place.left,
                         place.top, place.right - place.left, place.bottom - place.top, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), detail::ResourceModule(),
                         const_cast<LinkCreateParams*>(&params));
}

}  // namespace startgrid
