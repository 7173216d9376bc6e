#include "savefolder/save_folder.h"

#include "core/paths.h"
#include "savefolder/user_folders.h"

namespace startgrid {

std::optional<std::vector<std::string>> SaveFolderSystem::OtherUserFolders(FileSystem&, std::string&) {
  return std::vector<std::string>{};
}

bool FindSaveFolder(MOD_Main& state, SaveFolderSystem& system, FileSystem& files, SaveFolderSearch* search) {
  SaveFolderSearch unreported;
  SaveFolderSearch& seen = search ? *search : unreported;
  seen = {};
  const char separator = files.Separator();
  // true when the search ends at this place: the folder is there, or the place cannot be read.
  auto endsAt = [&](const std::string& place) {
    seen.tried.push_back(place);
    std::string reason;
    switch (files.Look(place, reason)) {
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
  const std::optional<std::vector<std::string>> others = system.OtherUserFolders(files, seen.problem);
  if (!others) return false;
  for (const std::string& userFolder : *others) {
    for (const std::string& place : SaveFolderPlaces(userFolder, separator)) {
      if (!endsAt(place)) continue;
      if (!seen.problem.empty()) return false;
      seen.anotherUser = UserFolderName(userFolder, separator) != kProtonUserName;
      return true;
    }
  }
  return false;
}

}  // namespace startgrid
