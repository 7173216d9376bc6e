// The loader window's start-up sequence as data: the Win32 loader walks these steps in order,
// the tests check the messages, the progress widths and the pauses without a window.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace startgrid {

enum class LoaderOp {
  CentreWindow,          // centre the whole outer window on the screen
  ShowWindow,            // make the window visible at once
  DoEvents,              // one pass of the pending window events (the window repaints)
  Pause,                 // block the thread for value milliseconds
  SetFillWidth,          // progress fill width = value pixels
  WidenFill,             // progress fill width += value pixels
  ShowProgress,          // frame, fill and message line become visible
  HideFill,              // the fill disappears, the frame stays
  SetMessage,            // message line = text
  FindSaveFolder,        // no folder: message box, the program ends, no further step runs
  LoadUnlockPack,        // load pack number value from its RCDATA resource
  ListExistingProfiles,  // the profiles already in the save folder
  EnableTimer,           // start the hand-over timer
};

struct LoaderStep {
  LoaderOp op;
  int32_t value = 0;
  std::string_view text = {};
};

// The message line's text before the first SetMessage (shown by ShowProgress).
inline constexpr std::string_view kLoaderFirstMessage = "Get all folders and profiles...";
// The hand-over timer: the name page opens this long after the last step.
inline constexpr int32_t kLoaderHandOverDelayMs = 1500;
// Progress frame and fill geometry (client pixels).
inline constexpr int32_t kProgressFrameLeft = 9, kProgressFrameTop = 36, kProgressFrameWidth = 251,
                         kProgressFrameHeight = 18;
inline constexpr int32_t kProgressFillLeft = 10, kProgressFillTop = 37, kProgressFillHeight = 16;

std::span<const LoaderStep> LoaderSequence();

// Sum of all Pause steps plus the hand-over delay: the fixed wait from start to the name page.
int32_t LoaderFixedWaitMs();

}  // namespace startgrid
