#include "core/page_keys.h"

#include <gtest/gtest.h>

namespace startgrid {
namespace {

struct KeyCase {
  int32_t page;
  uint32_t key;
  bool repeat;
  PageAction expected;
};

TEST(PageKeys, EnterContinuesEscQuitsExceptOnTheExtrasPage) {
  const KeyCase cases[] = {
      {1, kKeyEnter, false, PageAction::Continue}, {1, kKeyEscape, false, PageAction::Quit},
      {2, kKeyEnter, false, PageAction::Continue}, {2, kKeyEscape, false, PageAction::Quit},
      {3, kKeyEnter, false, PageAction::Continue}, {3, kKeyEscape, false, PageAction::Quit},
      {4, kKeyEnter, false, PageAction::Continue}, {4, kKeyEscape, false, PageAction::Quit},
      {5, kKeyEnter, false, PageAction::Continue}, {5, kKeyEscape, false, PageAction::None},
      // other keys do nothing at page level: Space (toggles a check box), Tab, a letter
      {5, 32, false, PageAction::None}, {1, 9, false, PageAction::None}, {4, 'A', false, PageAction::None},
      // a held key runs the action once: its auto-repeats do nothing
      {1, kKeyEnter, true, PageAction::None}, {4, kKeyEscape, true, PageAction::None},
      {5, kKeyEnter, true, PageAction::None},
      // the loader takes no keys
      {0, kKeyEnter, false, PageAction::None}, {0, kKeyEscape, false, PageAction::None},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(KeyAction(c.page, c.key, c.repeat), c.expected) << "page " << c.page << " key " << c.key
                                                               << " repeat " << c.repeat;
}

}  // namespace
}  // namespace startgrid
