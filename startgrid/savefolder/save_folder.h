// Finding the game's per-user save folder and the profiles already in it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/mod_main.h"

namespace startgrid {

// OS services for finding the save folder.
class SaveFolderSystem {
 public:
  virtual ~SaveFolderSystem() = default;
  virtual std::string GetSpecialFolderPath(int32_t csidl) = 0;                   // "" when the shell has none
  virtual std::string EnvironmentVariable(std::string_view name) = 0;            // "" when unset
  virtual bool PathExists(std::string_view path) = 0;                            // file or folder
  virtual std::vector<std::string> ListSubfolders(std::string_view folder) = 0;  // full paths, "\"-joined
};

inline constexpr int32_t kCsidlLocalAppData = 28;
inline constexpr int32_t kCsidlAppData = 26;
inline constexpr const char* kSaveFolderName = "NFS Underground 2";
inline constexpr const char* kGermanLocalAppData = "Lokale Einstellungen\\Anwendungsdaten\\";
inline constexpr const char* kEnglishLocalAppData = "Local Settings\\Application Data\\";

// Sets SaveFolder to the first candidate that exists. false: none found; the caller shows
// kNoSaveFolderMessage and ends.
bool FindSaveFolder(MOD_Main& state, SaveFolderSystem& system);

// Fills ExistingProfiles / ExistingProfileCount from the subfolders of SaveFolder.
void ListExistingProfiles(MOD_Main& state, SaveFolderSystem& system);

inline constexpr const char* kNoSaveFolderMessage =
    "The directory with local settings for current windows user was not found. Please check your installation!";
inline constexpr const char* kNoSaveFolderTitle = "Local Settings";

}  // namespace startgrid
