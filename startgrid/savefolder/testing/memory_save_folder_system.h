// An in-memory SaveFolderSystem for tests: special folders, environment and the prefix's other users.
// The places themselves are MemoryFileSystem' (store/testing).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "savefolder/save_folder.h"

namespace startgrid {

class MemorySaveFolderSystem : public SaveFolderSystem {
 public:
  std::map<int32_t, std::string> specialFolders;
  std::map<std::string, std::string> environment;
  std::vector<std::string> otherUserFolders;  // what OtherUserFolders() answers
  std::string otherUsersProblem;              // when set, OtherUserFolders() fails with it

  std::string GetSpecialFolderPath(int32_t csidl) override;
  std::string EnvironmentVariable(std::string_view name) override;
  std::optional<std::vector<std::string>> OtherUserFolders(FileSystem& files, std::string& problem) override;
};

}  // namespace startgrid
