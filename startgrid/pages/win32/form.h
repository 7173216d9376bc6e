// The base of the wizard's windows: one window class, a static window procedure that forwards each
// message to the window's object, creation hidden, the load handler, then showing. A window's geometry
// is designed at 96 DPI; it is laid out at the DPI of its monitor, and again when it moves to a
// monitor with another DPI.
#pragma once

#include <windows.h>

#include <string_view>

#include "controls/layout_scale.h"
#include "core/mod_main.h"
#include "pages/core/page_keys.h"

namespace startgrid {

class App;

// A message box owned by `owner`; texts are UTF-8 from the engine (an empty title is the program's),
// and a path on a line of its own is broken at its separators, never inside a name. Every line is shown
// whole (ShowMessageBox).
int ShowText(HWND owner, std::string_view text, std::string_view title, UINT flags);

class Form {
 public:
  Form(App& app, WindowId id) : app_(app), id_(id) {}
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  HWND hwnd() const { return hwnd_; }
  WindowId id() const { return id_; }
  // The scale from the 96-DPI design to the window's DPI.
  LayoutScale scale() const { return LayoutScale(dpi_); }

  // Creates the window hidden with its controls, runs the load handler, then shows it and gives
  // the first control the focus (unless the load handler unloaded the window).
  bool Show();

  // The page action of a key (Enter / Esc); the loader has none.
  virtual void RunKeyAction(PageAction) {}
  // Whether Tab stops on the page itself too, between its controls: on a page whose only control takes
  // Enter for itself (a link), so that the keyboard can always get back to Enter as Continue.
  virtual bool TabStopsOnThePage() const { return false; }

  // Move the whole outer window to the middle of the screen; the size stays.
  void CentreWindow();

  // Registers the one window class every form uses.
  static bool RegisterWindowClass(HINSTANCE instance);

 protected:
  struct FrameStyle {
    DWORD style;
    DWORD exStyle;
    int clientWidth;  // layout units
    int clientHeight;
    const wchar_t* caption;
  };
  virtual FrameStyle Frame() const = 0;
  virtual bool CreateControls() { return true; }  // WM_CREATE; false aborts the creation
  virtual void Load() {}                          // the load handler, before the window shows
  virtual HWND FirstFocus() const { return nullptr; }
  virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual void Paint(HDC dc, const RECT& client) = 0;
  // After a DPI change: place and size the controls for scale() (the frame is done already).
  virtual void Relayout() {}

  // Copies an opaque picture (a JPEG from LoadPicture) at its own size: a plain blit, no blending.
  static void DrawOpaquePicture(HDC dc, HBITMAP picture, int x, int y);

  LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcW(hwnd_, msg, wParam, lParam); }
  int ShowMessage(const wchar_t* text, const wchar_t* title, UINT flags) const;
  // A message box owned by this window; texts are UTF-8 from the engine (an empty title is the
  // program's), and a path on a line of its own is broken at its separators, never inside a name.
  int Message(std::string_view text, std::string_view title, UINT flags) const;
  // Gives the keyboard focus to the page itself, also when it is activated again after a box.
  void FocusPage();

  App& app_;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnPaint();
  void OnDpiChanged(int32_t dpi, const RECT& suggested);
  SIZE FrameSizeAt(int32_t dpi) const;

  HWND hwnd_ = nullptr;
  int32_t dpi_ = LayoutScale::kDesignDpi;
  HWND lastFocus_ = nullptr;  // the focused control when the window was last deactivated
  WindowId id_;
};

}  // namespace startgrid
