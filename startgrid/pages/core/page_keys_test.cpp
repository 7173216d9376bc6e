#include "pages/core/page_keys.h"

#include <gtest/gtest.h>

namespace startgrid {
namespace {

using W = WindowId;

struct KeyCase {
  WindowId page;
  uint32_t key;
  bool repeat;
  PageAction expected;
};

TEST(PageKeys, EnterContinuesEscQuitsExceptOnTheExtrasPage) {
  const KeyCase cases[] = {
      {W::frm01, kKeyEnter, false, PageAction::Continue},
      {W::frm01, kKeyEscape, false, PageAction::Quit},
      {W::frm02, kKeyEnter, false, PageAction::Continue},
      {W::frm02, kKeyEscape, false, PageAction::Quit},
      {W::frm03, kKeyEnter, false, PageAction::Continue},
      {W::frm03, kKeyEscape, false, PageAction::Quit},
      {W::frm04, kKeyEnter, false, PageAction::Continue},
      {W::frm04, kKeyEscape, false, PageAction::Quit},
      {W::frm05, kKeyEnter, false, PageAction::Continue},
      {W::frm05, kKeyEscape, false, PageAction::None},
      // other keys do nothing at page level: Space (toggles a check box), Tab, a letter
      {W::frm05, 32, false, PageAction::None},
      {W::frm01, 9, false, PageAction::None},
      {W::frm04, 'A', false, PageAction::None},
      // a held key runs the action once: its auto-repeats do nothing
      {W::frm01, kKeyEnter, true, PageAction::None},
      {W::frm04, kKeyEscape, true, PageAction::None},
      {W::frm05, kKeyEnter, true, PageAction::None},
      // the loader takes no keys
      {W::frmIntro, kKeyEnter, false, PageAction::None},
      {W::frmIntro, kKeyEscape, false, PageAction::None},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(KeyAction(c.page, c.key, c.repeat), c.expected)
        << "page " << static_cast<int>(c.page) << " key " << c.key << " repeat " << c.repeat;
}

TEST(NextTabStop, GoesRoundTheStopsBothWays) {
  // The notices page: the page itself (0) and the link (1); Tab and Shift+Tab move between them.
  EXPECT_EQ(NextTabStop(2, 0, false), 1u);
  EXPECT_EQ(NextTabStop(2, 1, false), 0u);
  EXPECT_EQ(NextTabStop(2, 1, true), 0u);
  EXPECT_EQ(NextTabStop(2, 0, true), 1u);
  EXPECT_EQ(NextTabStop(3, 2, false), 0u);
  EXPECT_EQ(NextTabStop(3, 0, true), 2u);
  // The focus elsewhere: the first stop, or the last going back; no stop at all: nothing.
  EXPECT_EQ(NextTabStop(3, std::nullopt, false), 0u);
  EXPECT_EQ(NextTabStop(3, std::nullopt, true), 2u);
  EXPECT_EQ(NextTabStop(1, 0, false), 0u);
  EXPECT_EQ(NextTabStop(0, std::nullopt, false), std::nullopt);
}

}  // namespace
}  // namespace startgrid
