/*
 * Decides which entries of the save folder count as profiles, and whether a typed name may become
 * a new one. ListExistingProfiles fills state.ExistingProfiles from the folder listing, 1-based
 * with slot 0 unused. CheckProfileName trims the typed name, refuses a clash with that list using
 * the code page's comparison, and then refuses names that cannot be a folder name or do not fit
 * the name field once encoded. ExistingProfilesLabelText formats the same list, so
 * ListExistingProfiles must run first for either to reflect the folder.
 */
#include "profile/profile_names.h"

#include <array>

#include "core/utf8.h"
#include "core/profile_layout.h"

namespace startgrid {
namespace {

// Builds a refusal: accepted stays at its default, and name is left empty.
NameDecision Refuse(std::string message, std::string title, bool clearText, NameRefusal refusal) {
  NameDecision decision;
  decision.message = std::move(message);
  decision.title = std::move(title);
  decision.clearText = clearText;
  decision.refusal = std::move(refusal);
  return decision;
}

// `why` begins in lower case; the message box's sentence begins in capitals.
NameDecision RefuseUnusable(std::string why) {
  // message is never empty here, so index 0 exists. Only ASCII a to z is raised: "the name ..."
  // becomes "The name ... Please type another name.", while the refusal keeps `why` unchanged.
  std::string message = why + " Please type another name.";
  if (message[0] >= 'a' && message[0] <= 'z') message[0] = static_cast<char>(message[0] - 'a' + 'A');
  return Refuse(std::move(message), kProgramTitle, false, {NameRefusal::Kind::Unusable, std::move(why)});
}

}  // namespace

// Counts characters, not bytes, so up to eight characters pass. The substring tests ignore ASCII
// case: "dvd 2" and "Magazine 1" do not count.
bool CountsAsProfile(std::string_view folderName) {
  const std::string upper = AsciiUpper(folderName);
  return CharacterCount(folderName) < 9 && upper.find("DVD ") == std::string::npos &&
         upper.find("MAGAZINE ") == std::string::npos;
}

// Only folders with a non-empty name can count; files and other kinds never do.
bool CountsAsProfile(const FolderEntry& entry) {
  return entry.kind == EntryKind::Folder && !entry.name.empty() && CountsAsProfile(entry.name);
}

// Byte-equal names match without asking the code page.
bool SameProfileName(std::string_view a, std::string_view b, const CodePage& codePage) {
  return a == b || codePage.SameName(a, b);
}

// Returns the first clashing entry in listing order.
std::optional<FolderEntry> ProfileNameClash(std::span<const FolderEntry> entries, std::string_view name,
                                            const CodePage& codePage) {
  for (const FolderEntry& entry : entries) {
    if (SameProfileName(entry.name, name, codePage)) return entry;
  }
  return std::nullopt;
}

NameClashTest ProfileNameClashTest(const CodePage& codePage) {
  // Captures codePage by reference, so the returned test must not outlive it.
  return [&codePage](std::span<const FolderEntry> entries, std::string_view name) {
    return ProfileNameClash(entries, name, codePage);
  };
}

// The count and list are reset before the folder is opened, so a failure leaves no profiles
// listed. error may be null.
bool ListExistingProfiles(MOD_Main& state, FileSystem& files, std::string* error) {
  state.ExistingProfileCount = 0;
  // Size 2 keeps index 1 present even with no profiles. Each match then resizes to count + 1:
  // three profiles give size 4 with names at 1 to 3.
  state.ExistingProfiles.assign(2, std::string());  // index 0 unused, one empty slot
  FileStatus status;
  const std::unique_ptr<OpenFolder> folder = files.Open(state.SaveFolder, status);
  // When Open fails, List is never called, and the status set by Open supplies the error.
  const std::optional<std::vector<FolderEntry>> entries = folder ? folder->List("", status) : std::nullopt;
  if (!entries) {
    if (error) *error = status.reason;
    return false;
  }
  for (const FolderEntry& entry : *entries) {
    if (!CountsAsProfile(entry)) continue;
    ++state.ExistingProfileCount;
    state.ExistingProfiles.resize(static_cast<size_t>(state.ExistingProfileCount) + 1);
    state.ExistingProfiles[static_cast<size_t>(state.ExistingProfileCount)] = entry.name;
  }
  return true;
}

// Trims only the space character, not tabs: "  ab c " gives "ab c", and all spaces give an empty
// string.
std::string TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string ExistingNameMessage(std::string_view storedName) {
  return "The profile '" + std::string(storedName) +
         "' allredy exists! Please selecet another name to create a new profile!";
}

NameDecision CheckProfileName(const MOD_Main& state, std::string_view typed, const CodePage& codePage) {
  const std::string name = TrimSpaces(typed);
  if (name.empty()) return Refuse(kEmptyNameMessage, kEmptyNameTitle, false, {NameRefusal::Kind::Empty, {}});

  // The loop stops at ExistingProfileCount or at the list's last index, whichever comes first.
  for (int32_t i = 1; i <= state.ExistingProfileCount && i < static_cast<int32_t>(state.ExistingProfiles.size()); ++i) {
    const std::string& existing = state.ExistingProfiles[static_cast<size_t>(i)];
    if (SameProfileName(existing, name, codePage)) {
      // clearText is true only for this refusal.
      return Refuse(ExistingNameMessage(existing), kExistingNameTitle, true, {NameRefusal::Kind::Exists, existing});
    }
  }

  // The name becomes a folder and a file name in the save folder and is written into the profile:
  // it has to name exactly one new folder there, and fit the 7-byte name field.
  const std::optional<std::u32string> characters = DecodeUtf8(name);
  if (!characters) return RefuseUnusable("the name holds characters that cannot be read.");
  for (char32_t c : *characters) {
    // Refuses C0 controls, DEL and the C1 range.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      return RefuseUnusable("the name may not hold control characters.");
    }
    if (std::u32string_view(U"\\/:*?\"<>|").find(c) != std::u32string_view::npos) {
      return RefuseUnusable("a profile name may not hold any of the characters \\ / : * ? \" < > |.");
    }
  }
  if (name == "." || name == "..") return RefuseUnusable("\".\" and \"..\" cannot name a profile.");
  // name is not empty here, so back() is valid.
  if (name.back() == '.' || name.back() == ' ') {
    return RefuseUnusable("a profile name may not end with a dot or a blank.");
  }
  if (IsReservedDeviceName(name)) {
    return RefuseUnusable("Windows reserves the name \"" + name + "\" for a device; it cannot name a profile.");
  }
  // Length is counted in encoded bytes, not characters, so an eight-byte encoding is refused even
  // if it has fewer characters.
  const std::optional<std::string> encoded = codePage.Encode(name);
  if (!encoded) {
    return RefuseUnusable("the name holds characters that cannot be stored in a profile.");
  }
  if (encoded->size() > static_cast<size_t>(kNameFieldSize)) {
    return RefuseUnusable("a profile name may be at most 7 letters long.");
  }

  NameDecision decision;
  decision.accepted = true;
  decision.name = name;
  return decision;
}

std::string ExistingProfilesLabelText(const MOD_Main& state) {
  if (state.ExistingProfileCount <= 0) return kNoExistingProfilesText;
  std::array<std::string, 9> lines;
  for (int32_t i = 1; i <= state.ExistingProfileCount && i < static_cast<int32_t>(state.ExistingProfiles.size()); ++i) {
    std::string& line = lines[static_cast<size_t>((i - 1) % 9)];
    line += (i <= 9 ? "\xE2\x80\xA2 " : ", ") + state.ExistingProfiles[static_cast<size_t>(i)];
  }
  std::string text = kExistingProfilesHeading;
  for (const std::string& line : lines) text += "\r\n" + line;
  return text;
}

}  // namespace startgrid
