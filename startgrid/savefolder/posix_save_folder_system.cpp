#include "savefolder/posix_save_folder_system.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "core/paths.h"

namespace startgrid {

std::string PosixSaveFolderSystem::GetSpecialFolderPath(int32_t) { return {}; }

std::string PosixSaveFolderSystem::EnvironmentVariable(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? value : "";
}

bool PosixSaveFolderSystem::PathExists(std::string_view path) {
  struct stat info {};
  return !path.empty() && ::stat(ToPosixPath(path).c_str(), &info) == 0;
}

std::vector<std::string> PosixSaveFolderSystem::ListSubfolders(std::string_view folder) {
  std::vector<std::string> names;
  const std::string base = ToPosixPath(folder);
  DIR* dir = ::opendir(base.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (::stat((base + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(AddBackslash(folder) + name);
  return paths;
}

}  // namespace startgrid
