#include "savefolder/wine_prefix_save_folder_system.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/paths.h"
#include "savefolder/user_folders.h"

namespace startgrid {

WinePrefixSaveFolderSystem::WinePrefixSaveFolderSystem(std::string prefix, std::string login)
    : PosixSaveFolderSystem(login.empty() ? std::string() : JoinPath(JoinPath(prefix, "drive_c/users", '/'), login, '/')),
      prefix_(std::move(prefix)),
      users_(JoinPath(prefix_, "drive_c/users", '/')),
      login_(std::move(login)) {}

Presence WinePrefixSaveFolderSystem::Look(std::string_view path, std::string& reason) {
  struct stat info {};
  if (::stat(std::string(path).c_str(), &info) == 0) return Presence::Present;
  // Only a missing name means "not there"; anything else (a folder that may not be searched, a loop of
  // links) leaves the question open.
  if (errno == ENOENT || errno == ENOTDIR) return Presence::Absent;
  reason = std::strerror(errno);
  return Presence::Unreadable;
}

std::optional<std::vector<std::string>> WinePrefixSaveFolderSystem::OtherUserFolders(std::string& problem) {
  std::string reason;
  if (Look(prefix_, reason) == Presence::Absent) {
    problem = "The Wine prefix " + prefix_ + " does not exist: set WINEPREFIX to the game's prefix.";
    return std::nullopt;
  }
  if (Look(users_, reason) == Presence::Absent) {
    problem = prefix_ + " is no Wine prefix (it has no drive_c/users): set WINEPREFIX to the game's prefix.";
    return std::nullopt;
  }
  const std::optional<std::vector<std::string>> listed = ListSubfolders(users_, reason);
  if (!listed) {
    problem = users_ + " cannot be read: " + reason;
    return std::nullopt;
  }
  return UserFolderSearchOrder(*listed, login_, '/');
}

}  // namespace startgrid
