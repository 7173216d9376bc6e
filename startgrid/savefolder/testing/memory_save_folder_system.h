// An in-memory SaveFolderSystem for tests: special folders, environment and a tree of paths.
#pragma once

#include <map>
#include <set>
#include <string>

#include "savefolder/save_folder.h"

namespace startgrid {

class MemorySaveFolderSystem : public SaveFolderSystem {
 public:
  std::map<int32_t, std::string> specialFolders;
  std::map<std::string, std::string> environment;
  std::set<std::string> folders;  // full paths, "\"-joined, exact case
  std::set<std::string> files;
  std::set<std::string> unlistable;  // folders whose listing fails
  std::set<std::string> unreadable;  // places whose presence cannot be told
  std::vector<std::string> otherUserFolders;  // what OtherUserFolders() answers
  std::string otherUsersProblem;              // when set, OtherUserFolders() fails with it

  std::string GetSpecialFolderPath(int32_t csidl) override;
  std::string EnvironmentVariable(std::string_view name) override;
  bool PathExists(std::string_view path) override;
  Presence Look(std::string_view path, std::string& reason) override;
  std::optional<std::vector<std::string>> OtherUserFolders(std::string& problem) override;
  // Immediate subfolders of `folder`, sorted by name; a missing or unlistable folder cannot be listed.
  std::optional<std::vector<std::string>> ListSubfolders(std::string_view folder, std::string& error) override;
};

}  // namespace startgrid
