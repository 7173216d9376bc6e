#include "pages/win32/page.h"

#include "pages/win32/app.h"
#include "controls/win32/picture_button.h"
#include "savefolder/win32/text.h"

namespace startgrid {

Form::FrameStyle Page::Frame() const {
  if (look_.sizable) return {WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 600, 460, L"Startgrid"};
  // Fixed dialog border, close box, no minimise or maximise button.
  return {WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW, 600, 460, L"Startgrid"};
}

bool Page::CreateControls() {
  background_ = app_.Picture(look_.background);
  CreatePictureButton(hwnd(), kIdImage1, 349, 420, 232, 31, L"CONTINUE");
  if (look_.quitButton) CreatePictureButton(hwnd(), kIdImage2, 18, 420, 231, 31, L"QUIT");
  return CreatePageControls();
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

HWND Page::CreateTextBox(int x, int y, int width, int height, double points, bool rightAligned,
                         const wchar_t* initialText) {
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (rightAligned ? ES_RIGHT : ES_LEFT);
  HWND box = CreateWindowExW(0, L"EDIT", initialText, style, x, y, width, height, hwnd(),
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdText1)), app_.instance(), nullptr);
  if (!box) return nullptr;
  TextLabel look;
  look.face = L"Arial";
  look.points = points;
  look.bold = true;
  textFont_ = CreateLabelFont(look);
  SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(textFont_.get()), FALSE);
  SendMessageW(box, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
  return box;
}

std::wstring Page::WindowText(HWND control) const {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), length + 1)));
  return text;
}

int Page::Message(std::string_view text, std::string_view title, UINT flags) const {
  return ShowMessage(Widen(text).c_str(), Widen(title.empty() ? std::string_view("Startgrid") : title).c_str(), flags);
}

LRESULT Page::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND: return OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CTLCOLOREDIT: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, kWhite);
      SetBkColor(dc, RGB(0, 0, 0));
      return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
    }
    case WM_SIZE: InvalidateRect(hwnd(), nullptr, FALSE); return 0;  // controls keep their places
    default: return Form::OnMessage(msg, wParam, lParam);
  }
}

LRESULT Page::OnCommand(int id, int code, HWND) {
  if (code != BN_CLICKED) return 0;
  if (id == kIdImage1)
    Continue();
  else if (id == kIdImage2 && look_.quitButton)
    ConfirmQuit();
  return 0;
}

void Page::Paint(HDC dc, const RECT&) {
  DrawOpaquePicture(dc, background_, 0, 0);
  for (const TextLabel& label : labels_) DrawTextLabel(dc, label);
}

}  // namespace startgrid
