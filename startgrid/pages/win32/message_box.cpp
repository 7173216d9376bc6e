#include "pages/win32/message_box.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "controls/layout_scale.h"
#include "controls/win32/dpi.h"
#include "core/win32/handles.h"
#include "pages/core/box_fit.h"

namespace startgrid {
namespace {

bool HasClass(HWND window, const wchar_t* name) {
  wchar_t found[16] = {};
  return GetClassNameW(window, found, 16) > 0 && _wcsicmp(found, name) == 0;
}

// The box's text: the static control that shows text (its icon is a static control too).
HWND TextControl(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (HasClass(child, L"Static") && (style & SS_TYPEMASK) == SS_LEFT && GetWindowTextLengthW(child) > 0) return child;
  }
  return nullptr;
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// What a static control of that style passes to DrawText for its text.
UINT StaticTextFormat(LONG style) {
  UINT format = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  if (style & SS_EDITCONTROL) format |= DT_EDITCONTROL;
  return format;
}

// The first column right of the ink of `text` as a control `width` wide draws it in `font`: the text is laid
// out at that width and drawn, without clipping, into a white bitmap with room right of it, and the columns
// are looked at. What GDI measures is not enough: under Wine it can be narrower than what is drawn.
int32_t InkRight(HDC screen, HFONT font, const std::wstring& text, UINT format, int32_t width) {
  const CompatibleDC dc(screen);
  if (!dc) return 0;
  SelectObjectGuard selectFont(dc.get(), font);
  RECT laidOut{0, 0, width, 0};
  DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &laidOut, format | DT_CALCRECT);
  const int32_t columns = std::max<int32_t>(laidOut.right, width) * 3 / 2 + 16, rows = laidOut.bottom + 16;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = columns;
  info.bmiHeader.biHeight = -rows;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const GdiObject<HBITMAP> bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return 0;
  SelectObjectGuard selectBitmap(dc.get(), bitmap.get());
  auto* pixels = static_cast<uint32_t*>(bits);
  std::memset(pixels, 0xFF, static_cast<size_t>(columns) * static_cast<size_t>(rows) * sizeof *pixels);
  SetTextColor(dc.get(), RGB(0, 0, 0));
  SetBkMode(dc.get(), TRANSPARENT);
  RECT place{0, 0, width, laidOut.bottom};
  DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &place, format | DT_NOCLIP);
  GdiFlush();
  for (int32_t x = columns - 1; x >= 0; --x) {
    for (int32_t y = 0; y < rows; ++y) {
      if ((pixels[static_cast<size_t>(y) * static_cast<size_t>(columns) + static_cast<size_t>(x)] & 0xFFFFFF) !=
          0xFFFFFF)
        return x + 1;
    }
  }
  return 0;
}

RECT PlaceInParent(HWND child, HWND parent) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Makes the box's text control as wide as its text, drawn, needs; the box grows by as much, stays centred
// where it was, and its row of buttons keeps its place in it.
void FitText(HWND box) {
  const HWND text = TextControl(box);
  if (!text) return;
  const RECT place = PlaceInParent(text, box);
  const int32_t width = place.right - place.left;
  const auto font = reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0));
  const std::wstring shown = TextOf(text);
  const UINT format = StaticTextFormat(GetWindowLongW(text, GWL_STYLE));
  const WindowDC screen(nullptr);
  const int32_t margin = LayoutScale(WindowDpi(box)).Size(kBoxTextMargin);
  const int32_t fitting =
      FittingTextWidth(width, margin, [&](int32_t w) { return InkRight(screen.get(), font, shown, format, w); });
  const int32_t growth = fitting - width;
  if (growth <= 0) return;

  RECT client{}, frame{};
  GetClientRect(box, &client);
  GetWindowRect(box, &frame);
  std::vector<HWND> buttons;
  LONG rowLeft = client.right, rowRight = 0;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // The box is not shown yet: its buttons' own style tells which are.
    if (!HasClass(child, L"Button") || !(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
    const RECT r = PlaceInParent(child, box);
    rowLeft = std::min(rowLeft, r.left);
    rowRight = std::max(rowRight, r.right);
    buttons.push_back(child);
  }
  const int32_t shift = buttons.empty() ? 0 : ButtonRowShift(rowLeft, rowRight, client.right, growth);
  constexpr UINT kKeep = SWP_NOZORDER | SWP_NOACTIVATE;
  for (HWND button : buttons) {
    const RECT r = PlaceInParent(button, box);
    SetWindowPos(button, nullptr, r.left + shift, r.top, 0, 0, kKeep | SWP_NOSIZE);
  }
  SetWindowPos(text, nullptr, 0, 0, fitting, place.bottom - place.top, kKeep | SWP_NOMOVE);
  SetWindowPos(box, nullptr, frame.left - growth / 2, frame.top, frame.right - frame.left + growth,
               frame.bottom - frame.top, kKeep);
}

// Once the box has laid itself out (WM_INITDIALOG has returned) and before it shows, its text is fitted.
// A hook has no place for data of its own; this one needs none.
LRESULT CALLBACK FitBoxOnInit(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    try {
      if (sent->message == WM_INITDIALOG && HasClass(sent->hwnd, L"#32770")) FitText(sent->hwnd);
    } catch (...) {
      // The box shows as the system laid it out.
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* title, UINT flags) {
  // Only the boxes of this thread, while this box is open.
  const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, FitBoxOnInit, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner, text, title, flags);
  if (hook) UnhookWindowsHookEx(hook);
  return answer;
}

}  // namespace startgrid
