#include "controls/list_model.h"

#include <cmath>
#include <limits>
#include <utility>

namespace startgrid {
namespace {

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

bool FitsInt32(int64_t v) { return v >= kInt32Min && v <= kInt32Max; }

// Round to the nearest whole number, a half going to the even neighbour.
double RoundHalfEven(double v) {
  double r = std::round(v);  // half away from zero
  if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
  return r;
}

// The event carries a 16-bit item number; a number that does not fit raises no event.
std::optional<int16_t> ClickEvent(int32_t n) {
  if (n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max()) return std::nullopt;
  return static_cast<int16_t>(n);
}

}  // namespace

std::optional<ListKey> ListKeyFor(uint32_t virtualKey) {
  switch (virtualKey) {
    case 0x25:  // VK_LEFT
    case 0x26:  // VK_UP
      return ListKey::Previous;
    case 0x27:  // VK_RIGHT
    case 0x28:  // VK_DOWN
      return ListKey::Next;
    case 0x21: return ListKey::PageBack;     // VK_PRIOR (Page Up)
    case 0x22: return ListKey::PageForward;  // VK_NEXT (Page Down)
    case 0x24: return ListKey::First;        // VK_HOME
    case 0x23: return ListKey::Last;         // VK_END
    default: return std::nullopt;
  }
}

bool ListRect::Contains(int32_t px, int32_t py) const {
  return int64_t{px} >= x && int64_t{px} < int64_t{x} + width && int64_t{py} >= y && int64_t{py} < int64_t{y} + height;
}

ListModel::ListModel(int32_t itemPictureCount) {
  ItemCount = itemPictureCount < 0 ? 0 : itemPictureCount;
  Value = 1;
  // The designed layout: buttons and track on the right edge of a 167 x 318 surface, items stacked
  // from the top.
  buttons_[0] = {kDesignWidth - kButtonWidth, 0, kButtonWidth, kButtonHeight};
  buttons_[1] = {kDesignWidth - kButtonWidth, kDesignHeight - kButtonHeight, kButtonWidth, kButtonHeight};
  slideBack_ = {kDesignWidth - kButtonWidth, kButtonHeight, kButtonWidth, kDesignHeight - 2 * kButtonHeight};
  pictureTops_.assign(static_cast<size_t>(ItemCount) + 1, 0);
  for (int32_t n = 1; n <= ItemCount; ++n) {
    int64_t top = int64_t{n - 1} * kCellHeight;
    pictureTops_[n] = FitsInt32(top + kPictureHeight) ? static_cast<int32_t>(top) : 0;
  }
}

void ListModel::SetValue(int32_t value) {
  Value = value;
  RefreshList();
}

void ListModel::Resize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
  buttons_[0].x = width - buttons_[0].width;
  buttons_[0].y = 0;
  buttons_[1].x = width - buttons_[1].width;
  buttons_[1].y = height - buttons_[1].height;
  int64_t trackHeight = int64_t{buttons_[1].y} - buttons_[0].height;
  if (trackHeight >= 0) {  // a control lower than both buttons leaves the track where it was
    slideBack_ = {buttons_[0].x, buttons_[0].height, buttons_[0].width, static_cast<int32_t>(trackHeight)};
  }
  RefreshList();
}

void ListModel::RefreshList() {
  if (ItemCount < 1 || Value < 1) {
    slideGreenVisible_ = false;
    slideButtonVisible_ = false;
    buttonsEnabled_ = false;
    return;
  }
  buttonsEnabled_ = true;
  slideButtonVisible_ = false;
  if (Value > ItemCount) Value = ItemCount;

  const double t = RoundHalfEven(static_cast<double>(slideBack_.height));
  int32_t pos = 0;
  if (ItemCount != 1) {
    const double raw = t / static_cast<double>(ItemCount - 1) * static_cast<double>(Value - 1);
    pos = static_cast<int32_t>(RoundHalfEven(raw));  // 0 <= raw <= t, so it fits
  }
  if (pos < 0) pos = 0;
  if (slideBack_.height < pos) pos = static_cast<int32_t>(t);
  slideButtonTop_ = pos;
  slideGreenHeight_ = kMarkerSize / 2.0 + pos;
  slideGreenVisible_ = true;

  for (int32_t n = 1; n <= ItemCount; ++n) {
    const int64_t top = -(int64_t{Value} - 1) * kCellHeight + (int64_t{n} - 1) * kCellHeight;
    if (FitsInt32(top) && FitsInt32(top + kPictureHeight)) pictureTops_[n] = static_cast<int32_t>(top);
  }
}

std::optional<int16_t> ListModel::ClickButton(int32_t index) {
  if (!buttonsEnabled_) return std::nullopt;  // a disabled button takes no clicks
  if (index == 1) {
    if (Value >= ItemCount) return std::nullopt;
    ++Value;
  } else if (index == 0) {
    if (Value <= 1) return std::nullopt;
    --Value;
  } else {
    return std::nullopt;
  }
  RefreshList();
  return ClickEvent(Value);
}

std::optional<int16_t> ListModel::PressTrack(int32_t trackY) {
  int64_t v = Value;
  if (trackY > slideButtonTop_) {
    v += 5;
    if (v >= ItemCount) v = ItemCount;
  } else {
    v -= 5;
    if (v <= 1) v = 1;
  }
  Value = static_cast<int32_t>(v);  // clamped into ItemCount..1 above, so it fits
  RefreshList();
  return ClickEvent(Value);
}

std::optional<int16_t> ListModel::ClickItem(int32_t n) const {
  if (n < 1 || n > ItemCount) return std::nullopt;
  return ClickEvent(n);
}

std::optional<int16_t> ListModel::PressKey(ListKey key) {
  switch (key) {
    case ListKey::Previous: return ClickButton(0);
    case ListKey::Next: return ClickButton(1);
    // A press at the marker's top pages back, one below it pages on.
    case ListKey::PageBack: return PressTrack(slideButtonTop_);
    case ListKey::PageForward: return PressTrack(slideButtonTop_ + 1);
    case ListKey::First:
    case ListKey::Last:
      if (ItemCount < 1) return std::nullopt;
      Value = key == ListKey::First ? 1 : ItemCount;
      RefreshList();
      return ClickEvent(Value);
  }
  return std::nullopt;
}

ListHit ListModel::HitTest(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  for (const ListRect& dead : deadAreas_) {
    if (dead.Contains(x, y)) return {};
  }
  // The buttons and the track are windows of their own and lie above the pictures and captions.
  for (int32_t i = 0; i < 2; ++i) {
    if (buttons_[i].Contains(x, y)) return {ListPart::Button, i, 0};
  }
  if (slideBack_.Contains(x, y)) return {ListPart::Track, 0, y - slideBack_.y};
  if (x >= kItemWidth) return {};
  // Cells are 96 pixels apart, so at most one item's picture or caption lies under y.
  for (int32_t n = 1; n <= ItemCount; ++n) {
    if (PictureRect(n).Contains(x, y)) return {ListPart::Picture, n, 0};
    if (CaptionRect(n).Contains(x, y)) return {ListPart::Caption, n, 0};
  }
  return {};
}

bool ListModel::HandCursorAt(int32_t x, int32_t y) const {
  const ListHit hit = HitTest(x, y);
  switch (hit.part) {
    case ListPart::Button: return buttonsEnabled_;
    case ListPart::Picture:
    case ListPart::Caption: return true;
    default: return false;
  }
}

void ListModel::SetDeadAreas(std::vector<ListRect> areas) { deadAreas_ = std::move(areas); }

ListRect ListModel::PictureRect(int32_t n) const {
  if (n < 1 || n > ItemCount) return {};
  return {0, pictureTops_[n], kItemWidth, kPictureHeight};
}

ListRect ListModel::CaptionRect(int32_t n) const {
  if (n < 1 || n > ItemCount) return {};
  return {0, pictureTops_[n] + kPictureHeight, kItemWidth, kCaptionHeight};
}

}  // namespace startgrid
