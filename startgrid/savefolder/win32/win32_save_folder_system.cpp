/*
 * Backs SaveFolderSystem with the Windows shell and environment and, under Wine only, lists the
 * prefix's other users beside USERPROFILE. Each method answers empty instead of reporting a
 * failure.
 */
#include "savefolder/win32/win32_save_folder_system.h"

#include <shlobj.h>

#include "savefolder/user_folders.h"
#include "core/win32/text.h"

namespace startgrid {

bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

std::string Win32SaveFolderSystem::GetSpecialFolderPath(int32_t csidl) {
  PIDLIST_ABSOLUTE items = nullptr;
  // A failure or a null item list gives "", which FindSaveFolder skips as an unset candidate.
  if (SHGetSpecialFolderLocation(owner_, csidl, &items) != S_OK || !items) return {};
  wchar_t buffer[MAX_PATH + 1] = {};
  const BOOL found = SHGetPathFromIDListW(items, buffer);
  CoTaskMemFree(items);
  if (!found) return {};
  return Narrow(buffer);
}

std::string Win32SaveFolderSystem::EnvironmentVariable(std::string_view name) {
  const std::wstring wide = Widen(name);
  // The sizing call counts the terminator and returns 0 when the variable is unset. The second
  // call returns the length without it, so length >= needed means the value grew between the
  // calls.
  const DWORD needed = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  if (needed == 0) return {};
  std::wstring value(needed, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(wide.c_str(), value.data(), needed);
  if (length == 0 || length >= needed) return {};
  value.resize(length);
  return Narrow(value);
}

std::optional<std::vector<std::string>> Win32SaveFolderSystem::OtherUserFolders(FileSystem& files, std::string&) {
  if (!RunningUnderWine()) return std::vector<std::string>{};
  // USERPROFILE is C:\users\NAME in a Wine prefix: its siblings are the prefix's other users.
  const std::string profile = EnvironmentVariable("USERPROFILE");
  const size_t slash = profile.find_last_of('\\');
  if (slash == std::string::npos || slash == 0) return std::vector<std::string>{};
  std::string ignored;
  // A listing failure gives an empty list, not nullopt, so `problem` is never set here and the
  // search goes on without other users.
  const std::optional<std::vector<std::string>> listed = ListUserFolders(files, profile.substr(0, slash), ignored);
  if (!listed) return std::vector<std::string>{};
  return UserFolderSearchOrder(*listed, profile.substr(slash + 1), '\\');
}

}  // namespace startgrid
