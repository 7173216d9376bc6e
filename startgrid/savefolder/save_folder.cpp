#include "savefolder/save_folder.h"

#include "core/utf8.h"

namespace startgrid {

bool FindSaveFolder(MOD_Main& state, SaveFolderSystem& system) {
  state.SaveFolder = AddBackslash(system.GetSpecialFolderPath(kCsidlLocalAppData)) + kSaveFolderName;
  if (system.PathExists(state.SaveFolder)) return true;
  state.SaveFolder = AddBackslash(system.GetSpecialFolderPath(kCsidlAppData)) + kSaveFolderName;
  if (system.PathExists(state.SaveFolder)) return true;

  const std::string profile = AddBackslash(system.EnvironmentVariable("USERPROFILE"));
  for (const char* localAppData : {kGermanLocalAppData, kEnglishLocalAppData}) {
    const std::string candidate = profile + localAppData + kSaveFolderName;
    if (system.PathExists(candidate)) {
      state.SaveFolder = candidate;
      return true;
    }
  }
  return false;
}

bool ListExistingProfiles(MOD_Main& state, SaveFolderSystem& system, std::string* error) {
  state.ExistingProfileCount = 0;
  state.ExistingProfiles.assign(2, std::string());  // index 0 unused, one empty slot
  std::string reason;
  const std::optional<std::vector<std::string>> subfolders = system.ListSubfolders(state.SaveFolder, reason);
  if (!subfolders) {
    if (error) *error = reason;
    return false;
  }
  for (const std::string& entry : *subfolders) {
    const size_t slash = entry.rfind(system.Separator());
    if (entry.empty() || slash == std::string::npos) continue;
    const std::string name = entry.substr(slash + 1);
    if (name.empty()) continue;
    const std::string upper = AsciiUpper(name);
    if (CharacterCount(name) >= 9 || upper.find("DVD ") != std::string::npos ||
        upper.find("MAGAZINE ") != std::string::npos) {
      continue;
    }
    ++state.ExistingProfileCount;
    state.ExistingProfiles.resize(static_cast<size_t>(state.ExistingProfileCount) + 1);
    state.ExistingProfiles[static_cast<size_t>(state.ExistingProfileCount)] = name;
  }
  return true;
}

}  // namespace startgrid
