/*
 * Answers save-folder queries on POSIX. With a Wine user folder, it maps the two application-data
 * folders and USERPROFILE into that folder. Without one, it gives no shell folders and reads the
 * real environment. Listings return full, "/"-joined subfolder paths sorted by name.
 */
#include "savefolder/posix_save_folder_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/paths.h"

namespace startgrid {

std::string PosixSaveFolderSystem::GetSpecialFolderPath(int32_t csidl) {
  if (wineUserFolder_.empty()) return {};
  // For example, a user folder U gives U/AppData/Local. Any other CSIDL gives an empty path.
  if (csidl == kCsidlLocalAppData) return JoinPath(JoinPath(wineUserFolder_, "AppData", '/'), "Local", '/');
  if (csidl == kCsidlAppData) return JoinPath(JoinPath(wineUserFolder_, "AppData", '/'), "Roaming", '/');
  return {};
}

std::string PosixSaveFolderSystem::EnvironmentVariable(std::string_view name) {
  if (!wineUserFolder_.empty() && name == "USERPROFILE") return wineUserFolder_;
  const char* value = std::getenv(std::string(name).c_str());
  return value ? value : "";
}

bool PosixSaveFolderSystem::PathExists(std::string_view path) {
  struct stat info {};
  // An empty path counts as absent and is never passed to stat. stat follows links, so a link
  // counts as present when its target exists.
  return !path.empty() && ::stat(std::string(path).c_str(), &info) == 0;
}

std::optional<std::vector<std::string>> PosixSaveFolderSystem::ListSubfolders(std::string_view folder,
                                                                              std::string& error) {
  const std::string base(folder);
  DIR* dir = ::opendir(base.c_str());
  if (!dir) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::vector<std::string> names;
  // readdir reports an error only through errno, so errno is cleared before each call and read
  // after the loop ends.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      // Relative to the open folder: a save folder with a long path still lists every subfolder.
      struct stat info {};
      // With flags 0, fstatat follows links, so a link to a folder is listed. An entry that cannot
      // be stat-ed is skipped.
      if (::fstatat(::dirfd(dir), name.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode)) names.push_back(name);
    }
    errno = 0;
  }
  // Saved before closedir, which may change errno.
  const int readError = errno;
  ::closedir(dir);
  if (readError != 0) {
    error = std::strerror(readError);
    return std::nullopt;
  }
  // Sorting makes the order of the result independent of the order readdir returns.
  std::sort(names.begin(), names.end());
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names) paths.push_back(JoinPath(base, name, '/'));
  return paths;
}

}  // namespace startgrid
