#include "pages/win32/app.h"

#include <algorithm>
#include <vector>

#include "pages/core/page_keys.h"

namespace startgrid {
namespace {

std::unique_ptr<Form> MakeForm(App& app, WindowId window) {
  switch (window) {
    case WindowId::frmIntro: return MakeFrmIntro(app);
    case WindowId::frm01: return MakeFrm01(app);
    case WindowId::frm02: return MakeFrm02(app);
    case WindowId::frm03: return MakeFrm03(app);
    case WindowId::frm04: return MakeFrm04(app);
    case WindowId::frm05: return MakeFrm05(app);
  }
  return nullptr;
}

size_t Slot(WindowId window) { return static_cast<size_t>(window); }

}  // namespace

int App::Run() {
  if (!Form::RegisterWindowClass(instance())) return 1;
  // The program starts by loading the loader window; its load handler runs the start-up.
  Show(WindowId::frmIntro);
  if (windows_.ProgramEnds() && !quitting_) return 1;  // the loader could not even be created
  MSG msg;
  int exitCode = 0;
  while (true) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      exitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (got == -1) break;
    if (!PreviewKey(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    unloaded_.clear();  // no handler of an unloaded window runs any more at this level
  }
  unloaded_.clear();
  return exitCode;
}

Form* App::Show(WindowId window) {
  const size_t slot = Slot(window);
  if (!forms_[slot]) {
    forms_[slot] = MakeForm(*this, window);
    if (!forms_[slot]) return nullptr;
    windows_.Load(window);
  }
  Form* form = forms_[slot].get();
  if (!form->Show()) {
    // Creation failed, or the load handler unloaded the window again.
    if (forms_[slot] && !forms_[slot]->hwnd()) FormDestroyed(window);
    return nullptr;
  }
  return form;
}

void App::Unload(WindowId window) {
  Form* form = forms_[Slot(window)].get();
  if (!form) return;
  if (form->hwnd())
    DestroyWindow(form->hwnd());  // WM_NCDESTROY calls FormDestroyed
  else
    FormDestroyed(window);
}

void App::FormDestroyed(WindowId window) {
  const size_t slot = Slot(window);
  if (forms_[slot]) unloaded_.push_back(std::move(forms_[slot]));
  windows_.Unload(window);
  if (windows_.ProgramEnds() && !quitting_) {
    quitting_ = true;
    PostQuitMessage(0);
  }
}

void App::HandOver(WindowId current) { HandOverTo(current, NextWindow(current)); }

void App::HandOverTo(WindowId current, std::optional<WindowId> next) {
  for (HandOverOp op : kHandOverSteps) {
    switch (op) {
      case HandOverOp::ShowNext:
        if (next) Show(*next);
        break;
      case HandOverOp::UnloadCurrent: Unload(current); break;
      case HandOverOp::DoEvents: DoEvents(); break;
    }
  }
}

void App::DoEvents() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for the main loop
      break;
    }
    if (!PreviewKey(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

void App::WaitPainting(DWORD milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    // Paint messages only; messages sent by the system or other programs are answered by the peek.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&msg);
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_PAINT | QS_SENDMESSAGE);
  }
}

Form* App::PageOf(HWND hwnd) const {
  for (const auto& form : forms_) {
    if (form && form->hwnd() && (form->hwnd() == hwnd || IsChild(form->hwnd(), hwnd))) return form.get();
  }
  return nullptr;
}

bool App::PreviewKey(MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  Form* page = PageOf(msg.hwnd);
  if (!page || page->id() == WindowId::frmIntro) return false;
  const auto key = static_cast<uint32_t>(msg.wParam);
  if (key == VK_TAB) {
    // Tab moves the focus through the page's tab stops in creation order (and the page itself, where it
    // is one).
    const bool back = GetKeyState(VK_SHIFT) < 0;
    std::vector<HWND> stops;
    if (page->TabStopsOnThePage()) stops.push_back(page->hwnd());
    for (HWND child = GetWindow(page->hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
      if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) stops.push_back(child);
    }
    const auto at = std::find(stops.begin(), stops.end(), GetFocus());
    const std::optional<size_t> current =
        at == stops.end() ? std::nullopt : std::optional<size_t>(static_cast<size_t>(at - stops.begin()));
    if (const std::optional<size_t> next = NextTabStop(stops.size(), current, back)) SetFocus(stops[*next]);
    return true;
  }
  if (key != VK_RETURN && key != VK_ESCAPE) return false;
  // A control that takes Enter itself (a link) has it while it has the focus, as in a dialog.
  if (key == VK_RETURN &&
      (SendMessageW(msg.hwnd, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&msg)) & DLGC_WANTMESSAGE))
    return false;
  // Bit 30: the key was down already (auto-repeat). One press runs the action once.
  const bool autoRepeat = (msg.lParam & (1L << 30)) != 0;
  const PageAction action = KeyAction(page->id(), key, autoRepeat);
  const HWND target = msg.hwnd;
  if (action != PageAction::None) {
    try {
      page->RunKeyAction(action);
    } catch (...) {
      // A failed action leaves the page as it was; the key is not lost for the control.
    }
  }
  // The key still reaches the focused control, as a key-down only: without TranslateMessage no
  // WM_CHAR follows, so a single-line edit control does not beep at Enter or Esc.
  if (IsWindow(target)) DispatchMessageW(&msg);
  return true;
}

}  // namespace startgrid
