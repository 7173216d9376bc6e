// ProfileStore over the wide Win32 file API.
#pragma once

#include "profile/profile_store.h"

namespace startgrid {

// Paths are joined with a backslash. CreateProfile puts a new file at saveFolder\name\name, and
// PatchProfile rewrites that same file with the patches applied.
class Win32ProfileStore : public ProfileStore {
 public:
  Win32ProfileStore() = default;

  char Separator() const override { return '\\'; }
  StoreResult CreateProfile(std::string_view saveFolder, std::string_view name,
                            std::span<const uint8_t> bytes) override;
  StoreResult PatchProfile(std::string_view saveFolder, std::string_view name,
                           std::span<const PatchRecord> patches) override;
};

}  // namespace startgrid
