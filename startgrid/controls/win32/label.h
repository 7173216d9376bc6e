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
  int width = 0;   // 0: as wide as the text (one line)
  int height = 0;  // 0: as high as the text (wrapped inside width when wrap is set)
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

// The rectangle the label occupies: x, y and the given or measured width and height.
RECT MeasureTextLabel(HDC dc, const TextLabel& label);

// Draws the text inside MeasureTextLabel's rectangle (clipped to it), transparent background.
void DrawTextLabel(HDC dc, const TextLabel& label);

}  // namespace startgrid
