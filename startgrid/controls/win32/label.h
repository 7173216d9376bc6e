// Text labels drawn straight onto a window's surface: transparent background, a font given by face
// and size in points, and optional wrapping and sizing to the text. A label's place and size are in
// layout units (pixels at 96 DPI); it is drawn at the window's DPI with its font at the scaled size.
#pragma once

#include <windows.h>

#include <string>

#include "controls/layout_scale.h"
#include "controls/win32/gdi.h"
#include "core/win32/colours.h"

namespace startgrid {

struct TextLabel {
  enum Align { Left, Centre, Right };

  std::wstring text;
  int x = 0;
  int y = 0;
  // Size: a label with height 0 sizes itself to its text. Without wrap it is one line as wide as the
  // text, at x when width is 0, otherwise placed inside x .. x + width by align (Right keeps the right
  // edge at x + width, Centre the middle). With wrap it keeps width and grows downwards. A label with
  // width and height both given occupies exactly that box.
  int width = 0;
  int height = 0;
  const wchar_t* face = L"Arial";
  double points = 8.25;
  bool bold = false;
  bool italic = false;
  COLORREF colour = kBlack;
  Align align = Left;
  bool wrap = false;
  // A wrapping label sized to its text stays within this height (layout units; 0: any height): its font
  // steps down until the text fits, so that a long text (a long path) never runs into what lies below.
  int maxHeight = 0;
};

// The label's font (face, size, bold, italic) at a DPI.
GdiObject<HFONT> CreateLabelFont(const TextLabel& label, const LayoutScale& scale);

// The rectangle in device pixels the label occupies at a DPI (see TextLabel's size rules); on the car
// list it is also the area that takes no mouse input.
RECT MeasureTextLabel(HDC dc, const TextLabel& label, const LayoutScale& scale);

// Draws the text inside MeasureTextLabel's rectangle, transparent background.
void DrawTextLabel(HDC dc, const TextLabel& label, const LayoutScale& scale);

}  // namespace startgrid
