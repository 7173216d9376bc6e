// The save folder search of the native command line inside a Wine prefix: the login's user folder answers
// for the shell, as it does for the wizard run in that prefix, and the prefix's other user folders follow.
// A place that cannot be read, and a prefix that is missing, end the search with a problem.
#pragma once

#include <string>

#include "savefolder/posix_save_folder_system.h"

namespace startgrid {

class WinePrefixSaveFolderSystem : public PosixSaveFolderSystem {
 public:
  // Without a login name only the prefix's other user folders are searched.
  WinePrefixSaveFolderSystem(std::string prefix, std::string login);

  Presence Look(std::string_view path, std::string& reason) override;
  std::optional<std::vector<std::string>> OtherUserFolders(std::string& problem) override;

 private:
  std::string prefix_;
  std::string users_;  // PREFIX/drive_c/users
  std::string login_;
};

}  // namespace startgrid
