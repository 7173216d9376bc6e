#include "controls/win32/nfsu_list.h"

#include <windowsx.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "controls/list_model.h"
#include "controls/win32/control_window.h"
#include "controls/win32/gdi.h"
#include "profile/car_catalogue.h"

namespace startgrid {
namespace {

constexpr COLORREF kSurfaceColour = RGB(64, 64, 64);
constexpr COLORREF kFrameColour = RGB(255, 128, 0);
constexpr COLORREF kCaptionColour = RGB(255, 255, 255);
constexpr POINT kArrowUpAt{2, 7};    // inside Button(0)
constexpr POINT kArrowDownAt{2, 6};  // inside Button(1)
constexpr int kArrowSize = 11;

std::wstring WidenAscii(const std::string& text) {
  // Car names are plain ASCII; anything else goes through the ANSI code page.
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

RECT ToRect(const ListRect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

class NFSUList {
 public:
  NFSUList(HWND hwnd, const CREATESTRUCTW&) : hwnd_(hwnd), model_(ListModel::kDesignItemCount) {
    const HINSTANCE module = detail::ResourceModule();
    // Item n's picture and caption (the model's item numbers are 1-based).
    for (int32_t n = 1; n <= model_.ItemCount && n < static_cast<int32_t>(cars_.size()); ++n) {
      const std::wstring name = L"CAR" + std::to_wstring(n);
      cars_[static_cast<size_t>(n)].reset(LoadPicture(module, name.c_str()));
      captions_[static_cast<size_t>(n)] = WidenAscii(CarName(n));
    }
    face_.reset(LoadPicture(module, L"LISTBUTTON"));
    faceGreyed_.reset(MakeDisabledPicture(face_.get()));
    arrowUp_.reset(LoadPicture(module, L"ARROWUP"));
    arrowUpGreyed_.reset(MakeDisabledPicture(arrowUp_.get()));
    arrowDown_.reset(LoadPicture(module, L"ARROWDOWN"));
    arrowDownGreyed_.reset(MakeDisabledPicture(arrowDown_.get()));
    slideBack_.reset(LoadPicture(module, L"TRACK"));
    green_.reset(LoadPicture(module, L"GREEN"));
    marker_.reset(LoadPicture(module, L"MARKER"));
    hand_ = HandCursor(module);
  }

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
        OnSize(cs->cx, cs->cy);  // the first sizing by the host
        return 0;
      }
      case WM_SIZE: OnSize(LOWORD(lp), HIWORD(lp)); return 0;
      case WM_ERASEBKGND: return TRUE;
      case WM_PAINT: OnPaint(); return 0;
      case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT) {
          POINT p{};
          GetCursorPos(&p);
          ScreenToClient(hwnd_, &p);
          SetCursor(model_.HandCursorAt(p.x, p.y) ? hand_ : LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
          return TRUE;
        }
        break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
        OnButtonDown(msg == WM_LBUTTONDOWN, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;  // may have raised Click: touch nothing more
      case WM_LBUTTONUP:
        OnLButtonUp(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;  // may have raised Click: touch nothing more
      case WM_CAPTURECHANGED: pressed_.reset(); return 0;
      default: break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
  }

  int32_t Value() const { return model_.Value; }

  void SetValue(int32_t value) {
    model_.SetValue(value);
    Redraw();
  }

  void SetOverlayLabels(std::vector<TextLabel> labels) {
    overlays_ = std::move(labels);
    std::vector<ListRect> dead;
    if (HDC dc = GetDC(hwnd_)) {
      for (const TextLabel& label : overlays_) {
        const RECT r = MeasureTextLabel(dc, label);
        dead.push_back({r.left, r.top, r.right - r.left, r.bottom - r.top});
      }
      ReleaseDC(hwnd_, dc);
    }
    model_.SetDeadAreas(std::move(dead));
    Redraw();
  }

 private:
  void Redraw() { InvalidateRect(hwnd_, nullptr, FALSE); }

  void OnSize(int width, int height) {
    model_.Resize(width, height);
    Redraw();
  }

  // Click(Index): the list is fully updated and repainted on demand; the host's handler runs now.
  // Must be the last thing a handler does, as the host may destroy the list.
  void RaiseClick(std::optional<int16_t> index) {
    if (!index) return;
    HWND self = hwnd_;
    SendMessageW(GetParent(self), WM_NFSULIST_CLICK, static_cast<WPARAM>(*index), reinterpret_cast<LPARAM>(self));
  }

  void OnButtonDown(bool left, int x, int y) {
    const ListHit hit = model_.HitTest(x, y);
    if (hit.part == ListPart::Track) {  // any mouse button acts on the track at once
      const std::optional<int16_t> event = model_.PressTrack(hit.trackY);
      Redraw();
      RaiseClick(event);
      return;
    }
    if (!left) return;
    if (hit.part == ListPart::Button || hit.part == ListPart::Picture || hit.part == ListPart::Caption) {
      pressed_ = hit;
      SetCapture(hwnd_);
    }
  }

  // A button, picture or caption is clicked when press and release both land on it.
  void OnLButtonUp(int x, int y) {
    if (!pressed_) return;
    const ListHit down = *pressed_;
    pressed_.reset();
    ReleaseCapture();
    const ListHit up = model_.HitTest(x, y);
    if (up.part != down.part || up.index != down.index) return;
    if (down.part == ListPart::Button) {
      const std::optional<int16_t> event = model_.ClickButton(down.index);
      Redraw();
      RaiseClick(event);
    } else {
      RaiseClick(model_.ClickItem(down.index));
    }
  }

  void OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT client;
    GetClientRect(hwnd_, &client);
    {
      MemoryDC buffer(dc, client.right, client.bottom);
      Draw(buffer.dc(), client);
      buffer.CopyTo(dc);
    }
    EndPaint(hwnd_, &ps);
  }

  void Draw(HDC dc, const RECT& client) {
    GdiObject<HBRUSH> surface(CreateSolidBrush(kSurfaceColour));
    FillRect(dc, &client, surface.get());

    // Items: each picture with its caption underneath; only those in view are drawn.
    for (int32_t n = 1; n <= model_.ItemCount && n < static_cast<int32_t>(cars_.size()); ++n) {
      const ListRect pic = model_.PictureRect(n);
      const ListRect cap = model_.CaptionRect(n);
      if (cap.y + cap.height <= 0 || pic.y >= client.bottom) continue;
      DrawPicture(dc, cars_[static_cast<size_t>(n)].get(), pic.x, pic.y, pic.width, pic.height);
      TextLabel caption;
      caption.text = captions_[static_cast<size_t>(n)];
      caption.x = cap.x;
      caption.y = cap.y;
      caption.width = cap.width;
      caption.height = cap.height;
      caption.face = L"Arial";
      caption.points = 9;
      caption.colour = kCaptionColour;
      caption.align = TextLabel::Centre;
      caption.wrap = true;
      DrawTextLabel(dc, caption);
    }

    // The selection frame lies over the items, its 3-pixel border inside its rectangle.
    {
      GdiObject<HBRUSH> orange(CreateSolidBrush(kFrameColour));
      const RECT outer = ToRect(ListModel::kSelectionFrame);
      const int t = ListModel::kSelectionFrameThickness;
      const RECT sides[] = {
          {outer.left, outer.top, outer.right, outer.top + t},
          {outer.left, outer.bottom - t, outer.right, outer.bottom},
          {outer.left, outer.top + t, outer.left + t, outer.bottom - t},
          {outer.right - t, outer.top + t, outer.right, outer.bottom - t},
      };
      for (const RECT& side : sides) FillRect(dc, &side, orange.get());
    }

    // The track with its green fill (clipped to the track) and the position marker.
    const ListRect track = model_.SlideBackRect();
    if (track.height > 0) {
      DrawPicture(dc, slideBack_.get(), track.x, track.y, track.width, track.height);
      const int saved = SaveDC(dc);
      IntersectClipRect(dc, track.x, track.y, track.x + track.width, track.y + track.height);
      if (model_.SlideGreenVisible()) {
        const int greenHeight = static_cast<int>(std::lround(model_.SlideGreenHeight()));
        DrawPicture(dc, green_.get(), track.x, track.y, track.width, greenHeight);
      }
      if (model_.SlideButtonVisible()) {
        DrawPicture(dc, marker_.get(), track.x + 1, track.y + model_.SlideButtonTop(), ListModel::kMarkerSize,
                    ListModel::kMarkerSize);
      }
      RestoreDC(dc, saved);
    }

    // The two buttons, greyed in the disabled look.
    const bool enabled = model_.ButtonsEnabled();
    for (int i = 0; i < 2; ++i) {
      const ListRect b = model_.ButtonRect(i);
      HBITMAP face = enabled || !faceGreyed_ ? face_.get() : faceGreyed_.get();
      DrawPicture(dc, face, b.x, b.y, b.width, b.height);
      const GdiObject<HBITMAP>& arrow =
          i == 0 ? (enabled ? arrowUp_ : arrowUpGreyed_) : (enabled ? arrowDown_ : arrowDownGreyed_);
      const POINT at = i == 0 ? kArrowUpAt : kArrowDownAt;
      DrawPicture(dc, arrow.get(), b.x + at.x, b.y + at.y, kArrowSize, kArrowSize);
    }

    // The host's labels, above everything of the list.
    for (const TextLabel& label : overlays_) DrawTextLabel(dc, label);
  }

  HWND hwnd_;
  ListModel model_;
  std::array<GdiObject<HBITMAP>, ListModel::kDesignItemCount + 1> cars_;  // 1-based
  std::array<std::wstring, ListModel::kDesignItemCount + 1> captions_;    // 1-based
  GdiObject<HBITMAP> face_, faceGreyed_, arrowUp_, arrowUpGreyed_, arrowDown_, arrowDownGreyed_;
  GdiObject<HBITMAP> slideBack_, green_, marker_;
  HCURSOR hand_ = nullptr;
  std::vector<TextLabel> overlays_;
  std::optional<ListHit> pressed_;  // element the left button went down on, until it comes up
};

NFSUList* ListFromWindow(HWND hwnd) { return detail::ControlFromWindow<NFSUList>(hwnd, kNFSUListClass); }

}  // namespace

HWND CreateNFSUList(HWND parent, int id, int x, int y, int w, int h) {
  if (!detail::RegisterControlClass<NFSUList>(kNFSUListClass, nullptr)) return nullptr;
  return CreateWindowExW(0, kNFSUListClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, x, y, w, h,
                         parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), detail::ResourceModule(), nullptr);
}

int32_t NFSUList_GetValue(HWND list) {
  const NFSUList* self = ListFromWindow(list);
  return self ? self->Value() : 0;
}

void NFSUList_SetValue(HWND list, int32_t value) {
  if (NFSUList* self = ListFromWindow(list)) self->SetValue(value);
}

void NFSUList_SetOverlayLabels(HWND list, std::vector<TextLabel> labels) {
  if (NFSUList* self = ListFromWindow(list)) self->SetOverlayLabels(std::move(labels));
}

}  // namespace startgrid
