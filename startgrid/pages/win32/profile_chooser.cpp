#include "pages/win32/profile_chooser.h"

#include "controls/win32/control_window.h"
#include "controls/win32/dpi.h"
#include "controls/win32/label.h"
#include "core/win32/colours.h"
#include "core/win32/text.h"
#include "pages/core/message_texts.h"
#include "cardata/car_catalogue.h"

namespace startgrid {
namespace {

constexpr const wchar_t* kClass = L"StartgridProfileChooser";
constexpr int kIdPrompt = 100;
constexpr int kIdList = 101;

// The window's layout, in layout units.
constexpr int kClientWidth = 380, kClientHeight = 236;
constexpr LayoutBox kPrompt{12, 10, 356, 34};
constexpr LayoutBox kPromptAlone{12, 10, 356, 176};  // with no profile to list, the words take the list's room
constexpr LayoutBox kList{12, 48, 356, 138};
constexpr LayoutBox kBuild{164, 198, 100, 26};
constexpr LayoutBox kCancel{272, 198, 96, 26};
constexpr int kItemHeight = 20;
constexpr double kFontPoints = 9;

// What the window is made with, and what it hands back.
struct Chooser {
  const std::vector<CareerProfile>* careers;
  std::string saveFolder;
  LayoutScale scale;
  bool done = false;
  std::optional<std::string> chosen;
};

std::wstring ItemText(const CareerProfile& career) {
  return Widen(career.name + "  \xE2\x80\x94  " +
               (career.car ? "car " + std::to_string(*career.car) + ", " + CarName(*career.car) : career.reason));
}

class ProfileChooser {
 public:
  ProfileChooser(HWND hwnd, const CREATESTRUCTW& cs)
      : hwnd_(hwnd), chooser_(*static_cast<Chooser*>(cs.lpCreateParams)) {}

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_CREATE: return CreateChildren() ? 0 : -1;
      case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = Scale().Size(kItemHeight);
        return TRUE;
      case WM_DRAWITEM: DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp)); return TRUE;
      case WM_COMMAND: OnCommand(LOWORD(wp), HIWORD(wp)); return 0;
      case DM_GETDEFID: return MAKELRESULT(IDOK, DC_HASDEFID);
      case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wp);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      case WM_ERASEBKGND: {
        RECT all;
        GetClientRect(hwnd_, &all);
        FillRect(reinterpret_cast<HDC>(wp), &all, GetSysColorBrush(COLOR_BTNFACE));
        return TRUE;
      }
      case WM_CLOSE: Finish(std::nullopt); return 0;
      case WM_ACTIVATE:
        // As a dialog: the control that had the focus gets it back when the window is active again
        // (after Alt+Tab away and back), so that the arrows move in the list again.
        if (LOWORD(wp) == WA_INACTIVE) {
          HWND focus = GetFocus();
          if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
        } else if (HWND back = lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : FirstFocus()) {
          SetFocus(back);
        }
        return 0;
      case WM_DPICHANGED:
        if (lp) OnDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
        return 0;
      default: break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
  }

 private:
  const LayoutScale& Scale() const { return chooser_.scale; }
  const std::vector<CareerProfile>& Careers() const { return *chooser_.careers; }

  HWND Child(const wchar_t* cls, const std::wstring& text, DWORD style, const LayoutBox& box, int id) {
    const RECT r = DeviceRect(Scale(), box.x, box.y, box.width, box.height);
    HWND child = CreateWindowExW(0, cls, text.c_str(), WS_CHILD | style, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 detail::ResourceModule(), nullptr);
    if (child) {
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
      placed_.push_back({child, box});
    }
    return child;
  }

  bool CreateChildren() {
    TextLabel look;
    look.points = kFontPoints;
    font_ = CreateLabelFont(look, Scale());
    const bool none = Careers().empty();
    // The save folder on a line of its own, broken at its separators: a long path is never cut.
    const std::wstring prompt =
        none ? Widen(BreakPathLines(
                   "The save folder holds no profile: start a new career in the game, quit the game, and come "
                   "back.\n\nThe save folder:\n" +
                   chooser_.saveFolder))
             : L"Choose the profile your game wrote when you started a new career. The greyed ones cannot be built "
               L"on:";
    Child(L"STATIC", prompt, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, none ? kPromptAlone : kPrompt, kIdPrompt);
    list_ = Child(L"LISTBOX", L"",
                  (none ? 0 : WS_VISIBLE) | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                      LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                  kList, kIdList);
    build_ = Child(L"BUTTON", L"Build on it", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, kBuild, IDOK);
    cancel_ = Child(L"BUTTON", L"Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kCancel, IDCANCEL);
    if (!list_ || !build_ || !cancel_) return false;
    for (const CareerProfile& career : Careers()) {
      SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ItemText(career).c_str()));
    }
    // The first new career is chosen from the start; with none, nothing can be built.
    if (!Careers().empty() && Careers().front().car) SendMessageW(list_, LB_SETCURSEL, 0, 0);
    UpdateBuild();
    return true;
  }

  std::optional<size_t> Selected() const {
    const LRESULT index = SendMessageW(list_, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR || static_cast<size_t>(index) >= Careers().size()) return std::nullopt;
    return static_cast<size_t>(index);
  }
  bool CanBuild() const {
    const std::optional<size_t> index = Selected();
    return index && Careers()[*index].car.has_value();
  }
  void UpdateBuild() { EnableWindow(build_, CanBuild()); }

  void OnCommand(int id, int code) {
    if (id == kIdList && code == LBN_SELCHANGE) UpdateBuild();
    if ((id == kIdList && code == LBN_DBLCLK) || id == IDOK) {
      if (CanBuild()) Finish(Careers()[*Selected()].path);
    }
    if (id == IDCANCEL) Finish(std::nullopt);
  }

  // Where the focus goes first: the list, or Cancel when there is nothing to choose.
  HWND FirstFocus() const { return Careers().empty() ? cancel_ : list_; }

  // Moved to a monitor with another DPI: the window takes the frame the system suggests, then its client
  // area is made the design's at the new DPI, and every child is placed, sized and lettered anew.
  void OnDpiChanged(int32_t dpi, const RECT& suggested) {
    chooser_.scale = LayoutScale(dpi);
    TextLabel look;
    look.points = kFontPoints;
    GdiObject<HFONT> font = CreateLabelFont(look, Scale());
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int dx = Scale().Size(kClientWidth) - client.right, dy = Scale().Size(kClientHeight) - client.bottom;
    if (dx != 0 || dy != 0) {
      SetWindowPos(hwnd_, nullptr, 0, 0, suggested.right - suggested.left + dx, suggested.bottom - suggested.top + dy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (const auto& [child, box] : placed_) {
      const RECT r = DeviceRect(Scale(), box.x, box.y, box.width, box.height);
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
      SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SendMessageW(list_, LB_SETITEMHEIGHT, 0, Scale().Size(kItemHeight));
    font_ = std::move(font);  // the old font goes once no child uses it
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }

  void Finish(std::optional<std::string> chosen) {
    chooser_.chosen = std::move(chosen);
    chooser_.done = true;
  }

  void DrawItem(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= Careers().size()) return;
    const CareerProfile& career = Careers()[item.itemID];
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool usable = career.car.has_value();
    // A greyed profile shows its reason in grey, chosen or not; a chosen one is marked all the same.
    const int face = selected ? (usable ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : COLOR_WINDOW;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(face));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(!usable ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text = item.rcItem;
    text.left += Scale().Size(4);
    const std::wstring line = ItemText(career);
    DrawTextW(item.hDC, line.c_str(), static_cast<int>(line.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
  }

  HWND hwnd_;
  Chooser& chooser_;
  HWND list_ = nullptr;
  HWND build_ = nullptr;
  HWND cancel_ = nullptr;
  HWND lastFocus_ = nullptr;
  std::vector<std::pair<HWND, LayoutBox>> placed_;
  GdiObject<HFONT> font_;
};

}  // namespace

std::optional<std::string> ChooseCareerProfile(HWND owner, const std::vector<CareerProfile>& careers,
                                               const std::string& saveFolder, const LayoutScale& scale) {
  if (!detail::RegisterControlClass<ProfileChooser>(kClass, nullptr)) return std::nullopt;
  Chooser chooser{&careers, saveFolder, scale, false, std::nullopt};
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  const SIZE frame = FrameSize(scale.Size(kClientWidth), scale.Size(kClientHeight), style, exStyle, scale.Dpi());
  RECT over{};
  GetWindowRect(owner, &over);
  const int x = over.left + (over.right - over.left - frame.cx) / 2;
  const int y = over.top + (over.bottom - over.top - frame.cy) / 2;
  HWND window = CreateWindowExW(exStyle, kClass, kProfileChooserTitle, style, x, y, frame.cx, frame.cy, owner, nullptr,
                                detail::ResourceModule(), &chooser);
  if (!window) return std::nullopt;
  EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOW);
  if (HWND first = GetDlgItem(window, careers.empty() ? IDCANCEL : kIdList)) SetFocus(first);
  MSG msg;
  while (!chooser.done) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for the program's own loop
      break;
    }
    if (got == -1) break;
    if (!IsDialogMessageW(window, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // The owner is enabled before the window goes, so that Windows hands it the activation.
  EnableWindow(owner, TRUE);
  DestroyWindow(window);
  SetActiveWindow(owner);
  return chooser.chosen;
}

}  // namespace startgrid
