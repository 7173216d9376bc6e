#include "core/win32/resources.h"

namespace startgrid {

std::span<const uint8_t> ResourceBytes(HINSTANCE instance, const wchar_t* name) {
  HRSRC info = FindResourceW(instance, name, RT_RCDATA);
  if (!info) return {};
  HGLOBAL loaded = LoadResource(instance, info);
  if (!loaded) return {};
  const void* data = LockResource(loaded);
  const DWORD size = SizeofResource(instance, info);
  if (!data || size == 0) return {};
  return {static_cast<const uint8_t*>(data), size};
}

}  // namespace startgrid
