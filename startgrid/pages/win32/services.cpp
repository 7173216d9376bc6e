/*
 * Gathers the wizard's shared services: file calls whose waits go to the callback given at
 * construction, resource bytes read from the module, the unlock packs loaded from numbered
 * resources, and pictures decoded once and cached.
 */
#include "pages/win32/services.h"

#include "core/win32/resources.h"
#include "packs/unlock_packs.h"

namespace startgrid {

Services::Services(HINSTANCE instance, std::function<void(DWORD)> wait)
    : instance_(instance), files_(FileCalls(std::move(wait))) {}

Win32FileCalls Services::FileCalls(std::function<void(DWORD)> wait) {
  Win32FileCalls calls;
  calls.sleep = std::move(wait);
  return calls;
}

std::span<const uint8_t> Services::ResourceBytes(const wchar_t* name) const {
  return startgrid::ResourceBytes(instance_, name);
}

MOD_Main Services::UnlockPacks() const {
  MOD_Main packs;
  for (int32_t k = 1; k <= kUnlockPackCount; ++k) {
    // Pack k is read from the resource whose integer id is k, so the ids run from 1 through
    // kUnlockPackCount.
    LoadUnlockPack(packs, k, ResourceBytes(MAKEINTRESOURCEW(static_cast<WORD>(k))));
  }
  return packs;
}

HBITMAP Services::Picture(const wchar_t* name, const LayoutScale& scale) {
  // try_emplace decodes only on the first request for a name and DPI; a failed decode is cached as
  // nullptr and not retried.
  auto [it, inserted] = pictures_.try_emplace({name, scale.Dpi()});
  if (inserted) it->second.reset(LoadPicture(instance_, name, scale));
  return it->second.get();
}

}  // namespace startgrid
