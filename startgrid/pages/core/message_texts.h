// Texts of the wizard's message boxes that the wizard puts together itself, and the breaking of the
// paths in any message box text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/mod_main.h"
#include "savefolder/save_folder.h"

namespace startgrid {

// A message box wraps a line that is too wide for it at its blanks, and so would split a path inside
// a name such as "NFS Underground 2". A path that stands on a line of its own (it starts with a
// drive such as "C:\", with "\\" or with "/") is broken here at its separators instead, into lines of
// at most `width` characters; a longer single name keeps a line to itself. The lines that continue a
// path are indented by four blanks; CR LF ends the new lines.
inline constexpr size_t kPathLineWidth = 40;  // fits Wine's narrowest message box, at any DPI
std::string BreakPathLines(std::string_view text, size_t width = kPathLineWidth);

// The loader's box when there is no save folder: its message, then each place looked at on a line of
// its own and what to do (under Wine: in the game's prefix), or why the search stopped short.
std::string NoSaveFolderText(const SaveFolderSearch& search, bool underWine);

// The extras page's farewell, then where the profile went and what it holds: its path on a line of its
// own, then its car and money.
std::string FarewellText(const MOD_Main& state);

inline constexpr const char* kFarewellMessage = "Have fun and a nice day (or night)!";
inline constexpr const char* kFarewellTitle = "Good luck";

}  // namespace startgrid
