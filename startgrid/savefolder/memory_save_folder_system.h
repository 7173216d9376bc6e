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

  std::string GetSpecialFolderPath(int32_t csidl) override;
  std::string EnvironmentVariable(std::string_view name) override;
  bool PathExists(std::string_view path) override;
  // Immediate subfolders of `folder`, sorted by name; a missing or unlistable folder cannot be listed.
  std::optional<std::vector<std::string>> ListSubfolders(std::string_view folder, std::string& error) override;
};

}  // namespace startgrid
