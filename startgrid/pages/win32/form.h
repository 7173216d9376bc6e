// The base of the wizard's windows: one window class, a static window procedure that forwards each
// message to the window's object, creation hidden, the load handler, then showing.
#pragma once

#include <windows.h>

#include "core/mod_main.h"
#include "pages/core/page_keys.h"

namespace startgrid {

class App;

class Form {
 public:
  Form(App& app, WindowId id) : app_(app), id_(id) {}
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  HWND hwnd() const { return hwnd_; }
  WindowId id() const { return id_; }

  // Creates the window hidden with its controls, runs the load handler, then shows it and gives
  // the first control the focus (unless the load handler unloaded the window).
  bool Show();

  // The page action of a key (Enter / Esc); the loader has none.
  virtual void RunKeyAction(PageAction) {}

  // Move the whole outer window to the middle of the screen; the size stays.
  void CentreWindow();

  // Registers the one window class every form uses.
  static bool RegisterWindowClass(HINSTANCE instance);

 protected:
  struct FrameStyle {
    DWORD style;
    DWORD exStyle;
    int clientWidth;
    int clientHeight;
    const wchar_t* caption;
  };
  virtual FrameStyle Frame() const = 0;
  virtual bool CreateControls() { return true; }  // WM_CREATE; false aborts the creation
  virtual void Load() {}                          // the load handler, before the window shows
  virtual HWND FirstFocus() const { return nullptr; }
  virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual void Paint(HDC dc, const RECT& client) = 0;

  // Copies an opaque picture (a JPEG from LoadPicture) at its own size: a plain blit, no blending.
  static void DrawOpaquePicture(HDC dc, HBITMAP picture, int x, int y);

  LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcW(hwnd_, msg, wParam, lParam); }
  int ShowMessage(const wchar_t* text, const wchar_t* title, UINT flags) const;

  App& app_;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnPaint();

  HWND hwnd_ = nullptr;
  HWND lastFocus_ = nullptr;  // the focused control when the window was last deactivated
  WindowId id_;
};

}  // namespace startgrid
