#include "savefolder/win32/win32_save_folder_system.h"

#include <shlobj.h>

#include <algorithm>

#include "savefolder/user_folders.h"
#include "core/win32/handles.h"
#include "core/win32/text.h"

namespace startgrid {

bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

std::string Win32SaveFolderSystem::GetSpecialFolderPath(int32_t csidl) {
  PIDLIST_ABSOLUTE items = nullptr;
  if (SHGetSpecialFolderLocation(owner_, csidl, &items) != S_OK || !items) return {};
  wchar_t buffer[MAX_PATH + 1] = {};
  const BOOL found = SHGetPathFromIDListW(items, buffer);
  CoTaskMemFree(items);
  if (!found) return {};
  return Narrow(buffer);
}

std::string Win32SaveFolderSystem::EnvironmentVariable(std::string_view name) {
  const std::wstring wide = Widen(name);
  const DWORD needed = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  if (needed == 0) return {};
  std::wstring value(needed, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(wide.c_str(), value.data(), needed);
  if (length == 0 || length >= needed) return {};
  value.resize(length);
  return Narrow(value);
}

bool Win32SaveFolderSystem::PathExists(std::string_view path) {
  // A search for exactly this path finds files and folders alike.
  WIN32_FIND_DATAW data{};
  return static_cast<bool>(FindHandle(FindFirstFileW(Widen(path).c_str(), &data)));
}

std::optional<std::vector<std::string>> Win32SaveFolderSystem::ListSubfolders(std::string_view folder,
                                                                              std::string& error) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data{};
  // A folder always holds "." and "..": finding nothing at all means it cannot be listed.
  const FindHandle search(FindFirstFileW((Widen(AddBackslash(folder)) + L"*").c_str(), &data));
  if (!search) {
    error = SystemErrorText(GetLastError());
    return std::nullopt;
  }
  do {
    const std::wstring name = data.cFileName;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search.get(), &data));
  const DWORD stopped = GetLastError();
  if (stopped != ERROR_NO_MORE_FILES) {
    error = SystemErrorText(stopped);
    return std::nullopt;
  }
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    const int order =
        CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE);
    return order == CSTR_EQUAL ? a < b : order == CSTR_LESS_THAN;
  });
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::wstring& name : names) paths.push_back(AddBackslash(folder) + Narrow(name));
  return paths;
}

std::optional<std::vector<std::string>> Win32SaveFolderSystem::OtherUserFolders(std::string&) {
  if (!RunningUnderWine()) return std::vector<std::string>{};
  // USERPROFILE is C:\users\NAME in a Wine prefix: its siblings are the prefix's other users.
  const std::string profile = EnvironmentVariable("USERPROFILE");
  const size_t slash = profile.find_last_of('\\');
  if (slash == std::string::npos || slash == 0) return std::vector<std::string>{};
  std::string ignored;
  const std::optional<std::vector<std::string>> listed = ListSubfolders(profile.substr(0, slash), ignored);
  if (!listed) return std::vector<std::string>{};
  return UserFolderSearchOrder(*listed, profile.substr(slash + 1), '\\');
}

}  // namespace startgrid
