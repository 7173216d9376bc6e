// The wizard's geometry is designed in pixels at 96 DPI ("layout units"). On a screen with another
// DPI every position, size and font scales by DPI / 96; this class does the arithmetic, so that
// drawing and mouse input agree to the pixel.
//
// A layout edge x goes to the device edge ceil(x * dpi / 96), and a device pixel p lies in the layout
// unit floor(p * 96 / dpi). With these two rules the device pixels of a layout range [a, b) are
// exactly [Edge(a), Edge(b)): what is drawn for an element is where a click reaches it.
#pragma once

#include <cstdint>
#include <vector>

namespace startgrid {

struct LayoutBox {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const LayoutBox&) const = default;
};

// The drawn sizes of every picture: 1x, 1.5x and 2x, in percent.
inline constexpr int32_t kPictureScales[] = {100, 150, 200};

class LayoutScale {
 public:
  static constexpr int32_t kDesignDpi = 96;

  constexpr LayoutScale() = default;
  explicit constexpr LayoutScale(int32_t dpi) : dpi_(dpi > 0 ? dpi : kDesignDpi) {}

  int32_t Dpi() const { return dpi_; }
  bool IsDesign() const { return dpi_ == kDesignDpi; }

  // Device edge of a layout edge (rounded up, also below zero).
  int32_t Edge(int32_t layout) const;
  // Layout unit in which a device pixel lies (rounded down, also below zero).
  int32_t LayoutAt(int32_t device) const;
  // Device edges of a layout box, each edge scaled on its own: [Edge(x), Edge(x + width)) and so on.
  LayoutBox Box(const LayoutBox& layout) const;
  // Device size of a layout size wherever it is placed: a child window, a picture, a client area.
  int32_t Size(int32_t layout) const { return Edge(layout); }
  // The layout units a device box touches (so that nothing of it is missed).
  LayoutBox Covering(const LayoutBox& device) const;

  // GDI font height (negative: character height) of a size in points: points * dpi / 72, rounded.
  int32_t FontHeight(double points) const;

  // The dots of a keyboard-focus frame along the inside of a device box: squares one layout unit wide,
  // one unit apart, in a ring one unit thick. The system's focus rectangle is one device pixel thin,
  // which a screen at twice the DPI makes all but invisible; this one keeps its look at any DPI.
  std::vector<LayoutBox> FocusFrameDots(const LayoutBox& device) const;

 private:
  int32_t dpi_ = kDesignDpi;
};

// Which drawn size of a picture serves a device size `need` when the 1x picture is `design` pixels:
// the smallest drawn size at or above the need (100, 150 or 200), and 200 when even that is smaller.
int32_t PictureScaleFor(int32_t design, int32_t need);

}  // namespace startgrid
