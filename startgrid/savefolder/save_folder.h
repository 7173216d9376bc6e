// Finding the game's per-user save folder and the profiles already in it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/mod_main.h"
#include "store/file_system.h"

namespace startgrid {

// The shell and the environment that tell where the save folder may be. What is at a place is asked of
// the file calls (store/file_system.h), the one door to the files of every system.
class SaveFolderSystem {
 public:
  virtual ~SaveFolderSystem() = default;
  virtual std::string GetSpecialFolderPath(int32_t csidl) = 0;         // "" when the shell has none
  virtual std::string EnvironmentVariable(std::string_view name) = 0;  // "" when unset
  // The user folders of the Wine prefix besides the current user's, as full paths in the order their
  // places are searched when the current user's hold no save folder; none outside Wine. nullopt, with
  // the reason in `problem`, when the prefix cannot be searched at all.
  virtual std::optional<std::vector<std::string>> OtherUserFolders(FileSystem& files, std::string& problem);
};

inline constexpr int32_t kCsidlLocalAppData = 28;
inline constexpr int32_t kCsidlAppData = 26;
inline constexpr const char* kSaveFolderName = "NFS Underground 2";
// The German and the English names of the local application-data folder in a user profile.
inline constexpr std::array<std::array<const char*, 2>, 2> kLocalAppDataNames = {
    {{"Lokale Einstellungen", "Anwendungsdaten"}, {"Local Settings", "Application Data"}}};

// What a search for the save folder saw.
struct SaveFolderSearch {
  std::vector<std::string> tried;  // every place looked at, in order
  // The folder found is another login's of the Wine prefix. Proton's "steamuser" is the player's own,
  // whatever the Linux login: a folder under it is not another user's.
  bool anotherUser = false;
  std::string problem;             // why the search stopped short: a place it could not read, a missing prefix
};

// Sets SaveFolder to the first candidate that `files` finds, joining paths with the system's separator;
// a candidate whose shell folder or environment variable is empty is skipped. When none of the current
// user's exists, the same places in OtherUserFolders() follow (Proton's steamuser first). false: none found, or
// `problem` says why the search stopped; the caller shows kNoSaveFolderMessage (or the problem) and ends.
bool FindSaveFolder(MOD_Main& state, SaveFolderSystem& system, FileSystem& files, SaveFolderSearch* search = nullptr);

inline constexpr const char* kNoSaveFolderMessage =
    "The directory with local settings for current windows user was not found. Please check your installation!";
inline constexpr const char* kNoSaveFolderTitle = "Local Settings";

}  // namespace startgrid
