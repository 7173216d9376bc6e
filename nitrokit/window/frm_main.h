// `frmMain`: the trainer's window. Lists the hotkeys, holds the slider `HScroll1`, runs the 50 ms timer
// `SetTimer` that drives the hotkey poll, and shows on its status line what the poll sees of the game.
// Laid out at the DPI of its monitor, and again when it moves to a monitor with another DPI.
// The speed `InstantSpeed` and the position memory (`StoredPositions`, `savepos`, `loadpos`) belong to the
// hotkey poll that the window owns, in the portable core: Shift or Control with a digit calls `savepos` or
// `loadpos` within the poll's tick.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "hotkeys/hotkey_poll.h"
#include "hotkeys/win32/win32_input.h"
#include "process/memory.h"
#include "process/win32/win32_game_system.h"
#include "window/handles.h"
#include "window/window_scale.h"

namespace nitrokit {

class FrmMain final : private StatusLine {
 public:
  FrmMain() = default;
  FrmMain(const FrmMain&) = delete;
  FrmMain& operator=(const FrmMain&) = delete;

  // Registers the class and creates the window; false when the system refused.
  bool Create(HINSTANCE instance, int showCommand);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // A control at its place, laid out anew when the DPI changes.
  struct Placed {
    HWND control;
    TwipRect place;
    bool autoSize;
  };

  // The poll's status line: the label's text, rewritten only when the poll tells of a change.
  void SetText(std::string_view text) override;

  bool OnCreate();
  void OnTimer();
  void OnHScroll(WPARAM wParam);
  void OnSliderEvent(int value);
  void OnDpiChanged(int dpi, const RECT& suggested);
  HWND CreateControl(const wchar_t* className, const wchar_t* text, DWORD style, const TwipRect& place, bool autoSize);
  HWND CreateLabel(const wchar_t* text, const TwipRect& place, DWORD style, bool autoSize);
  void AutoSize(HWND label, const TwipRect& place);
  void CreateFont();
  HFONT FontOf(HWND control) const;
  void PlaceControls();
  void SetIcons();
  int Px(int twips) const;

  HWND window_ = nullptr;
  int dpi_ = DesignDpi;
  std::vector<Placed> placed_;
  HWND hscroll1_ = nullptr;
  HWND label9_ = nullptr;
  HWND statusLine_ = nullptr;
  bool underWine_ = false;  // the status line's hint names the Wine prefix
  FontHandle ownedFont_;
  HFONT font_ = nullptr;   // ownedFont_, or the stock dialog font when it could not be made
  FontHandle statusFont_;  // the status line's: font_ in bold
  HFONT StatusFont() const { return statusFont_ ? statusFont_.get() : font_; }
  IconHandle classIcons_[2];   // big and small, at the session's sizes
  IconHandle windowIcons_[2];  // big and small, at the sizes of the window's DPI
  int sliderValue_ = 0;

  Win32GameSystem system_;
  Memory memory_{system_};
  Win32KeyState keys_;
  std::unique_ptr<Win32Clipboard> clipboard_;
  std::unique_ptr<HotkeyPoll> poll_;
};

}  // namespace nitrokit
