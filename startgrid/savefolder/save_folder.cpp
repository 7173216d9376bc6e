#include "savefolder/save_folder.h"

#include "core/paths.h"
#include "core/utf8.h"

namespace startgrid {

bool FindSaveFolder(MOD_Main& state, SaveFolderSystem& system, std::vector<std::string>* tried) {
  const char separator = system.Separator();
  auto exists = [&](const std::string& candidate) {
    if (tried) tried->push_back(candidate);
    return system.PathExists(candidate);
  };
  for (int32_t csidl : {kCsidlLocalAppData, kCsidlAppData}) {
    state.SaveFolder = JoinPath(system.GetSpecialFolderPath(csidl), kSaveFolderName, separator);
    if (exists(state.SaveFolder)) return true;
  }
  const std::string profile = system.EnvironmentVariable("USERPROFILE");
  for (const auto& [outer, inner] : kLocalAppDataNames) {
    const std::string candidate =
        JoinPath(JoinPath(JoinPath(profile, outer, separator), inner, separator), kSaveFolderName, separator);
    if (exists(candidate)) {
      state.SaveFolder = candidate;
      return true;
    }
  }
  return false;
}

bool CountsAsProfile(std::string_view folderName) {
  const std::string upper = AsciiUpper(folderName);
  return CharacterCount(folderName) < 9 && upper.find("DVD ") == std::string::npos &&
         upper.find("MAGAZINE ") == std::string::npos;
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
    if (name.empty() || !CountsAsProfile(name)) continue;
    ++state.ExistingProfileCount;
    state.ExistingProfiles.resize(static_cast<size_t>(state.ExistingProfileCount) + 1);
    state.ExistingProfiles[static_cast<size_t>(state.ExistingProfileCount)] = name;
  }
  return true;
}

}  // namespace startgrid
