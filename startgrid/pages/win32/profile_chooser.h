// The small window the notices page opens over itself to build on a profile the player's game wrote: the
// save folder's profiles, the new careers first, the others greyed with the reason. Arrows and the
// mouse choose, Enter, a double click or "Build on it" take the profile, Esc or "Cancel" close it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "controls/layout_scale.h"
#include "cardata/build_on_profile.h"

namespace startgrid {

inline constexpr const wchar_t* kProfileChooserTitle = L"Build on a profile your game wrote";

// Shows the list over `owner` (disabled meanwhile) and waits; the chosen profile's file, or nullopt
// when the player closed the window. `saveFolder` is named where the list is empty.
std::optional<std::string> ChooseCareerProfile(HWND owner, const std::vector<CareerProfile>& careers,
                                               const std::string& saveFolder, const LayoutScale& scale);

}  // namespace startgrid
