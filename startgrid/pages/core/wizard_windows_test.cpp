#include "pages/core/wizard_windows.h"

#include <gtest/gtest.h>

#include <vector>

namespace startgrid {
namespace {

TEST(WizardWindows, FullRunVisitsEveryWindowInOrderWithOneLoadedAtATime) {
  WizardWindows w;
  ASSERT_TRUE(w.Load(WindowId::frmIntro));
  std::vector<WindowId> shown{WindowId::frmIntro};
  WindowId current = WindowId::frmIntro;
  while (true) {
    std::optional<WindowId> next = HandOver(w, current);
    if (!next) break;
    shown.push_back(*next);
    EXPECT_EQ(w.LoadedCount(), 1);
    EXPECT_TRUE(w.IsLoaded(*next));
    EXPECT_FALSE(w.IsLoaded(current));
    current = *next;
  }
  EXPECT_EQ(shown, (std::vector<WindowId>{WindowId::frmIntro, WindowId::frm01, WindowId::frm02, WindowId::frm03,
                                          WindowId::frm04, WindowId::frm05}));
  EXPECT_TRUE(w.ProgramEnds());  // the extras page's finishing action leaves no window
}

TEST(WizardWindows, NextWindowExistsBeforeTheCurrentIsUnloaded) {
  // Show next first, unload second: the program never passes through "no window loaded".
  EXPECT_EQ(kHandOverSteps[0], HandOverOp::ShowNext);
  EXPECT_EQ(kHandOverSteps[1], HandOverOp::UnloadCurrent);
  EXPECT_EQ(kHandOverSteps[2], HandOverOp::DoEvents);
}

TEST(WizardWindows, TheMoneyPageLeadsBackToTheNamePageOnlyForANameTakenMeanwhile) {
  using Status = CreateResult::Status;
  EXPECT_EQ(PageAfterCreate(Status::Written), WindowId::frm05);
  EXPECT_EQ(PageAfterCreate(Status::AlreadyExists), WindowId::frm01);
  EXPECT_EQ(PageAfterCreate(Status::MoneyRefused), std::nullopt);
  EXPECT_EQ(PageAfterCreate(Status::WriteFailed), std::nullopt);
}

TEST(WizardWindows, AtMostOneInstanceAndClosingAPageEndsTheProgram) {
  WizardWindows w;
  EXPECT_TRUE(w.Load(WindowId::frm03));
  EXPECT_FALSE(w.Load(WindowId::frm03));  // a second show does not make a second instance
  EXPECT_EQ(w.LoadedCount(), 1);
  EXPECT_FALSE(w.ProgramEnds());
  EXPECT_TRUE(w.Unload(WindowId::frm03));  // close box or ConfirmQuit's Yes
  EXPECT_FALSE(w.Unload(WindowId::frm03));
  EXPECT_TRUE(w.ProgramEnds());
}

}  // namespace
}  // namespace startgrid
