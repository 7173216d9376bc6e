// ProfileStore on a POSIX file system, for the native command-line front end. Paths are taken as
// they are and joined with "/". Every step works relative to the open save folder, so a symbolic link
// placed at the profile's folder or file is never followed.
#pragma once

#include "profile/profile_store.h"

namespace startgrid {

class PosixProfileStore : public ProfileStore {
 public:
  // Without `renameNoReplace` the profile folder is published the way file systems that cannot rename
  // without replacing need it: an empty folder is made first and the temporary folder replaces it.
  explicit PosixProfileStore(bool renameNoReplace = true) : renameNoReplace_(renameNoReplace) {}

  char Separator() const override { return '/'; }
  StoreResult CreateProfile(std::string_view saveFolder, std::string_view name,
                            std::span<const uint8_t> bytes) override;
  StoreResult PatchProfile(std::string_view saveFolder, std::string_view name,
                           std::span<const PatchRecord> patches) override;

 private:
  bool renameNoReplace_;
};

}  // namespace startgrid
