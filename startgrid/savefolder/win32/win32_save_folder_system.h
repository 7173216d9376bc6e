// The Windows shell, environment and file system behind SaveFolderSystem.
#pragma once

#include <windows.h>

#include "savefolder/save_folder.h"

namespace startgrid {

class Win32SaveFolderSystem : public SaveFolderSystem {
 public:
  explicit Win32SaveFolderSystem(HWND owner) : owner_(owner) {}

  std::string GetSpecialFolderPath(int32_t csidl) override;
  std::string EnvironmentVariable(std::string_view name) override;
  bool PathExists(std::string_view path) override;
  std::optional<std::vector<std::string>> ListSubfolders(std::string_view folder, std::string& error) override;

 private:
  HWND owner_;
};

}  // namespace startgrid
