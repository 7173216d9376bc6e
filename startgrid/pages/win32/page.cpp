/*
 * Page builds on Form with what every wizard page shares: its frame, the Continue and optional
 * Quit picture buttons, a styled single-line text box, and painting of the background and labels.
 * Each control is created at device pixels from a box in layout units, and Place keeps that box in
 * placed_. On a DPI change, Relayout can then re-letter and re-place every control from the same
 * layout units. Clicks and key actions both end in the page's Continue or in ConfirmQuit.
 */
#include "pages/win32/page.h"

#include "pages/win32/app.h"
#include "controls/win32/dpi.h"
#include "controls/win32/picture_button.h"
#include "core/win32/text.h"

namespace startgrid {

// Both frames share the size values and title; only the sizable look gets the overlapped window's
// resizable border and its minimise and maximise buttons.
Form::FrameStyle Page::Frame() const {
  if (look_.sizable) return {WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 600, 460, kProgramTitleW};
  // Fixed dialog border, close box, no minimise or maximise button.
  return {WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW, 600, 460, kProgramTitleW};
}

bool Page::CreateControls() {
  const int32_t dpi = scale().Dpi();
  // Each button is created at its device rectangle for the current DPI, and Place keeps the same
  // box in layout units so that Relayout can redo it later; the page's own controls come after
  // these two.
  Place(CreatePictureButton(hwnd(), kIdImage1, Device(349, 420, 232, 31), L"CONTINUE", dpi), 349, 420, 232, 31);
  if (look_.quitButton) {
    Place(CreatePictureButton(hwnd(), kIdImage2, Device(18, 420, 231, 31), L"QUIT", dpi), 18, 420, 231, 31);
  }
  return CreatePageControls();
}

RECT Page::Device(int x, int y, int width, int height) const { return DeviceRect(scale(), x, y, width, height); }

// A control whose creation failed (null) is not recorded but is handed back, so a caller can pass
// a CreateWindow result straight through.
HWND Page::Place(HWND control, int x, int y, int width, int height) {
  if (control) placed_.push_back({control, {x, y, width, height}});
  return control;
}

// The entry is dropped first, so Relayout never touches the handle after it is destroyed.
void Page::Remove(HWND control) {
  std::erase_if(placed_, [control](const Placed& p) { return p.control == control; });
  if (control) DestroyWindow(control);
}

void Page::Relayout() {
  for (const Placed& p : placed_) {
    // Controls destroyed elsewhere are still in placed_ and are skipped here.
    if (!IsWindow(p.control)) continue;
    // The control reloads its pictures first, so that the resize below draws them at the new size.
    SendMessageW(p.control, WM_SG_SETDPI, static_cast<WPARAM>(scale().Dpi()), 0);
    const RECT r = Device(p.box.x, p.box.y, p.box.width, p.box.height);
    SetWindowPos(p.control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetTextFont();
}

// A new font is made at the current scale on every call, so this serves both first creation and a
// DPI change.
void Page::SetTextFont() {
  if (!textBox_) return;
  TextLabel look;
  look.face = L"Arial";
  look.points = textPoints_;
  look.bold = true;
  GdiObject<HFONT> font = CreateLabelFont(look, scale());
  SendMessageW(textBox_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  textFont_ = std::move(font);  // the old font is deleted once the box no longer uses it
  // The margin is also taken from the scale, so it keeps its size relative to the text at any DPI.
  const int margin = scale().Edge(1);
  SendMessageW(textBox_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
}

void Page::Load() {
  CentreWindow();
  LoadPage();
}

void Page::RunKeyAction(PageAction action) {
  switch (action) {
    case PageAction::Continue: Continue(); break;
    case PageAction::Quit: ConfirmQuit(); break;
    case PageAction::None: break;
  }
}

void Page::ConfirmQuit() {
  if (ShowMessage(L"Do you really want to close this program?", L"User abort", MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
    app_.Unload(id());  // the only window: the program ends, nothing is saved
}

// textBox_ and textPoints_ record the most recent box, which is the one SetTextFont letters again
// on each Relayout.
HWND Page::CreateTextBox(int x, int y, int width, int height, double points, bool rightAligned,
                         const wchar_t* initialText) {
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (rightAligned ? ES_RIGHT : ES_LEFT);
  const RECT r = Device(x, y, width, height);
  HWND box = CreateWindowExW(0, L"EDIT", initialText, style, r.left, r.top, r.right - r.left, r.bottom - r.top, hwnd(),
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdText1)), app_.instance(), nullptr);
  if (!box) return nullptr;
  Place(box, x, y, width, height);
  textBox_ = box;
  textPoints_ = points;
  SetTextFont();
  return box;
}

// The buffer has room for the terminator; the string is then cut to the count GetWindowTextW
// reports it copied.
std::wstring Page::WindowText(HWND control) const {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), length + 1)));
  return text;
}

LRESULT Page::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND: return OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    // Edit boxes are drawn white on black; the stock brush paints the rest of the box and is not
    // freed by the page.
    case WM_CTLCOLOREDIT: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, kWhite);
      SetBkColor(dc, kBlack);
      return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
    }
    case WM_SIZE: InvalidateRect(hwnd(), nullptr, FALSE); return 0;  // controls keep their places
    default: return Form::OnMessage(msg, wParam, lParam);
  }
}

// Only button clicks count here. Image2 quits only when the look has a Quit button, whereas Esc
// reaches ConfirmQuit through RunKeyAction whatever the look.
LRESULT Page::OnCommand(int id, int code, HWND) {
  if (code != BN_CLICKED) return 0;
  if (id == kIdImage1)
    Continue();
  else if (id == kIdImage2 && look_.quitButton)
    ConfirmQuit();
  return 0;
}

// The background is drawn first and opaquely, then each label over it in the order they sit in
// labels_.
void Page::Paint(HDC dc, const RECT&) {
  DrawOpaquePicture(dc, app_.services().Picture(look_.background, scale()), 0, 0);
  for (const TextLabel& label : labels_) DrawTextLabel(dc, label, scale());
}

}  // namespace startgrid
