/*
 * Answers the save folder search for a shell inside a Wine prefix: the local and roaming
 * application-data folders and USERPROFILE resolve under PREFIX/drive_c/users/LOGIN, other
 * environment variables come from the process, and OtherUserFolders checks the prefix and its
 * users folder before listing the user folders.
 */
#include "savefolder/wine_prefix_save_folder_system.h"

#include <cstdlib>

#include "core/paths.h"
#include "savefolder/user_folders.h"

namespace startgrid {

// The later initializers read the members prefix_ and login_, not the moved-from parameters, which
// holds only because the header declares the members in this order.
WinePrefixSaveFolderSystem::WinePrefixSaveFolderSystem(std::string prefix, std::string login)
    : prefix_(std::move(prefix)),
      users_(JoinPath(prefix_, "drive_c/users", '/')),
      login_(std::move(login)),
      userFolder_(login_.empty() ? std::string() : JoinPath(users_, login_, '/')) {}

std::string WinePrefixSaveFolderSystem::GetSpecialFolderPath(int32_t csidl) {
  if (userFolder_.empty()) return {};
  // With prefix /p and login bob this gives /p/drive_c/users/bob/AppData/Local.
  if (csidl == kCsidlLocalAppData) return JoinPath(JoinPath(userFolder_, "AppData", '/'), "Local", '/');
  if (csidl == kCsidlAppData) return JoinPath(JoinPath(userFolder_, "AppData", '/'), "Roaming", '/');
  return {};
}

std::string WinePrefixSaveFolderSystem::EnvironmentVariable(std::string_view name) {
  if (!userFolder_.empty() && name == "USERPROFILE") return userFolder_;
  const char* value = std::getenv(std::string(name).c_str());
  return value ? value : "";
}

std::optional<std::vector<std::string>> WinePrefixSaveFolderSystem::OtherUserFolders(FileSystem& files,
                                                                                     std::string& problem) {
  std::string reason;
  // Only Absent ends the search here; Unreadable falls through to the listing, whose failure then
  // carries the reason.
  if (files.Look(prefix_, reason) == Presence::Absent) {
    problem = "The Wine prefix " + prefix_ + " does not exist: set WINEPREFIX to the game's prefix.";
    return std::nullopt;
  }
  if (files.Look(users_, reason) == Presence::Absent) {
    problem = prefix_ + " is no Wine prefix (it has no drive_c/users): set WINEPREFIX to the game's prefix.";
    return std::nullopt;
  }
  const std::optional<std::vector<std::string>> listed = ListUserFolders(files, users_, reason);
  if (!listed) {
    problem = users_ + " cannot be read: " + reason;
    return std::nullopt;
  }
  return UserFolderSearchOrder(*listed, login_, '/');
}

}  // namespace startgrid
