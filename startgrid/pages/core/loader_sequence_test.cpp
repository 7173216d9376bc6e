/*
 * Replays LoaderSequence through LoaderModel, which applies each step to a few flags. At each
 * DoEvents it records the message and fill width a viewer would see. The tests then check those
 * records, the order of the loading work and the summed pauses.
 */
#include "pages/core/loader_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace startgrid {
namespace {

// Plays the sequence against a model of the loader window and records what a viewer would see.
struct LoaderModel {
  bool visible = false, progressShown = false, fillShown = false, timerOn = false, centred = false;
  int32_t fill = 0;
  std::string message{kLoaderFirstMessage};
  std::vector<std::string> messagesSeen;  // message line at each visible repaint, without repeats
  std::vector<int32_t> widthsSeen;        // fill width at each repaint while the fill shows, without repeats
  std::vector<std::string> work;          // the loading steps in order
  int32_t paused = 0;

  // Nothing is recorded before ShowWindow, and a repaint with an unchanged value adds no entry, so
  // the lists show changes only.
  void Repaint() {
    if (!visible) return;
    if (progressShown && (messagesSeen.empty() || messagesSeen.back() != message)) messagesSeen.push_back(message);
    if (fillShown && (widthsSeen.empty() || widthsSeen.back() != fill)) widthsSeen.push_back(fill);
  }

  void Run(bool saveFolderFound = true) {
    for (const LoaderStep& s : LoaderSequence()) {
      switch (s.op) {
        case LoaderOp::CentreWindow: centred = !visible; break;  // centred before it shows
        case LoaderOp::ShowWindow: visible = true; break;
        case LoaderOp::DoEvents: Repaint(); break;
        case LoaderOp::Pause: paused += s.value; break;
        case LoaderOp::SetFillWidth: fill = s.value; break;
        case LoaderOp::WidenFill: fill += s.value; break;
        case LoaderOp::ShowProgress: progressShown = fillShown = true; break;
        case LoaderOp::HideFill: fillShown = false; break;
        case LoaderOp::SetMessage: message = std::string(s.text); break;
        case LoaderOp::FindSaveFolder:
          work.push_back("FindSaveFolder");
          // Models the program ending: later steps never run.
          if (!saveFolderFound) return;
          break;
        case LoaderOp::LoadUnlockPack: work.push_back("pack " + std::to_string(s.value) + " after " + message); break;
        case LoaderOp::ListExistingProfiles: work.push_back("ListExistingProfiles"); break;
        case LoaderOp::EnableTimer: timerOn = true; break;
      }
    }
  }
};

// The first message comes from kLoaderFirstMessage, because ShowProgress and a DoEvents come
// before the first SetMessage.
TEST(LoaderSequence, ShowsTheMessagesInOrderAndEndsWithTheTimerOn) {
  LoaderModel m;
  m.Run();
  EXPECT_TRUE(m.centred);
  EXPECT_EQ(m.messagesSeen, (std::vector<std::string>{"Get all folders and profiles...", "Load body parts...",
                                                      "Load performance data ...", "Load graphics...",
                                                      "Load specialties...", "Load cars...", "Load program..."}));
  EXPECT_TRUE(m.timerOn);
  EXPECT_FALSE(m.fillShown);     // the fill is hidden at the end ...
  EXPECT_TRUE(m.progressShown);  // ... while the frame stays
  EXPECT_EQ(m.fill, 250);        // the inner right edge of the 251-pixel frame
  EXPECT_EQ(kProgressFillLeft + m.fill, kProgressFrameLeft + kProgressFrameWidth);
}

// The 25 is seen at the DoEvents right after ShowProgress; the packs then set 50 to 125.
TEST(LoaderSequence, FillGrowsFrom25To250) {
  LoaderModel m;
  m.Run();
  std::vector<int32_t> expected{25, 50, 75, 100, 125};
  // The 25 car steps add 5 each: 125 + 25 * 5 = 250.
  for (int32_t w = 130; w <= 250; w += 5) expected.push_back(w);
  EXPECT_EQ(m.widthsSeen, expected);
}

// Each pack's load is tagged with the message showing at that moment, so a pack loaded before its
// message would fail.
TEST(LoaderSequence, LoadsEachPackAfterItsMessageAndListsProfilesLast) {
  LoaderModel m;
  m.Run();
  EXPECT_EQ(m.work, (std::vector<std::string>{"FindSaveFolder", "pack 1 after Load body parts...",
                                              "pack 2 after Load performance data ...", "pack 3 after Load graphics...",
                                              "pack 4 after Load specialties...", "ListExistingProfiles"}));
}

// The run stops at FindSaveFolder, before any SetMessage, pack or timer step.
TEST(LoaderSequence, WithoutASaveFolderOnlyTheFirstMessageWasShown) {
  LoaderModel m;
  m.Run(/*saveFolderFound=*/false);
  EXPECT_EQ(m.messagesSeen, std::vector<std::string>{"Get all folders and profiles..."});
  EXPECT_EQ(m.work, std::vector<std::string>{"FindSaveFolder"});
  EXPECT_FALSE(m.timerOn);
}

// These are the model's pauses only; the 1500 ms hand-over delay is what LoaderFixedWaitMs adds on
// top.
TEST(LoaderSequence, FixedWaitsAddUpTo5625Ms) {
  LoaderModel m;
  m.Run();
  EXPECT_EQ(m.paused, 4125);
  EXPECT_EQ(LoaderFixedWaitMs(), 5625);
}

}  // namespace
}  // namespace startgrid
