// The Windows shell and environment behind SaveFolderSystem.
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
  // Only under Wine: the other user folders beside USERPROFILE ("steamuser" first). On Windows another
  // user's folder is never used.
  std::optional<std::vector<std::string>> OtherUserFolders(FileSystem& files, std::string& problem) override;

 private:
  HWND owner_;
};

}  // namespace startgrid
