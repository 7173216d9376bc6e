// SaveFolderSystem for the native command-line front end: paths are taken as they are, joined with "/".
#pragma once

#include "savefolder/save_folder.h"

namespace startgrid {

// With `wineUserFolder` (PREFIX/drive_c/users/USER) it answers for the shell of that Wine prefix:
// the local and roaming application-data folders and USERPROFILE lie in that user's folder, so the
// save folder is searched where the wizard running in that prefix searches it.
class PosixSaveFolderSystem : public SaveFolderSystem {
 public:
  explicit PosixSaveFolderSystem(std::string wineUserFolder = {}) : wineUserFolder_(std::move(wineUserFolder)) {}

  std::string GetSpecialFolderPath(int32_t csidl) override;  // "" without a Wine prefix
  std::string EnvironmentVariable(std::string_view name) override;
  bool PathExists(std::string_view path) override;
  char Separator() const override { return '/'; }
  std::optional<std::vector<std::string>> ListSubfolders(std::string_view folder, std::string& error) override;

 private:
  std::string wineUserFolder_;
};

}  // namespace startgrid
