// The trainer window's geometry at the screen's DPI. Its layout is given in twips (1/1440 inch); a
// screen of `dpi` pixels per inch shows t twips as t * dpi / 1440 pixels, which is t / 15 at 96 DPI.
#pragma once

namespace nitrokit {

inline constexpr int DesignDpi = 96;

// A control's place in twips, from the top left corner of the window's client area.
struct TwipRect {
  int left, top, width, height;
};

// Twips to pixels at a DPI, rounded to the nearest pixel (a half upwards).
int TwipsToPixels(int twips, int dpi);

// A length in pixels at one DPI (a font height, a margin) at another, rounded to the nearest pixel
// (a half away from zero, as the system's MulDiv does).
int ScaleToDpi(int pixels, int fromDpi, int toDpi);

}  // namespace nitrokit
