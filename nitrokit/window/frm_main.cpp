#include "window/frm_main.h"

#include <exception>
#include <string>

#include "window/dpi.h"
#include "window/slider.h"
#include "window/window_scale.h"

namespace nitrokit {

namespace {

constexpr wchar_t kClassName[] = L"NitrokitMain";
constexpr wchar_t kCaption[] = L"Nitrokit";
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerInterval = 50;  // ms
constexpr int kLabelSlack = 4;       // pixels at 96 DPI added to an auto-sized label's measured width
constexpr int kClientWidthTwips = 4275;
constexpr int kClientHeightTwips = 3675;
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;  // fixed single border

// The outer size of the window for its client area at a DPI.
SIZE WindowFrameSize(int dpi) {
  return FrameSize(TwipsToPixels(kClientWidthTwips, dpi), TwipsToPixels(kClientHeightTwips, dpi), kWindowStyle, 0, dpi);
}

// Lets other programs (screen readers aside, which read any static text) find the status line.
constexpr int kStatusLineId = 100;

// The status line stands out from the hotkey labels: bold, and coloured by what the trainer sees. Both
// colours keep their contrast on the light dialog face.
constexpr COLORREF kGameFoundColour = RGB(0, 128, 0);   // dark green: the hotkeys work
constexpr COLORREF kHotkeysOffColour = RGB(192, 0, 0);  // dark red: found, but the hotkeys are off

// Wine's ntdll exports wine_get_version; Windows' does not.
bool RunningUnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

std::wstring Widen(std::string_view text) {
  return std::wstring(text.begin(), text.end());  // the label texts are ASCII
}

// A label of the window: its text, its place, and whether it takes the size of its text (the widths of
// such labels below are their texts' widths in the layout's font).
struct LabelSpec {
  const wchar_t* text;
  TwipRect place;
  bool autoSize;
};

// Label14: the version note, boxed and centred over two lines.
constexpr LabelSpec kLabel14 = {L"Works for Retail 1.0 and Patch 1.1 Only!", {2400, 120, 1695, 495}, false};

// The hotkeys, top to bottom; Label9 and the slider stand between Label7 and Label12.
constexpr LabelSpec kHotkeyLabels[] = {
    {L"Insert - Infinite N2O Refill", {120, 195, 1755, 195}, true},                                // Label3
    {L"Delete - Short N2O Refill", {120, 420, 1740, 195}, true},                                   // Label4
    {L"End - Jump", {120, 630, 795, 195}, true},                                                   // Label2
    {L"Page Up - Move one unit forward (to get past red barriers)", {120, 870, 4065, 195}, true},  // Label5
    {L"Page Down - Super Brakes", {120, 1095, 1935, 195}, true},                                   // Label6
    {L"Y - 2X Boost", {120, 1320, 885, 195}, true},                                                // Label1
    {L"U - Enable 'No Blown Engines'", {120, 1560, 2160, 195}, true},                              // Label7
    {L"O - Lots of money", {120, 2040, 1245, 195}, true},                                          // Label12
    {L"L - Toggle Camera Lock", {120, 2280, 1710, 195}, true},                                     // Label13
    {L"Shift + # - Remember position in world", {120, 2640, 2775, 255}, false},                    // Label10
    {L"Control + # - Warp to position in world", {120, 2880, 2775, 255}, false},                   // Label11
};

// Label9 shows the instant speed (SpeedLabelDesignText until the slider first moves) and is sized anew
// with each text; HScroll1 beside it sets that speed.
constexpr TwipRect kLabel9Place = {120, 1800, 1275, 195};
constexpr TwipRect kHScroll1Place = {1560, 1850, 1335, 135};

// The status line, in the free band below Label11: room for its longest text on two lines.
constexpr TwipRect kStatusLinePlace = {120, 3180, 4035, 435};
constexpr int kStatusFontPixels = 12;  // its font's character height at 96 DPI

// The hotkey label with the widest text (an auto-sized label is as wide as its text): the window's font is
// chosen so that this text fits.
constexpr const LabelSpec& WidestText() {
  const LabelSpec* widest = &kHotkeyLabels[0];
  for (const LabelSpec& label : kHotkeyLabels) {
    if (label.autoSize && label.place.width > widest->place.width) widest = &label;
  }
  return *widest;
}
constexpr const LabelSpec& kWidestLabel = WidestText();

int TextWidth(HFONT font, const wchar_t* text) {
  const WindowDC screen(nullptr);
  if (!screen) return 0;
  const SelectedObject selected(screen.get(), font);
  RECT bounds{};
  ::DrawTextW(screen.get(), text, -1, &bounds, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  return bounds.right - bounds.left;
}

// The program's icon at the session's size for a window class's icon (its width and height metrics).
IconHandle ClassIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
  return IconHandle(
      static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, ::GetSystemMetrics(widthMetric),
                                      ::GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR)));
}

}  // namespace

bool FrmMain::Create(HINSTANCE instance, int showCommand) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &FrmMain::WindowProc;
  wc.hInstance = instance;
  classIcons_[0] = ClassIcon(instance, SM_CXICON, SM_CYICON);
  classIcons_[1] = ClassIcon(instance, SM_CXSMICON, SM_CYSMICON);
  wc.hIcon = classIcons_[0].get();
  wc.hIconSm = classIcons_[1].get();
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  if (!::RegisterClassExW(&wc)) return false;

  // The window opens where the system puts new windows, normally on the primary monitor.
  const int openingDpi = SystemDpi();
  const SIZE frame = WindowFrameSize(openingDpi);
  window_ = ::CreateWindowExW(0, kClassName, kCaption, kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.cx, frame.cy,
                              nullptr, nullptr, instance, this);
  if (!window_) return false;
  if (dpi_ != openingDpi) {  // it opened on a monitor with another DPI
    const SIZE actual = WindowFrameSize(dpi_);
    ::SetWindowPos(window_, nullptr, 0, 0, actual.cx, actual.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::ShowWindow(window_, showCommand);
  ::UpdateWindow(window_);
  return true;
}

LRESULT CALLBACK FrmMain::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  FrmMain* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<FrmMain*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<FrmMain*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  try {
    return self->HandleMessage(message, wParam, lParam);
  } catch (const std::exception&) {
    // Nothing escapes the window procedure; the message is left to the system.
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT FrmMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return OnCreate() ? 0 : -1;
    case WM_DPICHANGED:
      // Moved to a monitor with another DPI: the system suggests the frame for it.
      if (lParam) OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_TIMER:
      if (wParam == kTimerId) OnTimer();
      return 0;
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) == hscroll1_) OnHScroll(wParam);
      return 0;
    case WM_SETFOCUS:
      // The slider is the only control that takes the keyboard focus.
      if (hscroll1_) ::SetFocus(hscroll1_);
      return 0;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
      COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
      if (reinterpret_cast<HWND>(lParam) == statusLine_ && poll_) {
        switch (poll_->Status()) {
          case GameStatus::Found: text = kGameFoundColour; break;
          case GameStatus::AccessDenied:
          case GameStatus::UnknownBuild: text = kHotkeysOffColour; break;
          case GameStatus::NotRunning: break;
        }
      }
      ::SetTextColor(dc, text);
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DESTROY:
      ::KillTimer(window_, kTimerId);
      ::PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      HWND window = window_;
      ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      return ::DefWindowProcW(window, message, wParam, lParam);
    }
    default: return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

int FrmMain::Px(int twips) const { return TwipsToPixels(twips, dpi_); }

HWND FrmMain::CreateControl(const wchar_t* className, const wchar_t* text, DWORD style, const TwipRect& place,
                            bool autoSize) {
  HWND control = ::CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, Px(place.left), Px(place.top),
                                   Px(place.width), Px(place.height), window_, nullptr, nullptr, nullptr);
  if (control) placed_.push_back({control, place, autoSize});
  return control;
}

HFONT FrmMain::FontOf(HWND control) const { return control == statusLine_ ? StatusFont() : font_; }

HWND FrmMain::CreateLabel(const wchar_t* text, const TwipRect& place, DWORD style, bool autoSize) {
  HWND label = CreateControl(L"STATIC", text, SS_NOPREFIX | style, place, autoSize);
  if (!label) return nullptr;
  ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (autoSize) AutoSize(label, place);
  return label;
}

// Sizes a label at its place to its text in the window's font, as an auto-sizing label does.
void FrmMain::AutoSize(HWND label, const TwipRect& place) {
  wchar_t text[128];
  const int length = ::GetWindowTextW(label, text, 128);
  RECT bounds{};
  {
    const WindowDC dc(label);
    if (!dc) return;
    const SelectedObject selected(dc.get(), font_);
    ::DrawTextW(dc.get(), text, length, &bounds, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);  // as the label draws it
  }
  // A few pixels of slack: under Wine the static control draws a little wider than DrawText measures,
  // which would clip the last letter. The label's background is the window's, so the slack is invisible.
  ::SetWindowPos(label, nullptr, Px(place.left), Px(place.top),
                 bounds.right - bounds.left + ScaleToDpi(kLabelSlack, DesignDpi, dpi_), bounds.bottom - bounds.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void FrmMain::CreateFont() {
  // The default dialog font at the window's DPI (the stock font is made for the session's DPI). The
  // twip layout was drawn for its classic face (MS Sans Serif); where the system maps it to a wider face
  // (Wine: Tahoma), the size steps down until the widest label fits.
  LOGFONTW logFont{};
  HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT);
  ::GetObjectW(stock, sizeof logFont, &logFont);
  logFont.lfHeight = ScaleToDpi(logFont.lfHeight, SystemDpi(), dpi_);
  const int available =
      Px(kClientWidthTwips) - Px(kWidestLabel.place.left) - ScaleToDpi(kLabelSlack, DesignDpi, dpi_);  // 273 at 96
  const int step = ScaleToDpi(3, DesignDpi, dpi_);
  const LONG smallest = logFont.lfHeight < 0 ? logFont.lfHeight + step : logFont.lfHeight - step;
  for (LONG height = logFont.lfHeight;; height += logFont.lfHeight < 0 ? 1 : -1) {
    logFont.lfHeight = height;
    ownedFont_.reset(::CreateFontIndirectW(&logFont));
    if (!ownedFont_ || height == smallest || TextWidth(ownedFont_.get(), kWidestLabel.text) <= available) break;
  }
  font_ = ownedFont_ ? ownedFont_.get() : static_cast<HFONT>(stock);
  // The status line: Arial in bold, 12 pixels high at 96 DPI, two lines in its place. Smaller, a bold
  // outline font is drawn with the strokes of the regular one (Wine, without smoothing for small sizes),
  // and the line is to look alike at every DPI.
  LOGFONTW bold{};
  ::GetObjectW(font_, sizeof bold, &bold);
  bold.lfHeight = -ScaleToDpi(kStatusFontPixels, DesignDpi, dpi_);
  bold.lfWidth = 0;
  bold.lfWeight = FW_BOLD;
  wcscpy_s(bold.lfFaceName, L"Arial");
  bold.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  statusFont_.reset(::CreateFontIndirectW(&bold));
}

// Every control at its place for the window's DPI, in the font of that DPI.
void FrmMain::PlaceControls() {
  for (const Placed& p : placed_) {
    ::SendMessageW(p.control, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(p.control)), FALSE);
    ::SetWindowPos(p.control, nullptr, Px(p.place.left), Px(p.place.top), Px(p.place.width), Px(p.place.height),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (p.autoSize) AutoSize(p.control, p.place);
  }
}

// The icon's images at the sizes of this DPI; the ones they replace are destroyed.
void FrmMain::SetIcons() {
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(window_, GWLP_HINSTANCE));
  const int sizes[2] = {ScaleToDpi(32, DesignDpi, dpi_), ScaleToDpi(16, DesignDpi, dpi_)};
  for (int i = 0; i < 2; ++i) {
    IconHandle icon = ProgramIcon(instance, sizes[i]);
    if (!icon) continue;  // the class icon stays
    ::SendMessageW(window_, WM_SETICON, i == 0 ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon.get()));
    windowIcons_[i] = std::move(icon);
  }
}

void FrmMain::OnDpiChanged(int dpi, const RECT& suggested) {
  dpi_ = dpi;
  auto previousOwned = std::move(ownedFont_);  // deleted once no control uses it any more
  auto previousStatus = std::move(statusFont_);
  CreateFont();
  ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The client area is the twip layout at the new DPI to the pixel, whatever frame the system drew
  // around it (Wine keeps the frame of the session's DPI): the frame grows or shrinks by the difference.
  RECT client{};
  ::GetClientRect(window_, &client);
  const int dx = Px(kClientWidthTwips) - client.right, dy = Px(kClientHeightTwips) - client.bottom;
  if (dx != 0 || dy != 0) {
    ::SetWindowPos(window_, nullptr, 0, 0, suggested.right - suggested.left + dx, suggested.bottom - suggested.top + dy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  PlaceControls();
  SetIcons();
  ::InvalidateRect(window_, nullptr, TRUE);
}

bool FrmMain::OnCreate() {
  dpi_ = WindowDpi(window_);
  underWine_ = RunningUnderWine();
  SetIcons();
  CreateFont();

  CreateLabel(kLabel14.text, kLabel14.place, SS_CENTER | WS_BORDER, kLabel14.autoSize);
  for (const LabelSpec& label : kHotkeyLabels) {
    CreateLabel(label.text, label.place, SS_LEFTNOWORDWRAP, label.autoSize);
  }
  label9_ = CreateLabel(Widen(SpeedLabelDesignText).c_str(), kLabel9Place, SS_LEFTNOWORDWRAP, true);
  statusLine_ =
      CreateLabel(Widen(StatusText(GameStatus::NotRunning, underWine_)).c_str(), kStatusLinePlace, SS_LEFT, false);
  if (!statusLine_) return false;
  ::SendMessageW(statusLine_, WM_SETFONT, reinterpret_cast<WPARAM>(StatusFont()), FALSE);
  ::SetWindowLongPtrW(statusLine_, GWLP_ID, kStatusLineId);

  hscroll1_ = CreateControl(L"SCROLLBAR", nullptr, WS_TABSTOP | SBS_HORZ, kHScroll1Place, false);
  if (!hscroll1_) return false;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
  info.nMin = SliderMin;
  info.nMax = SliderMax;
  info.nPage = 0;
  info.nPos = StartingInstantSpeed;
  ::SetScrollInfo(hscroll1_, SB_CTL, &info, TRUE);
  sliderValue_ = StartingInstantSpeed;

  clipboard_ = std::make_unique<Win32Clipboard>(window_);
  StatusLine& statusLine = *this;
  // The poll starts at StartingInstantSpeed, as the slider does; Label9 keeps its design text until the
  // slider first moves.
  poll_ = std::make_unique<HotkeyPoll>(memory_, keys_, *clipboard_, statusLine, underWine_);
  ::SetFocus(hscroll1_);
  // The poll runs from the moment the window exists; it needs no game at start.
  ::SetTimer(window_, kTimerId, kTimerInterval, nullptr);
  return true;
}

void FrmMain::OnTimer() { poll_->Tick(); }

void FrmMain::SetText(std::string_view text) { ::SetWindowTextW(statusLine_, Widen(text).c_str()); }

void FrmMain::OnHScroll(WPARAM wParam) {
  if (LOWORD(wParam) > SB_ENDSCROLL) return;
  const auto code = static_cast<ScrollCode>(LOWORD(wParam));
  int thumb = sliderValue_;
  if (code == ScrollCode::ThumbTrack || code == ScrollCode::ThumbPosition) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    if (::GetScrollInfo(hscroll1_, SB_CTL, &info)) thumb = info.nTrackPos;
  }
  const SliderStep step = ScrollSlider(sliderValue_, code, thumb);
  if (step.value != sliderValue_) {
    sliderValue_ = step.value;
    ::SetScrollPos(hscroll1_, SB_CTL, sliderValue_, TRUE);
  }
  if (step.event != SliderEvent::None) OnSliderEvent(sliderValue_);
}

// Change and Scroll of HScroll1 run the same steps.
void FrmMain::OnSliderEvent(int value) {
  poll_->InstantSpeed = static_cast<float>(static_cast<std::int16_t>(value));
  RECT before{};
  ::GetWindowRect(label9_, &before);
  ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&before), 2);
  ::SetWindowTextW(label9_, Widen(InstantSpeedLabel(value)).c_str());
  AutoSize(label9_, kLabel9Place);
  ::InvalidateRect(window_, &before, TRUE);  // a shorter text leaves no trace of the longer one
}

}  // namespace nitrokit
