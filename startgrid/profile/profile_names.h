// The name page's rules: checking a typed profile name, and the text listing the existing profiles.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/code_page.h"
#include "core/mod_main.h"

namespace startgrid {

struct NameDecision {
  bool accepted = false;
  std::string name;            // trimmed, when accepted
  std::string message, title;  // message box when refused
  bool clearText = false;      // empty the text box
};

inline constexpr const char* kEmptyNameMessage = "You must enter a name (min 1 char) to continue!";
inline constexpr const char* kEmptyNameTitle = "Nothing to create";
inline constexpr const char* kExistingNameTitle = "Existing profile";
inline constexpr const char* kNoExistingProfilesText = "\xE2\x80\xA2 No existing profiles in directory!";
inline constexpr const char* kExistingProfilesHeading = "This profiles allready exists - don't use one of this names:";

// The typed text without leading and trailing space characters.
std::string TrimSpaces(std::string_view text);

// The message shown when `storedName` (as listed) exists already.
std::string ExistingNameMessage(std::string_view storedName);

// Refuses an empty name, an existing name (ignoring letter case, as the code page's system does), and
// names that cannot name a Windows folder or cannot be written into the profile's 7-byte name field.
NameDecision CheckProfileName(const MOD_Main& state, std::string_view typed, const CodePage& codePage);

// The existing-profiles label: heading and nine CR LF lines; the designed text when there are none.
std::string ExistingProfilesLabelText(const MOD_Main& state);

}  // namespace startgrid
