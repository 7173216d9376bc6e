/*
 * Checks ListModel against worked numbers: each test builds a model, usually through CarPageList,
 * writes Value or sends a click, key or track press, then compares the returned event, Value and
 * the rectangles the host would draw. Most tests are tables of cases, and SCOPED_TRACE names the
 * case that fails. The expected positions follow from a 52-pixel track, 96-pixel cells and the
 * 15-pixel column of buttons and track at the right edge.
 */
#include "controls/list_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace startgrid {
namespace {

// The list as the car page sizes it: 545 x 100, a 52-pixel track.
ListModel CarPageList() {
  ListModel m;
  // The resize lays out the buttons (x 530 = 545 - 15) and a track 100 - 2 x 24 = 52 high, and
  // runs the first RefreshList; without it the model keeps the design layout.
  m.Resize(545, 100);
  return m;
}

// Collects the picture and caption rectangles of every item in order, so a test can check that a
// write left all of them unmoved.
std::vector<ListRect> ItemRects(const ListModel& m) {
  std::vector<ListRect> r;
  for (int32_t n = 1; n <= m.ItemCount; ++n) {
    r.push_back(m.PictureRect(n));
    r.push_back(m.CaptionRect(n));
  }
  return r;
}

TEST(ListModel, FirstResizeOnTheCarPageLaysOutTheIndicatorAndShowsCarOne) {
  ListModel m;
  // The constructor has already set 31 items and Value 1 before any resize.
  EXPECT_EQ(m.ItemCount, 31);
  EXPECT_EQ(m.Value, 1);
  m.Resize(545, 100);
  EXPECT_EQ(m.ButtonRect(0), (ListRect{530, 0, 15, 24}));
  EXPECT_EQ(m.ButtonRect(1), (ListRect{530, 76, 15, 24}));
  EXPECT_EQ(m.SlideBackRect(), (ListRect{530, 24, 15, 52}));
  EXPECT_EQ(m.Value, 1);
  EXPECT_TRUE(m.ButtonsEnabled());
  EXPECT_TRUE(m.SlideGreenVisible());
  EXPECT_FALSE(m.SlideButtonVisible());
  EXPECT_EQ(m.SlideButtonTop(), 0);
  // At marker position 0 the fill is half the marker, 15 / 2.
  EXPECT_DOUBLE_EQ(m.SlideGreenHeight(), 7.5);
  EXPECT_EQ(m.PictureRect(1), (ListRect{0, 0, 150, 80}));
  EXPECT_EQ(m.CaptionRect(1), (ListRect{0, 80, 150, 16}));
  EXPECT_EQ(m.PictureRect(2), (ListRect{0, 96, 150, 80}));
  // Item 31 lies 30 cells below item 1, far outside the 100-pixel control: the rectangles are
  // shifted, not clipped.
  EXPECT_EQ(m.CaptionRect(31), (ListRect{0, 30 * 96 + 80, 150, 16}));
}

TEST(ListModel, RefreshPlacesMarkerFillAndItemsForEveryValue) {
  struct Case {
    int32_t value;
    int32_t pos;
  };
  // 52 / 30 x (Value - 1), rounded: 1.733 -> 2, 3.467 -> 3, 26, 48.53 -> 49, 52.
  const Case cases[] = {{1, 0}, {2, 2}, {3, 3}, {16, 26}, {29, 49}, {31, 52}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Each case starts from a fresh car-page list, so no earlier write leaks in.
    ListModel m = CarPageList();
    m.SetValue(c.value);
    EXPECT_EQ(m.Value, c.value);
    EXPECT_EQ(m.SlideButtonTop(), c.pos);
    EXPECT_DOUBLE_EQ(m.SlideGreenHeight(), 7.5 + c.pos);
    EXPECT_TRUE(m.SlideGreenVisible());
    EXPECT_FALSE(m.SlideButtonVisible());
    for (int32_t n = 1; n <= 31; ++n) {
      // Item n sits (n - Value) cells from the top: with Value 16, item 1 is at -1440 and item 16
      // at 0.
      EXPECT_EQ(m.PictureRect(n).y, (n - c.value) * 96);
      EXPECT_EQ(m.CaptionRect(n).y, (n - c.value) * 96 + 80);
    }
  }
}

TEST(ListModel, MarkerPositionRoundsHalvesToEven) {
  // A 45-pixel track (control 93 high): 45 / 30 = 1.5 pixels per item.
  struct Case {
    int32_t value;
    int32_t pos;
  };
  // The exact halves 1.5, 4.5, 7.5 and 10.5 go to the even neighbour (2, 4, 8, 10), not always up.
  const Case cases[] = {{2, 2} /* 1.5 */, {4, 4} /* 4.5 */, {6, 8} /* 7.5 */, {8, 10} /* 10.5 */};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ListModel m;
    // 93 - 48 leaves a 45-pixel track; the ASSERT ends the case if that layout changes, since
    // every expected position rests on it.
    m.Resize(545, 93);
    ASSERT_EQ(m.SlideBackRect().height, 45);
    m.SetValue(c.value);
    EXPECT_EQ(m.SlideButtonTop(), c.pos);
  }
}

TEST(ListModel, WritingAboveTheLastItemShowsTheLastItem) {
  ListModel m = CarPageList();
  // 40 is clamped to ItemCount, so Value reads back 31, the marker reaches the track's end at 52
  // and the fill is 7.5 + 52.
  m.SetValue(40);
  EXPECT_EQ(m.Value, 31);
  EXPECT_EQ(m.PictureRect(31).y, 0);
  EXPECT_EQ(m.SlideButtonTop(), 52);
  EXPECT_DOUBLE_EQ(m.SlideGreenHeight(), 59.5);
  EXPECT_TRUE(m.ButtonsEnabled());
}

TEST(ListModel, WritingBelowOneGivesTheDisabledLookAndLeavesItemsAlone) {
  // The smallest int32 is written as -2147483647 - 1 because the literal 2147483648 does not fit
  // in int.
  for (int32_t written : {0, -1, -2147483647 - 1}) {
    SCOPED_TRACE(written);
    ListModel m = CarPageList();
    m.SetValue(7);
    const std::vector<ListRect> before = ItemRects(m);
    const int32_t markerBefore = m.SlideButtonTop();
    // Values below one are kept as written, not clamped; only the look changes, while marker and
    // items stay where Value 7 put them.
    m.SetValue(written);
    EXPECT_EQ(m.Value, written);
    EXPECT_FALSE(m.ButtonsEnabled());
    EXPECT_FALSE(m.SlideGreenVisible());
    EXPECT_FALSE(m.SlideButtonVisible());
    EXPECT_EQ(m.SlideButtonTop(), markerBefore);
    EXPECT_EQ(ItemRects(m), before);
    // Disabled buttons take no clicks.
    EXPECT_EQ(m.ClickButton(1), std::nullopt);
    EXPECT_EQ(m.ClickButton(0), std::nullopt);
    EXPECT_EQ(m.Value, written);
    // A later valid write brings the normal look back.
    m.SetValue(2);
    EXPECT_TRUE(m.ButtonsEnabled());
    EXPECT_TRUE(m.SlideGreenVisible());
    EXPECT_EQ(m.PictureRect(2).y, 0);
  }
}

TEST(ListModel, SingleItemKeepsTheMarkerAtTheTop) {
  for (int32_t written : {1, 2, 1000, 2147483647}) {
    SCOPED_TRACE(written);
    // A one-item list: any write at or above one, up to the largest int32, clamps to 1 and leaves
    // the marker at 0.
    ListModel m(1);
    m.Resize(545, 100);
    m.SetValue(written);
    EXPECT_EQ(m.Value, 1);
    EXPECT_EQ(m.SlideButtonTop(), 0);
    EXPECT_DOUBLE_EQ(m.SlideGreenHeight(), 7.5);
    EXPECT_EQ(m.PictureRect(1).y, 0);
  }
}

TEST(ListModel, NoItemsAlwaysShowsTheDisabledLook) {
  ListModel m(0);
  m.Resize(545, 100);
  EXPECT_FALSE(m.ButtonsEnabled());
  EXPECT_FALSE(m.SlideGreenVisible());
  // (10, 10) would be picture 1 on a filled list; with no items it is bare surface.
  EXPECT_EQ(m.HitTest(10, 10), ListHit{});
}

TEST(ListModel, ButtonsStepOneItemAndStopAtTheEnds) {
  struct Case {
    int32_t value;
    int32_t button;
    std::optional<int16_t> event;
    int32_t after;
  };
  // Next from 31 and Previous from 1 give no event and keep Value; every other click moves one
  // item and returns the new number.
  const Case cases[] = {
      {11, 1, 12, 12}, {30, 1, 31, 31}, {31, 1, std::nullopt, 31},
      {2, 0, 1, 1},    {16, 0, 15, 15}, {1, 0, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " button " << c.button);
    ListModel m = CarPageList();
    m.SetValue(c.value);
    EXPECT_EQ(m.ClickButton(c.button), c.event);
    EXPECT_EQ(m.Value, c.after);
    EXPECT_EQ(m.PictureRect(c.after).y, 0);  // refreshed before the event
  }
}

TEST(ListModel, TrackPressesPageFiveItemsAndAlwaysRaiseTheEvent) {
  struct Case {
    int32_t value;
    int32_t y;
    int32_t after;
  };
  // A press at Y <= pos pages five back, below the marker five on, clamped to 1..31. Value 29 has
  // pos 49, so Y 49 gives 24 and Y 50 gives 34, clamped to 31; Value 27 has 52 / 30 x 26 = 45.07,
  // pos 45.
  const Case cases[] = {
      {3, 0, 1},    {3, 3, 1},    {3, 4, 8},  {3, 51, 8},  // pos 3: at or above goes back, not to -2
      {1, 0, 1},    {1, 1, 6},    {1, 51, 6},              // pos 0: only Y 0 pages back
      {29, 50, 31}, {29, 49, 24},                          // pos 49: exactly at the marker's top goes back
      {16, 26, 11}, {16, 27, 21},                          // pos 26
      {31, 51, 26}, {27, 52, 31},                          // pos 52 and 45: the ends of the track
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Value " << c.value << " Y " << c.y);
    ListModel m = CarPageList();
    m.SetValue(c.value);
    // The event is raised even when the clamped number equals the old Value, as for Value 1 and Y
    // 0.
    EXPECT_EQ(m.PressTrack(c.y), std::optional<int16_t>(static_cast<int16_t>(c.after)));
    EXPECT_EQ(m.Value, c.after);
    EXPECT_EQ(m.PictureRect(c.after).y, 0);
  }
}

TEST(ListModel, TrackPressWhileDisabledUsesTheLastMarkerPlace) {
  ListModel m = CarPageList();
  m.SetValue(16);  // pos 26
  m.SetValue(0);
  // With Value 0 the marker still sits at 26, so Y 27 pages forward from 0 to 5, and that valid
  // Value brings back the enabled look.
  EXPECT_EQ(m.PressTrack(27), std::optional<int16_t>(5));
  EXPECT_EQ(m.Value, 5);
  EXPECT_TRUE(m.ButtonsEnabled());
  // Value 5 left the marker at 52 / 30 x 4 = 6.93, rounded to 7; Y 0 then pages back from the
  // smallest int32 and lands on 1.
  m.SetValue(-2147483647 - 1);
  EXPECT_EQ(m.PressTrack(0), std::optional<int16_t>(1));  // no overflow below the smallest number
  EXPECT_EQ(m.Value, 1);
}

TEST(ListModel, HitTestFindsTheElementUnderAPoint) {
  ListModel m = CarPageList();
  struct Case {
    int32_t x, y;
    ListHit hit;
  };
  // Rows repeat every 96 pixels from y 0; x 150 to 529 is bare surface; from x 530 lie button 0 (y
  // 0..23), the track (y 24..75, trackY = y - 24, so 75 gives 51) and button 1 (y 76..99).
  const Case cases[] = {
      {0, 0, {ListPart::Picture, 1, 0}},
      {149, 79, {ListPart::Picture, 1, 0}},
      {10, 80, {ListPart::Caption, 1, 0}},
      {10, 95, {ListPart::Caption, 1, 0}},
      {10, 96, {ListPart::Picture, 2, 0}},
      {10, 99, {ListPart::Picture, 2, 0}},  // the 4-pixel strip
      {10, 100, {}},
      {150, 10, {}},
      {-1, 10, {}},
      {529, 30, {}},
      {530, 0, {ListPart::Button, 0, 0}},
      {544, 23, {ListPart::Button, 0, 0}},
      {530, 24, {ListPart::Track, 0, 0}},
      {537, 75, {ListPart::Track, 0, 51}},
      {530, 76, {ListPart::Button, 1, 0}},
      {544, 99, {ListPart::Button, 1, 0}},
      {545, 50, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(m.HitTest(c.x, c.y), c.hit);
  }
  // After Value 12 item 12 is at the top and item 13 starts at y 96.
  m.SetValue(12);
  EXPECT_EQ(m.HitTest(10, 10), (ListHit{ListPart::Picture, 12, 0}));
  EXPECT_EQ(m.HitTest(10, 90), (ListHit{ListPart::Caption, 12, 0}));
  EXPECT_EQ(m.HitTest(10, 97), (ListHit{ListPart::Picture, 13, 0}));
}

TEST(ListModel, ClickOnAnItemReportsItsNumberWithoutMovingTheList) {
  ListModel m = CarPageList();
  // (75, 98) lies in the strip of picture 2 below caption 1.
  const ListHit hit = m.HitTest(75, 98);
  ASSERT_EQ(hit, (ListHit{ListPart::Picture, 2, 0}));
  EXPECT_EQ(m.ClickItem(hit.index), std::optional<int16_t>(2));
  // The click only reports the number; moving the list is left to the host's write of Value.
  EXPECT_EQ(m.Value, 1);
  EXPECT_EQ(m.PictureRect(1).y, 0);
  // Numbers outside 1..31 give no event.
  EXPECT_EQ(m.ClickItem(0), std::nullopt);
  EXPECT_EQ(m.ClickItem(32), std::nullopt);
}

TEST(ListModel, OverlayLabelsTakeNoInput) {
  ListModel m = CarPageList();
  // The second area covers x 0..19, y 40..49 of picture 1; points inside an area are Nothing,
  // points outside still hit what lies below.
  m.SetDeadAreas({{362, 2, 158, 32}, {0, 40, 20, 10}});
  EXPECT_EQ(m.HitTest(400, 10), ListHit{});
  EXPECT_EQ(m.HitTest(5, 45), ListHit{});  // covers part of picture 1
  EXPECT_FALSE(m.HandCursorAt(5, 45));
  EXPECT_EQ(m.HitTest(5, 55), (ListHit{ListPart::Picture, 1, 0}));
  // (535, 30) is outside both areas, on the track 6 pixels below its top.
  EXPECT_EQ(m.HitTest(535, 30), (ListHit{ListPart::Track, 0, 6}));
}

TEST(ListModel, HandCursorOverButtonsPicturesAndCaptionsOnly) {
  ListModel m = CarPageList();
  EXPECT_TRUE(m.HandCursorAt(10, 10));
  EXPECT_TRUE(m.HandCursorAt(10, 90));
  EXPECT_TRUE(m.HandCursorAt(535, 5));
  EXPECT_TRUE(m.HandCursorAt(535, 90));
  EXPECT_FALSE(m.HandCursorAt(535, 50));  // track
  EXPECT_FALSE(m.HandCursorAt(300, 50));  // bare surface
  // Writing 0 disables the buttons, so they lose the hand cursor.
  m.SetValue(0);
  EXPECT_FALSE(m.HandCursorAt(535, 5));  // disabled button
}

TEST(ListModel, ControlLowerThanBothButtonsKeepsTheTrackWhereItWas) {
  ListModel m = CarPageList();
  m.SetValue(31);
  // Button 1 moves up to y 16 = 40 - 24 and overlaps button 0, while the track keeps its old
  // rectangle, its x included.
  m.Resize(545, 40);  // track height would be -8
  EXPECT_EQ(m.ButtonRect(0), (ListRect{530, 0, 15, 24}));
  EXPECT_EQ(m.ButtonRect(1), (ListRect{530, 16, 15, 24}));
  EXPECT_EQ(m.SlideBackRect(), (ListRect{530, 24, 15, 52}));
  EXPECT_EQ(m.SlideButtonTop(), 52);  // RefreshList still ran with the old track

  // 300 - 15 = 285 and 48 - 2 x 24 = 0; on a zero-height track the marker is at 0 even with Value
  // 31.
  m.Resize(300, 48);  // track height exactly 0 is placed
  EXPECT_EQ(m.SlideBackRect(), (ListRect{285, 24, 15, 0}));
  EXPECT_EQ(m.SlideButtonTop(), 0);
  EXPECT_DOUBLE_EQ(m.SlideGreenHeight(), 7.5);
}

TEST(ListModel, DesignedLayoutBeforeTheFirstResize) {
  ListModel m;
  // Before any Resize the elements sit in the 167 x 318 design: x 152 = 167 - 15, track 318 - 48 =
  // 270, item 3 two cells down at 192.
  EXPECT_EQ(m.ButtonRect(0), (ListRect{152, 0, 15, 24}));
  EXPECT_EQ(m.ButtonRect(1), (ListRect{152, 294, 15, 24}));
  EXPECT_EQ(m.SlideBackRect(), (ListRect{152, 24, 15, 270}));
  EXPECT_EQ(m.PictureRect(3).y, 192);
}

TEST(ListModel, KeysMoveAsTheButtonsAndTheTrackDo) {
  // The Windows virtual-key codes VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME
  // and VK_END.
  constexpr uint32_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kPageUp = 0x21, kPageDown = 0x22,
                     kHome = 0x24, kEnd = 0x23;
  struct Case {
    int32_t value;
    uint32_t key;
    int32_t after;
    std::optional<int16_t> event;
  };
  // Page keys always raise the event, even at an end (PageDown at 31 gives 31); the arrow keys
  // give none at the ends; A and Enter have no list key.
  const Case cases[] = {
      {1, kUp, 1, std::nullopt},     {1, kLeft, 1, std::nullopt},  {5, kUp, 4, 4},      {5, kLeft, 4, 4},
      {1, kDown, 2, 2},              {1, kRight, 2, 2},            {31, kDown, 31, std::nullopt},
      {31, kRight, 31, std::nullopt}, {3, kPageUp, 1, 1},          {1, kPageUp, 1, 1},   {12, kPageUp, 7, 7},
      {1, kPageDown, 6, 6},          {29, kPageDown, 31, 31},      {31, kPageDown, 31, 31},
      {17, kHome, 1, 1},             {17, kEnd, 31, 31},           {1, kHome, 1, 1},
      {17, 0x41 /* A */, 17, std::nullopt},                        {17, 0x0D /* Enter */, 17, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Value " << c.value << ", key " << c.key);
    ListModel m = CarPageList();
    m.SetValue(c.value);
    const std::optional<ListKey> key = ListKeyFor(c.key);
    // Keys without a list key never reach PressKey.
    const std::optional<int16_t> event = key ? m.PressKey(*key) : std::nullopt;
    EXPECT_EQ(event, c.event);
    EXPECT_EQ(m.Value, c.after);
    // The same picture as the host's write of that number: the car at the top, the marker in place.
    ListModel written = CarPageList();
    written.SetValue(c.after);
    EXPECT_EQ(m.PictureRect(c.after).y, 0);
    EXPECT_EQ(m.SlideButtonTop(), written.SlideButtonTop());
    EXPECT_DOUBLE_EQ(m.SlideGreenHeight(), written.SlideGreenHeight());
  }
}

TEST(ListModel, KeysOfADisabledListMoveOnlyAsTheTrackWould) {
  ListModel m = CarPageList();
  m.SetValue(0);  // the disabled look: the buttons take no clicks, the track still pages
  // Next acts as the disabled button and gives nothing; PageForward pages from Value 0 to 5.
  EXPECT_EQ(m.PressKey(ListKey::Next), std::nullopt);
  EXPECT_EQ(m.PressKey(ListKey::PageForward), std::optional<int16_t>(5));
  ListModel empty(0);
  empty.Resize(545, 100);
  // An empty list has no first or last item, so neither key raises an event.
  EXPECT_EQ(empty.PressKey(ListKey::Last), std::nullopt);
  EXPECT_EQ(empty.PressKey(ListKey::First), std::nullopt);
}

}  // namespace
}  // namespace startgrid
