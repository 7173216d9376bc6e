// The profile-name policy, in one place: what counts as an existing profile, which names are the same,
// the name page's check of a typed name, and the text listing the existing profiles. The store's
// collision test is this policy's too.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/code_page.h"
#include "core/mod_main.h"
#include "store/profile_store.h"
#include "store/file_system.h"

namespace startgrid {

// Why a name was refused, for a front end that words it its own way (the command line names its option).
struct NameRefusal {
  enum class Kind { None, Empty, Exists, InTheWay, Unusable } kind = Kind::None;
  // Exists: the name as stored; InTheWay: the place of what is there; Unusable: the reason, a sentence
  // that begins in lower case unless with a name ("Windows reserves ...").
  std::string detail;
};

struct NameDecision {
  bool accepted = false;
  std::string name;            // trimmed, when accepted
  std::string message, title;  // message box when refused
  bool clearText = false;      // empty the text box
  NameRefusal refusal;
};

inline constexpr const char* kEmptyNameMessage = "You must enter a name (min 1 char) to continue!";
inline constexpr const char* kEmptyNameTitle = "Nothing to create";
inline constexpr const char* kExistingNameTitle = "Existing profile";
inline constexpr const char* kNoExistingProfilesText = "\xE2\x80\xA2 No existing profiles in directory!";
inline constexpr const char* kExistingProfilesHeading = "This profiles allready exists - don't use one of this names:";

// Whether a folder name counts as an existing profile: at most 8 characters, holding, in upper case,
// neither "DVD " nor "MAGAZINE ".
bool CountsAsProfile(std::string_view folderName);
// Whether an entry of the save folder is listed as a profile: a real folder (never a link) whose name
// counts as one.
bool CountsAsProfile(const FolderEntry& entry);

// Whether two names name the same folder: equal, or equal once turned to upper case the way the
// system compares folder names.
bool SameProfileName(std::string_view a, std::string_view b, const CodePage& codePage);

// The first of `entries`, listed as a profile or not, that a new profile `name` would collide with.
std::optional<FolderEntry> ProfileNameClash(std::span<const FolderEntry> entries, std::string_view name,
                                            const CodePage& codePage);
// The same, as the collision test a ProfileStore is made with.
NameClashTest ProfileNameClashTest(const CodePage& codePage);

// Fills ExistingProfiles / ExistingProfileCount from the entries of SaveFolder that count as profiles,
// in the system's order of names. false, with the system's reason in `error` when asked for, when the
// folder cannot be listed: the count stays 0.
bool ListExistingProfiles(MOD_Main& state, FileSystem& files, std::string* error = nullptr);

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
