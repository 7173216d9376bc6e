#include "savefolder/save_folder.h"

#include "core/paths.h"
#include "core/utf8.h"
#include "savefolder/user_folders.h"

namespace startgrid {

Presence SaveFolderSystem::Look(std::string_view path, std::string&) {
  return PathExists(path) ? Presence::Present : Presence::Absent;
}

std::optional<std::vector<std::string>> SaveFolderSystem::OtherUserFolders(std::string&) {
  return std::vector<std::string>{};
}

bool FindSaveFolder(MOD_Main& state, SaveFolderSystem& system, SaveFolderSearch* search) {
  SaveFolderSearch unreported;
  SaveFolderSearch& seen = search ? *search : unreported;
  seen = {};
  const char separator = system.Separator();
  // true when the search ends at this place: the folder is there, or the place cannot be read.
  auto endsAt = [&](const std::string& place) {
    seen.tried.push_back(place);
    std::string reason;
    switch (system.Look(place, reason)) {
      case Presence::Present: state.SaveFolder = place; return true;
      case Presence::Unreadable: seen.problem = place + " cannot be read: " + reason; return true;
      case Presence::Absent: break;
    }
    return false;
  };
  // An empty shell folder or USERPROFILE is skipped: the bare name would be looked up wherever the
  // program happens to be started.
  std::vector<std::string> own;
  for (int32_t csidl : {kCsidlLocalAppData, kCsidlAppData}) {
    const std::string shellFolder = system.GetSpecialFolderPath(csidl);
    if (!shellFolder.empty()) own.push_back(JoinPath(shellFolder, kSaveFolderName, separator));
  }
  if (const std::string profile = system.EnvironmentVariable("USERPROFILE"); !profile.empty()) {
    // Tries 3 and 4: the German and the English local application data, the last places of a user folder.
    const std::vector<std::string> places = SaveFolderPlaces(profile, separator);
    own.insert(own.end(), places.end() - static_cast<std::ptrdiff_t>(kLocalAppDataNames.size()), places.end());
  }
  for (const std::string& place : own) {
    if (endsAt(place)) return seen.problem.empty();
  }
  const std::optional<std::vector<std::string>> others = system.OtherUserFolders(seen.problem);
  if (!others) return false;
  for (const std::string& userFolder : *others) {
    for (const std::string& place : SaveFolderPlaces(userFolder, separator)) {
      if (endsAt(place)) {
        seen.anotherUser = seen.problem.empty();
        return seen.anotherUser;
      }
    }
  }
  return false;
}

bool CountsAsProfile(std::string_view folderName) {
  const std::string upper = AsciiUpper(folderName);
  return CharacterCount(folderName) < 9 && upper.find("DVD ") == std::string::npos &&
         upper.find("MAGAZINE ") == std::string::npos;
}

bool ListExistingProfiles(MOD_Main& state, SaveFolderSystem& system, std::string* error) {
  state.ExistingProfileCount = 0;
  state.ExistingProfiles.assign(2, std::string());  // index 0 unused, one empty slot
  std::string reason;
  const std::optional<std::vector<std::string>> subfolders = system.ListSubfolders(state.SaveFolder, reason);
  if (!subfolders) {
    if (error) *error = reason;
    return false;
  }
  for (const std::string& entry : *subfolders) {
    const size_t slash = entry.rfind(system.Separator());
    if (entry.empty() || slash == std::string::npos) continue;
    const std::string name = entry.substr(slash + 1);
    if (name.empty() || !CountsAsProfile(name)) continue;
    ++state.ExistingProfileCount;
    state.ExistingProfiles.resize(static_cast<size_t>(state.ExistingProfileCount) + 1);
    state.ExistingProfiles[static_cast<size_t>(state.ExistingProfileCount)] = name;
  }
  return true;
}

}  // namespace startgrid
