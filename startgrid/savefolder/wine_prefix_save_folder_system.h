// The save folder search of the native command line inside a Wine prefix: the login's user folder answers
// for the shell, as it does for the wizard run in that prefix (the local and roaming application-data
// folders and USERPROFILE lie in it), and the prefix's other user folders follow. A place that cannot be
// read, and a prefix that is missing, end the search with a problem.
#pragma once

#include <string>

#include "savefolder/save_folder.h"

namespace startgrid {

class WinePrefixSaveFolderSystem : public SaveFolderSystem {
 public:
  // Without a login name only the prefix's other user folders are searched.
  WinePrefixSaveFolderSystem(std::string prefix, std::string login);

  std::string GetSpecialFolderPath(int32_t csidl) override;  // "" without a login name
  std::string EnvironmentVariable(std::string_view name) override;
  std::optional<std::vector<std::string>> OtherUserFolders(FileSystem& files, std::string& problem) override;

 private:
  std::string prefix_;
  std::string users_;       // PREFIX/drive_c/users
  std::string login_;
  std::string userFolder_;  // users_/login_, or "" without a login name
};

}  // namespace startgrid
