// ProfileStore over the wide Win32 file API.
#pragma once

#include "profile/profile_store.h"

namespace startgrid {

class Win32ProfileStore : public ProfileStore {
 public:
  Win32ProfileStore() = default;

  bool Exists(std::string_view path) override;
  StoreResult CreateFolder(std::string_view path) override;
  StoreResult WriteNewFile(std::string_view path, std::span<const uint8_t> bytes) override;
  StoreResult PatchFile(std::string_view path, std::span<const PatchRecord> patches) override;
  std::optional<int64_t> FileSize(std::string_view path) override;
};

}  // namespace startgrid
