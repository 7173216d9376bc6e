// What the five wizard pages share: the frame (caption "Startgrid", 600 x 460 client), the background
// picture, labels drawn on the page surface, the Continue (Image1) and Quit (Image2) picture buttons,
// Enter and Esc as their shortcuts, text boxes in the pages' look, and ConfirmQuit.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "controls/win32/gdi.h"
#include "controls/win32/label.h"
#include "core/win32/colours.h"
#include "pages/win32/form.h"

namespace startgrid {

class Page : public Form {
 public:
  void RunKeyAction(PageAction action) override;

 protected:
  struct Look {
    const wchar_t* background;  // RCDATA picture covering the client area from the top left
    bool quitButton = true;     // Image2 (all pages but the last)
    bool sizable = false;       // the name page: sizable border with minimise and maximise buttons
  };
  Page(App& app, WindowId id, Look look) : Form(app, id), look_(look) {}

  // The page's Continue action (Image1 or Enter).
  virtual void Continue() = 0;
  // Image2 or Esc: "Do you really want to close this program?"; Yes unloads the page.
  void ConfirmQuit();

  // The page's own controls (after the common ones).
  virtual bool CreatePageControls() { return true; }
  // Load handler: CentreWindow, then the page's own load steps.
  void Load() override;
  virtual void LoadPage() {}

  // A single-line text box: black background, white text in the given font, no border. Place and
  // size in layout units.
  HWND CreateTextBox(int x, int y, int width, int height, double points, bool rightAligned, const wchar_t* initialText);
  // A child window the page created at a layout box: moved, sized and told the DPI on a DPI change.
  HWND Place(HWND control, int x, int y, int width, int height);
  // Destroys a control made with Place; it is no longer placed.
  void Remove(HWND control);
  // A layout box in device pixels at the page's DPI.
  RECT Device(int x, int y, int width, int height) const;
  std::wstring WindowText(HWND control) const;

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  virtual LRESULT OnCommand(int id, int code, HWND control);

  std::vector<TextLabel> labels_;  // drawn over the background

 private:
  FrameStyle Frame() const override;
  bool CreateControls() override;
  void Paint(HDC dc, const RECT& client) override;
  void Relayout() override;
  void SetTextFont();

  struct Placed {
    HWND control;
    LayoutBox box;
  };

  Look look_;
  std::vector<Placed> placed_;
  HWND textBox_ = nullptr;
  double textPoints_ = 0;
  GdiObject<HFONT> textFont_;
};

}  // namespace startgrid
