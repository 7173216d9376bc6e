/*
 * Answers from the public maps and fields, and a missing key gives "", the same as an unset shell
 * folder or variable. OtherUserFolders ignores the file system: it fails with otherUsersProblem
 * when that is set, else it returns otherUserFolders unchanged.
 */
#include "savefolder/testing/memory_save_folder_system.h"

namespace startgrid {

std::string MemorySaveFolderSystem::GetSpecialFolderPath(int32_t csidl) {
  const auto found = specialFolders.find(csidl);
  return found == specialFolders.end() ? std::string() : found->second;
}

std::string MemorySaveFolderSystem::EnvironmentVariable(std::string_view name) {
  const auto found = environment.find(std::string(name));
  return found == environment.end() ? std::string() : found->second;
}

std::optional<std::vector<std::string>> MemorySaveFolderSystem::OtherUserFolders(FileSystem&, std::string& problem) {
  if (otherUsersProblem.empty()) return otherUserFolders;
  problem = otherUsersProblem;
  return std::nullopt;
}

}  // namespace startgrid
