/*
 * Converts twips, and lengths already in pixels, to pixels at a DPI. Both work in 64 bits, so a
 * large length times a DPI cannot overflow before the division.
 */
#include "window/window_scale.h"

#include <cstdint>

namespace nitrokit {

int TwipsToPixels(int twips, int dpi) {
  const std::int64_t scaled = std::int64_t{twips} * dpi;
  // Floor division of scaled + 720 by 1440, also for negative values.
  const std::int64_t shifted = scaled + 720;
  // At 144 DPI, 1335 twips give 192240 + 720 = 192960, which divided by 1440 is 134.
  return static_cast<int>(shifted >= 0 ? shifted / 1440 : -((-shifted + 1439) / 1440));
}

int ScaleToDpi(int pixels, int fromDpi, int toDpi) {
  if (fromDpi <= 0) return pixels;
  const std::int64_t scaled = std::int64_t{pixels} * toDpi;
  const std::int64_t half = fromDpi / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / fromDpi : -((-scaled + half) / fromDpi));
}

}  // namespace nitrokit
