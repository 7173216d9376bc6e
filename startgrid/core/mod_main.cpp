/*
 * Builds the new profile's folder and file paths from MOD_Main by joining SaveFolder and
 * ProfileName with JoinPath.
 */
#include "core/mod_main.h"

#include "core/paths.h"

namespace startgrid {

std::string AddBackslash(std::string_view path) {
  std::string result(path);
  // An empty path stays empty, so a name joined onto it gets no leading backslash.
  if (!result.empty() && result.back() != '\\') result.push_back('\\');
  return result;
}

std::string ProfileFolderPath(const MOD_Main& state, char separator) {
  return JoinPath(state.SaveFolder, state.ProfileName, separator);
}

std::string ProfileFilePath(const MOD_Main& state, char separator) {
  return JoinPath(ProfileFolderPath(state, separator), state.ProfileName, separator);
}

}  // namespace startgrid
