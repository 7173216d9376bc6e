// Text labels drawn straight onto a window's surface: transparent background, a font given by face
// and size in points (at 96 pixels per inch), and optional wrapping and sizing to the text.
#pragma once

#include <windows.h>

#include <string>

#include "controls/win32/gdi.h"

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
  COLORREF colour = RGB(0, 0, 0);
  Align align = Left;
  bool wrap = false;
};

// Font height in logical units for a size in points at 96 DPI (8.25 pt -> -11, 12 pt -> -16).
int LabelFontHeight(double points);

// The label's font (face, size, bold, italic).
GdiObject<HFONT> CreateLabelFont(const TextLabel& label);

// The rectangle the label occupies (see TextLabel's size rules); on the car list it is also the area
// that takes no mouse input.
RECT MeasureTextLabel(HDC dc, const TextLabel& label);

// Draws the text inside MeasureTextLabel's rectangle (clipped to it), transparent background.
void DrawTextLabel(HDC dc, const TextLabel& label);

}  // namespace startgrid
