#include "controls/layout_scale.h"

#include <gtest/gtest.h>

#include "controls/list_model.h"

namespace startgrid {
namespace {

TEST(LayoutScale, AtTheDesignDpiNothingMoves) {
  const LayoutScale scale;
  EXPECT_TRUE(scale.IsDesign());
  for (int32_t v : {-200, -1, 0, 1, 27, 349, 600}) {
    EXPECT_EQ(scale.Edge(v), v);
    EXPECT_EQ(scale.LayoutAt(v), v);
  }
  const LayoutBox list{27, 58, 545, 100};
  EXPECT_EQ(scale.Box(list), list);
  EXPECT_EQ(scale.Covering(list), list);
  EXPECT_EQ(scale.FontHeight(8.25), -11);  // the fonts the pages use at 96 DPI
  EXPECT_EQ(scale.FontHeight(12), -16);
  EXPECT_EQ(scale.FontHeight(20.25), -27);
}

struct PageSize {
  int32_t dpi, width, height;
};

TEST(LayoutScale, PagesAndFontsScaleWithTheDpi) {
  for (const PageSize& p : {PageSize{120, 750, 575}, PageSize{144, 900, 690}, PageSize{192, 1200, 920}}) {
    const LayoutScale scale(p.dpi);
    EXPECT_EQ(scale.Size(600), p.width) << p.dpi;
    EXPECT_EQ(scale.Size(460), p.height) << p.dpi;
  }
  EXPECT_EQ(LayoutScale(144).Edge(27), 41);  // 40.5 goes up
  EXPECT_EQ(LayoutScale(144).Box({349, 420, 232, 31}), (LayoutBox{524, 630, 348, 47}));
  EXPECT_EQ(LayoutScale(144).FontHeight(8.25), -17);  // 16.5 rounds away from zero
  EXPECT_EQ(LayoutScale(192).FontHeight(12), -32);
}

// Every device pixel lies in exactly the layout unit whose scaled range holds it, at any DPI: the
// pixels drawn for a layout range are the pixels a click maps back into it.
TEST(LayoutScale, DrawingAndMouseMappingAgreeToThePixel) {
  for (int32_t dpi : {96, 110, 120, 144, 168, 192, 240, 288}) {
    const LayoutScale scale(dpi);
    for (int32_t x = -500; x <= 1300; ++x) {
      for (int32_t p = scale.Edge(x); p < scale.Edge(x + 1); ++p) ASSERT_EQ(scale.LayoutAt(p), x) << dpi << " " << p;
      ASSERT_EQ(scale.LayoutAt(scale.Edge(x) - 1), x - 1) << dpi << " " << x;
      ASSERT_EQ(scale.LayoutAt(scale.Size(x)), x) << dpi << " " << x;  // a sized window maps back whole
    }
  }
}

TEST(LayoutScale, CoveringGivesEveryLayoutUnitADeviceBoxTouches) {
  const LayoutScale scale(144);
  EXPECT_EQ(scale.Covering({0, 0, 3, 3}), (LayoutBox{0, 0, 2, 2}));  // pixels 0..2 are units 0 and 1
  EXPECT_EQ(scale.Covering({2, 2, 1, 1}), (LayoutBox{1, 1, 1, 1}));
  EXPECT_EQ(scale.Covering({-3, 0, 3, 0}), (LayoutBox{-2, 0, 2, 0}));
  const LayoutBox label{243, 3, 277, 31};
  EXPECT_EQ(scale.Covering(scale.Box(label)), label);
}

TEST(LayoutScale, PicturesUseTheSmallestDrawnSizeAtOrAboveTheNeed) {
  struct Case {
    int32_t design, need, percent;
  };
  for (const Case& c : {Case{600, 600, 100}, Case{600, 480, 100}, Case{600, 601, 150}, Case{600, 750, 150},
                        Case{600, 900, 150}, Case{600, 901, 200}, Case{600, 1200, 200}, Case{600, 1500, 200},
                        Case{231, 347, 150}, Case{15, 23, 150}, Case{15, 24, 200}}) {
    EXPECT_EQ(PictureScaleFor(c.design, c.need), c.percent) << c.design << " -> " << c.need;
  }
}

// The car list as the car page shows it at a DPI: device pixels mapped back to layout units reach the
// list's model, so its edge cases fall on the same device pixels that draw them.
TEST(LayoutScale, TheCarListsEdgeCasesHoldAtEveryDpi) {
  for (int32_t dpi : {96, 120, 144, 168, 192, 240}) {
    const LayoutScale scale(dpi);
    ListModel list;
    list.Resize(scale.LayoutAt(scale.Size(545)), scale.LayoutAt(scale.Size(100)));
    ASSERT_EQ(list.Width(), 545) << dpi;
    ASSERT_EQ(list.Height(), 100) << dpi;
    list.SetValue(3);  // the marker at track Y 3
    const int32_t trackX = scale.LayoutAt(scale.Edge(537));
    const int32_t trackTop = list.SlideBackRect().y;

    // The last device row of track Y 3 pages back to 1 (not -2), the first row of Y 4 forward to 8.
    ListModel back = list;
    ListHit hit = back.HitTest(trackX, scale.LayoutAt(scale.Edge(trackTop + 4) - 1));
    ASSERT_EQ(hit.part, ListPart::Track) << dpi;
    EXPECT_EQ(back.PressTrack(hit.trackY), 1) << dpi;
    ListModel forward = list;
    hit = forward.HitTest(trackX, scale.LayoutAt(scale.Edge(trackTop + 4)));
    EXPECT_EQ(forward.PressTrack(hit.trackY), 8) << dpi;

    // The last device row of the control shows the next car's picture: clicking it reports that car.
    hit = list.HitTest(scale.LayoutAt(scale.Edge(10)), scale.LayoutAt(scale.Size(100) - 1));
    EXPECT_EQ(hit, (ListHit{ListPart::Picture, 4, 0})) << dpi;
    EXPECT_EQ(list.ClickItem(hit.index), 4) << dpi;
    // The device pixels right of the pictures belong to nothing.
    EXPECT_EQ(list.HitTest(scale.LayoutAt(scale.Edge(150)), 10).part, ListPart::Nothing) << dpi;
    EXPECT_EQ(list.HitTest(scale.LayoutAt(scale.Edge(150) - 1), 10).part, ListPart::Picture) << dpi;
  }
}

TEST(LayoutScale, TheFocusFrameIsDottedOneLayoutUnitThickAtEveryDpi) {
  const struct {
    int32_t dpi;
    LayoutBox box;
    std::vector<LayoutBox> dots;
  } cases[] = {
      {96,
       {0, 0, 5, 4},
       {{0, 0, 1, 1},
        {0, 3, 1, 1},
        {2, 0, 1, 1},
        {2, 3, 1, 1},
        {4, 0, 1, 1},
        {4, 3, 1, 1},
        {0, 2, 1, 1},
        {4, 2, 1, 1}}},
      {192,
       {10, 20, 10, 8},
       {{10, 20, 2, 2},
        {10, 26, 2, 2},
        {14, 20, 2, 2},
        {14, 26, 2, 2},
        {18, 20, 2, 2},
        {18, 26, 2, 2},
        {10, 24, 2, 2},
        {18, 24, 2, 2}}},
      {192, {0, 0, 3, 1}, {{0, 0, 2, 1}}},  // a box thinner than the frame: one row, cut to the box
      {192, {0, 0, 0, 5}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(LayoutScale(c.dpi).FocusFrameDots(c.box), c.dots) << c.dpi;

  // Around the car list at 144 DPI: every dot lies inside the list, on the edges, two pixels wide.
  const LayoutScale scale(144);
  const LayoutBox list = scale.Box({0, 0, 545, 100});
  for (const LayoutBox& dot : scale.FocusFrameDots(list)) {
    EXPECT_TRUE(dot.x >= 0 && dot.y >= 0 && dot.x + dot.width <= list.width && dot.y + dot.height <= list.height);
    EXPECT_TRUE(dot.x == 0 || dot.y == 0 || dot.x + dot.width == list.width || dot.y + dot.height == list.height);
    EXPECT_LE(dot.width, 2);
    EXPECT_LE(dot.height, 2);
  }
}

TEST(LayoutScale, ANonsenseDpiFallsBackToTheDesign) {
  EXPECT_TRUE(LayoutScale(0).IsDesign());
  EXPECT_TRUE(LayoutScale(-96).IsDesign());
}

}  // namespace
}  // namespace startgrid
