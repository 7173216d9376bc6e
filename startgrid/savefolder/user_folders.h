// The user folders of a Wine prefix (drive_c/users) and the places of the save folder in each. A Proton
// prefix's user is always "steamuser", whatever the login; a prefix made or copied under another login
// has that login's folder. Wine's "Public" folder belongs to no player.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "store/file_system.h"

namespace startgrid {

inline constexpr const char* kProtonUserName = "steamuser";
inline constexpr const char* kAllUsersFolderName = "Public";
// Where a current Windows keeps the local and the roaming application data in a user folder.
inline constexpr std::array<std::array<const char*, 2>, 2> kAppDataNames = {
    {{"AppData", "Local"}, {"AppData", "Roaming"}}};

// The user folders in a prefix's `users` folder, as full paths: its folders, and its links, which lead
// to a user's folder elsewhere as often as not. nullopt, with the system's reason, when it cannot be
// listed.
std::optional<std::vector<std::string>> ListUserFolders(FileSystem& files, std::string_view users, std::string& error);

// The last name of a user folder's path: the user's name.
std::string_view UserFolderName(std::string_view userFolder, char separator);

// The user folders (full paths, as listed) in the order their save folders are searched: "steamuser"
// first, then the others by name; the folder named `searchedAlready` (the current user's) and "Public"
// are left out.
std::vector<std::string> UserFolderSearchOrder(std::vector<std::string> folders, std::string_view searchedAlready,
                                               char separator);

// The places of the save folder in one user folder, in the order the wizard tries its own: the local and
// the roaming application data, then the German and the English local application data of older Windows.
std::vector<std::string> SaveFolderPlaces(std::string_view userFolder, char separator);

}  // namespace startgrid
