#include "savefolder/testing/memory_save_folder_system.h"

#include <algorithm>

namespace startgrid {

std::string MemorySaveFolderSystem::GetSpecialFolderPath(int32_t csidl) {
  const auto found = specialFolders.find(csidl);
  return found == specialFolders.end() ? std::string() : found->second;
}

std::string MemorySaveFolderSystem::EnvironmentVariable(std::string_view name) {
  const auto found = environment.find(std::string(name));
  return found == environment.end() ? std::string() : found->second;
}

bool MemorySaveFolderSystem::PathExists(std::string_view path) {
  const std::string key(path);
  return folders.contains(key) || files.contains(key);
}

Presence MemorySaveFolderSystem::Look(std::string_view path, std::string& reason) {
  if (!unreadable.contains(std::string(path))) return SaveFolderSystem::Look(path, reason);
  reason = "Access is denied.";
  return Presence::Unreadable;
}

std::optional<std::vector<std::string>> MemorySaveFolderSystem::OtherUserFolders(std::string& problem) {
  if (otherUsersProblem.empty()) return otherUserFolders;
  problem = otherUsersProblem;
  return std::nullopt;
}

std::optional<std::vector<std::string>> MemorySaveFolderSystem::ListSubfolders(std::string_view folder,
                                                                               std::string& error) {
  std::vector<std::string> result;
  if (!folders.contains(std::string(folder))) {
    error = "The system cannot find the path specified.";
    return std::nullopt;
  }
  if (unlistable.contains(std::string(folder))) {
    error = "Access is denied.";
    return std::nullopt;
  }
  const std::string prefix = std::string(folder) + "\\";
  for (const std::string& path : folders) {
    if (path.size() > prefix.size() && path.starts_with(prefix) &&
        path.find('\\', prefix.size()) == std::string::npos) {
      result.push_back(path);
    }
  }
  return result;  // std::set keeps them sorted by name
}

}  // namespace startgrid
