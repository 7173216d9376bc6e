/*
 * Implements the rounding between layout units and device pixels, boxes scaled edge by edge, font
 * heights, the dotted focus frame and the choice of picture size. Edges round up and pixels round
 * down, with 64-bit products, so negative positions follow the same rules as positive ones.
 */
#include "controls/layout_scale.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace startgrid {
namespace {

// Integer division rounded towards minus infinity and plus infinity (b > 0).
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Uses ceil(a/b) = -floor(-a/b); at 144 DPI, Edge(27) = ceil(3888 / 96) = ceil(40.5) = 41.
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

}  // namespace

int32_t LayoutScale::Edge(int32_t layout) const {
  return static_cast<int32_t>(CeilDiv(int64_t{layout} * dpi_, kDesignDpi));
}

int32_t LayoutScale::LayoutAt(int32_t device) const {
  return static_cast<int32_t>(FloorDiv(int64_t{device} * kDesignDpi, dpi_));
}

LayoutBox LayoutScale::Box(const LayoutBox& layout) const {
  const int32_t left = Edge(layout.x), top = Edge(layout.y);
  return {left, top, Edge(layout.x + layout.width) - left, Edge(layout.y + layout.height) - top};
}

LayoutBox LayoutScale::Covering(const LayoutBox& device) const {
  const int32_t left = LayoutAt(device.x), top = LayoutAt(device.y);
  // The right edge is the unit holding the last pixel, plus one: at 144 DPI pixels 0..2 end in
  // LayoutAt(2) = 1, so the width is 2. A zero width or height gives an empty box.
  const int32_t right = device.width > 0 ? LayoutAt(device.x + device.width - 1) + 1 : left;
  const int32_t bottom = device.height > 0 ? LayoutAt(device.y + device.height - 1) + 1 : top;
  return {left, top, right - left, bottom - top};
}

int32_t LayoutScale::FontHeight(double points) const {
  return -static_cast<int32_t>(std::lround(points * dpi_ / 72.0));
}

std::vector<LayoutBox> LayoutScale::FocusFrameDots(const LayoutBox& device) const {
  const int32_t unit = Size(1);
  std::vector<LayoutBox> dots;
  if (device.width <= 0 || device.height <= 0) return dots;
  const int32_t right = device.x + device.width, bottom = device.y + device.height;
  // Capping the thickness by the box means a box thinner than one unit gets rows cut to its own
  // height.
  const int32_t thick = std::min({unit, device.width, device.height});
  // Top and bottom rows from the left edge; the side columns between them, on the same rhythm.
  for (int32_t x = device.x; x < right; x += 2 * unit) {
    const int32_t width = std::min(unit, right - x);
    dots.push_back({x, device.y, width, thick});
    if (device.height > thick) dots.push_back({x, bottom - thick, width, thick});
  }
  // Side columns start one gap below the top row and stop before the bottom row.
  for (int32_t y = device.y + 2 * unit; y < bottom - thick; y += 2 * unit) {
    const int32_t height = std::min(unit, bottom - thick - y);
    dots.push_back({device.x, y, thick, height});
    if (device.width > thick) dots.push_back({right - thick, y, thick, height});
  }
  return dots;
}

int32_t PictureScaleFor(int32_t design, int32_t need) {
  for (int32_t percent : kPictureScales) {
    // The drawn size of a picture at 1.5x is its design size times 1.5, rounded (a half upwards).
    if ((int64_t{design} * percent + 50) / 100 >= need) return percent;
  }
  return kPictureScales[std::size(kPictureScales) - 1];
}

}  // namespace startgrid
