#include "pages/core/box_fit.h"

namespace startgrid {

int32_t FittingTextWidth(int32_t width, int32_t margin, const std::function<int32_t(int32_t width)>& inkRight) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int32_t needed = inkRight(width) + margin;
    if (needed <= width) break;
    width = needed;
  }
  return width;
}

int32_t ButtonRowShift(int32_t left, int32_t right, int32_t clientWidth, int32_t growth) {
  // Wine centres the row in the box's outer width, so its gaps in the client area differ by the frame.
  const int32_t leftGap = left, rightGap = clientWidth - right;
  if (2 * rightGap < leftGap) return growth;
  if (2 * leftGap < rightGap) return 0;
  return growth / 2;
}

}  // namespace startgrid
