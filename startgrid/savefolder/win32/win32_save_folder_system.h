// The Windows shell, environment and file system behind SaveFolderSystem.
#pragma once

#include <windows.h>

#include "savefolder/save_folder.h"

namespace startgrid {

// true when the program runs under Wine, whose ntdll exports wine_get_version.
bool RunningUnderWine();

class Win32SaveFolderSystem : public SaveFolderSystem {
 public:
  explicit Win32SaveFolderSystem(HWND owner) : owner_(owner) {}

  std::string GetSpecialFolderPath(int32_t csidl) override;
  std::string EnvironmentVariable(std::string_view name) override;
  bool PathExists(std::string_view path) override;
  std::optional<std::vector<std::string>> ListSubfolders(std::string_view folder, std::string& error) override;
  // Only under Wine: the other user folders beside USERPROFILE ("steamuser" first). On Windows another
  // user's folder is never used.
  std::optional<std::vector<std::string>> OtherUserFolders(std::string& problem) override;

 private:
  HWND owner_;
};

}  // namespace startgrid
