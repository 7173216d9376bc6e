/*
 * Lists a Wine prefix's user folders, puts them in search order and builds the save-folder places
 * inside one user folder. ListUserFolders' full paths feed UserFolderSearchOrder, which judges
 * each by the name UserFolderName cuts from it.
 */
#include "savefolder/user_folders.h"

#include <algorithm>

#include "core/paths.h"
#include "savefolder/save_folder.h"

namespace startgrid {

std::optional<std::vector<std::string>> ListUserFolders(FileSystem& files, std::string_view users, std::string& error) {
  FileStatus status;
  const std::unique_ptr<OpenFolder> folder = files.Open(users, status);
  // Open and List both write `status`, so the reason reported is that of whichever step failed.
  const std::optional<std::vector<FolderEntry>> entries = folder ? folder->List("", status) : std::nullopt;
  if (!entries) {
    error = status.reason;
    return std::nullopt;
  }
  std::vector<std::string> paths;
  for (const FolderEntry& entry : *entries) {
    // Links are kept alongside folders; files and other kinds are dropped.
    if (entry.kind == EntryKind::Folder || entry.kind == EntryKind::Link) {
      paths.push_back(JoinPath(users, entry.name, files.Separator()));
    }
  }
  return paths;
}

std::string_view UserFolderName(std::string_view userFolder, char separator) {
  // With no separator, rfind gives npos and npos + 1 wraps to 0, so the whole path is the name; a
  // trailing separator gives an empty name.
  return userFolder.substr(userFolder.rfind(separator) + 1);
}

std::vector<std::string> UserFolderSearchOrder(std::vector<std::string> folders, std::string_view searchedAlready,
                                               char separator) {
  auto name = [separator](std::string_view folder) { return UserFolderName(folder, separator); };
  std::erase_if(folders, [&](const std::string& folder) {
    const std::string_view n = name(folder);
    return n.empty() || n == searchedAlready || n == kAllUsersFolderName;
  });
  std::sort(folders.begin(), folders.end(), [&](const std::string& a, const std::string& b) {
    const bool aProton = name(a) == kProtonUserName, bProton = name(b) == kProtonUserName;
    // steamuser sorts before every other folder; otherwise names compare byte by byte, so upper
    // case precedes lower case.
    return aProton != bProton ? aProton : name(a) < name(b);
  });
  return folders;
}

std::vector<std::string> SaveFolderPlaces(std::string_view userFolder, char separator) {
  std::vector<std::string> places;
  for (const auto& names : {kAppDataNames, kLocalAppDataNames}) {
    for (const auto& [outer, inner] : names) {
      places.push_back(
          JoinPath(JoinPath(JoinPath(userFolder, outer, separator), inner, separator), kSaveFolderName, separator));
    }
  }
  return places;
}

}  // namespace startgrid
