#include "core/mod_main.h"

namespace startgrid {

std::string AddBackslash(std::string_view path) {
  std::string result(path);
  if (!result.empty() && result.back() != '\\') result.push_back('\\');
  return result;
}

std::string ProfileFolderPath(const MOD_Main& state) { return AddBackslash(state.SaveFolder) + state.ProfileName; }

std::string ProfileFilePath(const MOD_Main& state) { return ProfileFolderPath(state) + "\\" + state.ProfileName; }

}  // namespace startgrid
