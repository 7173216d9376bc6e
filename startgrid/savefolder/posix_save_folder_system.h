// SaveFolderSystem for the native command-line front end: paths are taken as they are, joined with "/".
#pragma once

#include "savefolder/save_folder.h"

namespace startgrid {

class PosixSaveFolderSystem : public SaveFolderSystem {
 public:
  std::string GetSpecialFolderPath(int32_t csidl) override;  // always "": no shell folders here
  std::string EnvironmentVariable(std::string_view name) override;
  bool PathExists(std::string_view path) override;
  char Separator() const override { return '/'; }
  std::optional<std::vector<std::string>> ListSubfolders(std::string_view folder, std::string& error) override;
};

}  // namespace startgrid
