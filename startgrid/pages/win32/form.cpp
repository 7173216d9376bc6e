#include "pages/win32/form.h"

#include "controls/win32/dpi.h"
#include "controls/win32/gdi.h"
#include "core/win32/text.h"
#include "pages/core/message_texts.h"
#include "pages/win32/app.h"
#include "pages/win32/message_box.h"

namespace startgrid {
namespace {
constexpr const wchar_t* kFormClass = L"StartgridForm";
}

Form::~Form() {
  if (hwnd_ && IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

bool Form::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &Form::WindowProc;
  wc.hInstance = instance;
  wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;  // every form paints its whole client area
  wc.lpszClassName = kFormClass;
  return RegisterClassExW(&wc) != 0;
}

SIZE Form::FrameSizeAt(int32_t dpi) const {
  const FrameStyle f = Frame();
  const LayoutScale scale(dpi);
  return FrameSize(scale.Size(f.clientWidth), scale.Size(f.clientHeight), f.style, f.exStyle, dpi);
}

bool Form::Show() {
  if (!hwnd_) {
    const FrameStyle f = Frame();
    // The window opens on the primary monitor (CentreWindow keeps it there), whose DPI the session's is.
    const int32_t openingDpi = SystemDpi();
    const SIZE frame = FrameSizeAt(openingDpi);
    const HWND created = CreateWindowExW(f.exStyle, kFormClass, f.caption, f.style, CW_USEDEFAULT, CW_USEDEFAULT,
                                         frame.cx, frame.cy, nullptr, nullptr, app_.instance(), this);
    if (!created) return false;
    if (dpi_ != openingDpi) {  // it opened on a monitor with another DPI after all
      const SIZE actual = FrameSizeAt(dpi_);
      SetWindowPos(hwnd_, nullptr, 0, 0, actual.cx, actual.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Load();
    if (!hwnd_ || !IsWindow(hwnd_)) return false;  // the load handler unloaded the window
  }
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  UpdateWindow(hwnd_);
  if (HWND first = FirstFocus())
    SetFocus(first);
  else
    SetFocus(hwnd_);
  return true;
}

void Form::CentreWindow() {
  RECT r;
  if (!GetWindowRect(hwnd_, &r)) return;
  const int width = r.right - r.left, height = r.bottom - r.top;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::DrawOpaquePicture(HDC dc, HBITMAP picture, int x, int y) {
  if (!picture) return;
  const SIZE size = PictureSize(picture);
  const CompatibleDC source(dc);
  if (!source) return;
  SelectObjectGuard select(source.get(), picture);
  BitBlt(dc, x, y, size.cx, size.cy, source.get(), 0, 0, SRCCOPY);
}

int Form::ShowMessage(const wchar_t* text, const wchar_t* title, UINT flags) const {
  return ShowMessageBox(hwnd_, text, title, flags);
}

int ShowText(HWND owner, std::string_view text, std::string_view title, UINT flags) {
  return ShowMessageBox(owner, Widen(BreakPathLines(text)).c_str(),
                        title.empty() ? kProgramTitleW : Widen(title).c_str(), flags);
}

int Form::Message(std::string_view text, std::string_view title, UINT flags) const {
  return ShowText(hwnd_, text, title, flags);
}

void Form::FocusPage() {
  lastFocus_ = nullptr;
  SetFocus(hwnd_);
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Form* self;
  if (msg == WM_NCCREATE) {
    self = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
  try {
    if (msg == WM_NCDESTROY) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      const LRESULT result = DefWindowProcW(hwnd, msg, wParam, lParam);
      self->hwnd_ = nullptr;
      self->app_.FormDestroyed(self->id_);
      return result;
    }
    return self->OnMessage(msg, wParam, lParam);
  } catch (...) {
    // No exception leaves a window procedure; the message gets the default handling.
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

void Form::OnDpiChanged(int32_t dpi, const RECT& suggested) {
  dpi_ = dpi;
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ProgramIcon(dpi_, false)));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ProgramIcon(dpi_, true)));
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The client area is the design at the new DPI to the pixel, whatever frame the system drew around
  // it (Wine keeps the frame of the session's DPI): the frame grows or shrinks by the difference.
  const FrameStyle f = Frame();
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int dx = scale().Size(f.clientWidth) - client.right, dy = scale().Size(f.clientHeight) - client.bottom;
  if (dx != 0 || dy != 0) {
    SetWindowPos(hwnd_, nullptr, 0, 0, suggested.right - suggested.left + dx, suggested.bottom - suggested.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Relayout();
  InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT Form::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      // The controls are made for the DPI of the monitor the window is on.
      dpi_ = WindowDpi(hwnd_);
      SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ProgramIcon(dpi_, false)));
      SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ProgramIcon(dpi_, true)));
      return CreateControls() ? 0 : -1;
    case WM_DPICHANGED:
      // Moved to a monitor with another DPI: the system suggests the frame for it.
      if (lParam) OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers everything: no flicker
    case WM_ACTIVATE:
      // Like a dialog: the control that had the focus gets it back when the window is active again
      // (after a message box, for instance), so typing goes on where it was.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        lastFocus_ = focus && IsChild(hwnd_, focus) ? focus : nullptr;  // the page itself: it gets it back
        return 0;
      }
      if (lastFocus_ && IsWindow(lastFocus_) && IsChild(hwnd_, lastFocus_) && IsWindowEnabled(lastFocus_)) {
        SetFocus(lastFocus_);
        return 0;
      }
      return Default(msg, wParam, lParam);
    case WM_PAINT: OnPaint(); return 0;
    case WM_PRINTCLIENT: {
      // A child with transparent parts (the rounded corners of the Continue and Quit pictures) asks for
      // the window behind it; without this answer it would stand on a black rectangle.
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT client;
      GetClientRect(hwnd_, &client);
      FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      Paint(dc, client);
      return 0;
    }
    default: return Default(msg, wParam, lParam);
  }
}

void Form::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT client;
  GetClientRect(hwnd_, &client);
  {
    MemoryDC buffer(dc, client.right, client.bottom);
    FillRect(buffer.dc(), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    Paint(buffer.dc(), client);
    buffer.CopyTo(dc);
  }
  EndPaint(hwnd_, &ps);
}

}  // namespace startgrid
