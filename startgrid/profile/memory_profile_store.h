// An in-memory ProfileStore for tests, spelling paths the Windows way; chosen operations can be made
// to fail. Like the real stores it publishes a profile or a patch whole or not at all.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "profile/profile_store.h"

namespace startgrid {

class MemoryProfileStore : public ProfileStore {
 public:
  std::map<std::string, std::vector<uint8_t>> files;  // exact paths
  std::set<std::string> folders;

  // Failure injection: writing a new profile, or a patch, fails with `failureReason` before anything
  // is published.
  bool failWrite = false;
  bool failPatch = false;
  std::string failureReason = "There is not enough space on the disk.";

  int createCalls = 0;
  int patchCalls = 0;

  char Separator() const override { return '\\'; }
  StoreResult CreateProfile(std::string_view saveFolder, std::string_view name,
                            std::span<const uint8_t> bytes) override;
  StoreResult PatchProfile(std::string_view saveFolder, std::string_view name,
                           std::span<const PatchRecord> patches) override;
};

}  // namespace startgrid
