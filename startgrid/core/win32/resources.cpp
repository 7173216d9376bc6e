/*
 * Reads the bytes of an RCDATA resource in place and finds the folder of the running executable.
 */
#include "core/win32/resources.h"

namespace startgrid {

std::span<const uint8_t> ResourceBytes(HINSTANCE instance, const wchar_t* name) {
  HRSRC info = FindResourceW(instance, name, RT_RCDATA);
  if (!info) return {};
  HGLOBAL loaded = LoadResource(instance, info);
  if (!loaded) return {};
  const void* data = LockResource(loaded);
  const DWORD size = SizeofResource(instance, info);
  // A resource of zero length is treated the same as a missing one.
  if (!data || size == 0) return {};
  return {static_cast<const uint8_t*>(data), size};
}

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A length equal to the buffer size means the name was cut short, so only a shorter length is
    // final.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // a longer path than MAX_PATH: ask again with room for it
  }
  // Either slash ends the folder, and a name with no slash gives an empty folder.
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace startgrid
