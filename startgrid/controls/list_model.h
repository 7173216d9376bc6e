// The car list `NFSUList` without its window: fields, layout of its elements and every rule of its
// input, so that the Win32 control only draws what this model says and forwards input to it.
// All coordinates are pixels relative to the top-left corner of the control's inner area; the track
// position of a press is in track pixels (0 = top of the track).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace startgrid {

struct ListRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  bool Contains(int32_t px, int32_t py) const;  // half-open: x <= px < x + width, same for y
  bool operator==(const ListRect&) const = default;
};

// The element of the control under a point.
enum class ListPart {
  Nothing,  // the bare surface, the selection frame, or an overlay label of the host
  Button,   // index 0: previous item, 1: next item (the arrow images belong to their button)
  Track,    // trackY: position in the track (the green fill belongs to the track)
  Picture,  // index: item number n
  Caption,  // index: item number n
};

struct ListHit {
  ListPart part = ListPart::Nothing;
  int32_t index = 0;
  int32_t trackY = 0;
  bool operator==(const ListHit&) const = default;
};

// Keys of the focused list, each the same operation as a mouse action: one item back or on (the two
// buttons), five items back or on (a press on the track at or below the marker), the first or last item.
enum class ListKey { Previous, Next, PageBack, PageForward, First, Last };

// The list key of a Windows virtual-key code: Up and Left, Down and Right, Page Up, Page Down, Home, End.
std::optional<ListKey> ListKeyFor(uint32_t virtualKey);

class ListModel {
 public:
  // Sizes of the elements (pixels).
  static constexpr int32_t kItemWidth = 150;
  static constexpr int32_t kPictureHeight = 80;
  static constexpr int32_t kCaptionHeight = 16;
  static constexpr int32_t kCellHeight = 96;  // picture + caption
  static constexpr int32_t kButtonWidth = 15;
  static constexpr int32_t kButtonHeight = 24;
  static constexpr int32_t kMarkerSize = 15;
  static constexpr ListRect kSelectionFrame{1, 1, 149, 96};
  static constexpr int32_t kSelectionFrameThickness = 3;
  static constexpr int32_t kDesignWidth = 167;
  static constexpr int32_t kDesignHeight = 318;
  static constexpr int32_t kDesignItemCount = 31;  // one item per car of the catalogue

  // Initialisation: `ItemCount` = number of item pictures, `Value` = 1. Lays the elements out as
  // designed (167 x 318) but does not run RefreshList; the first Resize does.
  explicit ListModel(int32_t itemPictureCount = kDesignItemCount);

  int32_t ItemCount = 0;  // number of items
  int32_t Value = 0;      // number of the current item, 1-based

  // `Value` written by the host: stores the number unchanged, then RefreshList; raises no event.
  void SetValue(int32_t value);

  // The control got the inner size width x height: moves the buttons and the track, then RefreshList.
  // A track height below zero leaves the track where it was.
  void Resize(int32_t width, int32_t height);

  // Brings the indicator and the items in line with `Value` (clamping `Value` to `ItemCount`).
  void RefreshList();

  // User actions. Each returns the item number of the Click event to raise, or nothing when no event
  // is raised. The model is fully updated before it returns, so the host may write `Value` at once.
  std::optional<int16_t> ClickButton(int32_t index);  // a click on Button(index)
  std::optional<int16_t> PressTrack(int32_t trackY);  // any mouse button pressed on the track
  std::optional<int16_t> ClickItem(int32_t n) const;  // a click on picture n or caption n
  // A list key: Previous and Next act as the buttons (no event at the ends), PageBack and PageForward as
  // a press on the track (always an event), First and Last move there and raise the event.
  std::optional<int16_t> PressKey(ListKey key);

  // The element under a point of the control. Overlay areas of the host are dead: Nothing.
  ListHit HitTest(int32_t x, int32_t y) const;
  // True where the hand cursor shows: the enabled buttons, the item pictures and captions.
  bool HandCursorAt(int32_t x, int32_t y) const;
  // Rectangles of the host's labels on the control's surface; they take no mouse input.
  void SetDeadAreas(std::vector<ListRect> areas);

  // Layout for drawing.
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const ListRect& ButtonRect(int32_t index) const { return buttons_[index == 0 ? 0 : 1]; }
  const ListRect& SlideBackRect() const { return slideBack_; }  // the track
  bool ButtonsEnabled() const { return buttonsEnabled_; }
  bool SlideGreenVisible() const { return slideGreenVisible_; }
  double SlideGreenHeight() const { return slideGreenHeight_; }  // 7.5 + marker position
  bool SlideButtonVisible() const { return slideButtonVisible_; }
  int32_t SlideButtonTop() const { return slideButtonTop_; }  // marker position in the track
  ListRect PictureRect(int32_t n) const;                      // n in 1..ItemCount
  ListRect CaptionRect(int32_t n) const;                      // n in 1..ItemCount

 private:
  int32_t width_ = kDesignWidth;
  int32_t height_ = kDesignHeight;
  std::array<ListRect, 2> buttons_{};
  ListRect slideBack_{};
  bool buttonsEnabled_ = true;
  bool slideGreenVisible_ = true;
  double slideGreenHeight_ = kMarkerSize / 2.0;
  bool slideButtonVisible_ = false;
  int32_t slideButtonTop_ = 0;
  std::vector<int32_t> pictureTops_;  // 1-based: slot 0 unused
  std::vector<ListRect> deadAreas_;
};

}  // namespace startgrid
