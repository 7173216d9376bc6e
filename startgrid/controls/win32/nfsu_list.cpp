#include "controls/win32/nfsu_list.h"

#include <windowsx.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "controls/list_model.h"
#include "controls/win32/control_window.h"
#include "controls/win32/dpi.h"
#include "controls/win32/gdi.h"
#include "core/win32/colours.h"
#include "core/win32/text.h"
#include "cardata/car_catalogue.h"

namespace startgrid {
namespace {

constexpr POINT kArrowUpAt{2, 7};    // inside Button(0)
constexpr POINT kArrowDownAt{2, 6};  // inside Button(1)
constexpr int kArrowSize = 11;


class NFSUList {
 public:
  NFSUList(HWND hwnd, const CREATESTRUCTW& cs) : hwnd_(hwnd), model_(ListModel::kDesignItemCount) {
    scale_ = LayoutScale(detail::CreateParamsOf(cs).dpi);
    for (int32_t n = 1; n <= model_.ItemCount && n < static_cast<int32_t>(cars_.size()); ++n) {
      captions_[static_cast<size_t>(n)] = Widen(CarName(n));
    }
    LoadPictures();
  }

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
        OnSize(cs->cx, cs->cy);  // the first sizing by the host
        return 0;
      }
      case WM_SIZE: OnSize(LOWORD(lp), HIWORD(lp)); return 0;
      case WM_SG_SETDPI: OnDpiChanged(static_cast<int32_t>(wp)); return 0;
      case WM_ERASEBKGND: return TRUE;
      case WM_PAINT: OnPaint(); return 0;
      case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT) {
          POINT p{};
          GetCursorPos(&p);
          ScreenToClient(hwnd_, &p);
          SetCursor(model_.HandCursorAt(scale_.LayoutAt(p.x), scale_.LayoutAt(p.y))
                        ? HandCursor(detail::ResourceModule(), scale_)
                        : LoadCursorW(nullptr, IDC_ARROW));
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
      case WM_GETDLGCODE: return DLGC_WANTARROWS;
      case WM_KEYDOWN:
        if (const std::optional<ListKey> key = ListKeyFor(static_cast<uint32_t>(wp))) {
          const std::optional<int16_t> event = model_.PressKey(*key);
          Redraw();
          RaiseClick(event);
          return 0;  // may have raised Click: touch nothing more
        }
        break;
      case WM_SETFOCUS:
      case WM_KILLFOCUS: Redraw(); return 0;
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
    MeasureOverlays();
    Redraw();
  }

 private:
  void Redraw() { InvalidateRect(hwnd_, nullptr, FALSE); }

  // Every picture at its size for the list's DPI.
  void LoadPictures() {
    const HINSTANCE module = detail::ResourceModule();
    for (int32_t n = 1; n <= model_.ItemCount && n < static_cast<int32_t>(cars_.size()); ++n) {
      const std::wstring name = L"CAR" + std::to_wstring(n);
      cars_[static_cast<size_t>(n)].reset(LoadPicture(module, name.c_str(), scale_));
    }
    face_.reset(LoadPicture(module, L"LISTBUTTON", scale_));
    faceGreyed_.reset(MakeDisabledPicture(face_.get()));
    arrowUp_.reset(LoadPicture(module, L"ARROWUP", scale_));
    arrowUpGreyed_.reset(MakeDisabledPicture(arrowUp_.get()));
    arrowDown_.reset(LoadPicture(module, L"ARROWDOWN", scale_));
    arrowDownGreyed_.reset(MakeDisabledPicture(arrowDown_.get()));
    slideBack_.reset(LoadPicture(module, L"TRACK", scale_));
    green_.reset(LoadPicture(module, L"GREEN", scale_));
    marker_.reset(LoadPicture(module, L"MARKER", scale_));
  }

  // The host's labels take no mouse input: the layout units they cover are dead areas of the model.
  void MeasureOverlays() {
    std::vector<ListRect> dead;
    if (const WindowDC dc(hwnd_); dc) {
      for (const TextLabel& label : overlays_) {
        const RECT r = MeasureTextLabel(dc.get(), label, scale_);
        const LayoutBox area = scale_.Covering({r.left, r.top, r.right - r.left, r.bottom - r.top});
        dead.push_back({area.x, area.y, area.width, area.height});
      }
    }
    model_.SetDeadAreas(std::move(dead));
  }

  // The model works in layout units: the size in device pixels is mapped back first.
  void OnSize(int width, int height) {
    model_.Resize(scale_.LayoutAt(width), scale_.LayoutAt(height));
    Redraw();
  }

  void OnDpiChanged(int32_t dpi) {
    scale_ = LayoutScale(dpi);
    LoadPictures();
    MeasureOverlays();
    RECT client{};
    GetClientRect(hwnd_, &client);
    OnSize(client.right, client.bottom);  // the host sizes the list for the new DPI next
  }

  RECT ToDevice(const ListRect& r) const {
    const LayoutBox box = scale_.Box({r.x, r.y, r.width, r.height});
    return RECT{box.x, box.y, box.x + box.width, box.y + box.height};
  }

  // Click(Index): the list is fully updated and repainted on demand; the host's handler runs now.
  // Must be the last thing a handler does, as the host may destroy the list.
  void RaiseClick(std::optional<int16_t> index) {
    if (!index) return;
    HWND self = hwnd_;
    SendMessageW(GetParent(self), WM_NFSULIST_CLICK, static_cast<WPARAM>(*index), reinterpret_cast<LPARAM>(self));
  }

  // Mouse positions reach the model in layout units.
  void OnButtonDown(bool left, int x, int y) {
    const ListHit hit = model_.HitTest(scale_.LayoutAt(x), scale_.LayoutAt(y));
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
    const ListHit up = model_.HitTest(scale_.LayoutAt(x), scale_.LayoutAt(y));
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
    detail::PaintBuffered(hwnd_, [this](HDC dc, const RECT& client) { Draw(dc, client); });
  }

  void Draw(HDC dc, const RECT& client) {
    GdiObject<HBRUSH> surface(CreateSolidBrush(kDarkGrey));
    FillRect(dc, &client, surface.get());

    // Items: each picture with its caption underneath; only those in view are drawn.
    for (int32_t n = 1; n <= model_.ItemCount && n < static_cast<int32_t>(cars_.size()); ++n) {
      const RECT pic = ToDevice(model_.PictureRect(n));
      const ListRect cap = model_.CaptionRect(n);
      if (ToDevice(cap).bottom <= 0 || pic.top >= client.bottom) continue;
      DrawPicture(dc, cars_[static_cast<size_t>(n)].get(), pic.left, pic.top, pic.right - pic.left,
                  pic.bottom - pic.top);
      TextLabel caption;
      caption.text = captions_[static_cast<size_t>(n)];
      caption.x = cap.x;
      caption.y = cap.y;
      caption.width = cap.width;
      caption.height = cap.height;
      caption.face = L"Arial";
      caption.points = 9;
      caption.colour = kWhite;
      caption.align = TextLabel::Centre;
      caption.wrap = true;
      DrawTextLabel(dc, caption, scale_);
    }

    // The selection frame lies over the items, its 3-unit border inside its rectangle.
    {
      GdiObject<HBRUSH> orange(CreateSolidBrush(kOrange));
      const ListRect frame = ListModel::kSelectionFrame;
      const int32_t t = ListModel::kSelectionFrameThickness;
      const RECT outer = ToDevice(frame);
      const RECT inner = ToDevice({frame.x + t, frame.y + t, frame.width - 2 * t, frame.height - 2 * t});
      const RECT sides[] = {
          {outer.left, outer.top, outer.right, inner.top},
          {outer.left, inner.bottom, outer.right, outer.bottom},
          {outer.left, inner.top, inner.left, inner.bottom},
          {inner.right, inner.top, outer.right, inner.bottom},
      };
      for (const RECT& side : sides) FillRect(dc, &side, orange.get());
    }

    // The track with its green fill (clipped to the track) and the position marker.
    const ListRect track = model_.SlideBackRect();
    if (track.height > 0) {
      const RECT back = ToDevice(track);
      DrawPicture(dc, slideBack_.get(), back.left, back.top, back.right - back.left, back.bottom - back.top);
      const int saved = SaveDC(dc);
      IntersectClipRect(dc, back.left, back.top, back.right, back.bottom);
      if (model_.SlideGreenVisible()) {
        const int32_t greenHeight = static_cast<int32_t>(std::lround(model_.SlideGreenHeight()));
        const RECT green = ToDevice({track.x, track.y, track.width, greenHeight});
        DrawPicture(dc, green_.get(), green.left, green.top, green.right - green.left, green.bottom - green.top);
      }
      if (model_.SlideButtonVisible()) {
        const RECT marker =
            ToDevice({track.x + 1, track.y + model_.SlideButtonTop(), ListModel::kMarkerSize, ListModel::kMarkerSize});
        DrawPicture(dc, marker_.get(), marker.left, marker.top, marker.right - marker.left, marker.bottom - marker.top);
      }
      RestoreDC(dc, saved);
    }

    // The two buttons, greyed in the disabled look.
    const bool enabled = model_.ButtonsEnabled();
    for (int i = 0; i < 2; ++i) {
      const ListRect b = model_.ButtonRect(i);
      const RECT button = ToDevice(b);
      HBITMAP face = enabled || !faceGreyed_ ? face_.get() : faceGreyed_.get();
      DrawPicture(dc, face, button.left, button.top, button.right - button.left, button.bottom - button.top);
      const GdiObject<HBITMAP>& arrow =
          i == 0 ? (enabled ? arrowUp_ : arrowUpGreyed_) : (enabled ? arrowDown_ : arrowDownGreyed_);
      const POINT at = i == 0 ? kArrowUpAt : kArrowDownAt;
      const RECT place = ToDevice({b.x + at.x, b.y + at.y, kArrowSize, kArrowSize});
      DrawPicture(dc, arrow.get(), place.left, place.top, place.right - place.left, place.bottom - place.top);
    }

    // The host's labels, above everything of the list.
    for (const TextLabel& label : overlays_) DrawTextLabel(dc, label, scale_);

    // The keyboard focus: a dotted frame along the list's edge, as thick as the DPI makes one unit.
    if (GetFocus() == hwnd_) {
      GdiObject<HBRUSH> focus(CreateSolidBrush(kWhite));
      for (const LayoutBox& dot : scale_.FocusFrameDots({0, 0, client.right, client.bottom})) {
        const RECT r{dot.x, dot.y, dot.x + dot.width, dot.y + dot.height};
        FillRect(dc, &r, focus.get());
      }
    }
  }

  HWND hwnd_;
  ListModel model_;
  std::array<GdiObject<HBITMAP>, ListModel::kDesignItemCount + 1> cars_;  // 1-based
  std::array<std::wstring, ListModel::kDesignItemCount + 1> captions_;    // 1-based
  GdiObject<HBITMAP> face_, faceGreyed_, arrowUp_, arrowUpGreyed_, arrowDown_, arrowDownGreyed_;
  GdiObject<HBITMAP> slideBack_, green_, marker_;
  LayoutScale scale_;
  std::vector<TextLabel> overlays_;
  std::optional<ListHit> pressed_;  // element the left button went down on, until it comes up
};

NFSUList* ListFromWindow(HWND hwnd) { return detail::ControlFromWindow<NFSUList>(hwnd, kNFSUListClass); }

}  // namespace

HWND CreateNFSUList(HWND parent, int id, const RECT& place, int32_t dpi) {
  if (!detail::RegisterControlClass<NFSUList>(kNFSUListClass, nullptr)) return nullptr;
  return detail::CreateControlWindow(kNFSUListClass, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, parent, id,
                                     place, {nullptr, dpi});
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
