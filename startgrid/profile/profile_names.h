// The name page's rules: checking a typed profile name, and the text listing the existing profiles.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/mod_main.h"

namespace startgrid {

// The system's single-byte code page, used for the name inside the profile file, and the system's
// way of comparing names.
class CodePage {
 public:
  virtual ~CodePage() = default;
  virtual std::optional<std::string> Encode(std::string_view utf8) const = 0;  // nullopt: not representable
  virtual std::string Decode(std::string_view bytes) const = 0;                // to UTF-8
  // Whether two names (UTF-8) name the same folder: equal once turned to upper case, as the file
  // system compares them.
  virtual bool SameName(std::string_view a, std::string_view b) const = 0;
};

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
inline constexpr const char* kProgramTitle = "Startgrid";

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
