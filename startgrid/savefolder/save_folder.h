// Finding the game's per-user save folder and the profiles already in it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/mod_main.h"

namespace startgrid {

enum class Presence { Absent, Present, Unreadable };

// OS services for finding the save folder.
class SaveFolderSystem {
 public:
  virtual ~SaveFolderSystem() = default;
  virtual std::string GetSpecialFolderPath(int32_t csidl) = 0;         // "" when the shell has none
  virtual std::string EnvironmentVariable(std::string_view name) = 0;  // "" when unset
  virtual bool PathExists(std::string_view path) = 0;                  // file or folder
  // Whether something is at a place of the search; Unreadable, with the system's reason, when the
  // system cannot tell (a folder on the way that may not be searched).
  virtual Presence Look(std::string_view path, std::string& reason);
  // The user folders of the Wine prefix besides the current user's, as full paths in the order their
  // places are searched when the current user's hold no save folder; none outside Wine. nullopt, with
  // the reason in `problem`, when the prefix cannot be searched at all.
  virtual std::optional<std::vector<std::string>> OtherUserFolders(std::string& problem);
  // How this system joins a folder and a name: "\" on Windows, "/" on POSIX systems.
  virtual char Separator() const { return '\\'; }
  // The immediate subfolders of `folder` as full paths joined with Separator(); nullopt, with the
  // system's reason in `error`, when the folder cannot be listed.
  virtual std::optional<std::vector<std::string>> ListSubfolders(std::string_view folder, std::string& error) = 0;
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
  bool anotherUser = false;        // the folder found is another user's of the Wine prefix
  std::string problem;             // why the search stopped short: a place it could not read, a missing prefix
};

// Sets SaveFolder to the first candidate that exists, joining paths with the system's separator; a
// candidate whose shell folder or environment variable is empty is skipped. When none of the current
// user's exists, the same places in OtherUserFolders() follow. false: none found, or `problem` says
// why the search stopped; the caller shows kNoSaveFolderMessage (or the problem) and ends.
bool FindSaveFolder(MOD_Main& state, SaveFolderSystem& system, SaveFolderSearch* search = nullptr);

// Whether a subfolder of the save folder counts as an existing profile: a name of at most 8
// characters holding, in upper case, neither "DVD " nor "MAGAZINE ".
bool CountsAsProfile(std::string_view folderName);

// Fills ExistingProfiles / ExistingProfileCount from the subfolders of SaveFolder. false, with the
// system's reason in `error` when asked for, when the folder cannot be listed: the count stays 0.
bool ListExistingProfiles(MOD_Main& state, SaveFolderSystem& system, std::string* error = nullptr);

inline constexpr const char* kNoSaveFolderMessage =
    "The directory with local settings for current windows user was not found. Please check your installation!";
inline constexpr const char* kNoSaveFolderTitle = "Local Settings";

}  // namespace startgrid
