// An in-memory ProfileStore for tests; chosen operations can be made to fail.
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

  // Failure injection: the named operation fails with `failureReason`.
  bool failCreateFolder = false;
  bool failWrite = false;
  bool failPatch = false;
  int64_t truncateWritesTo = -1;  // >= 0: a written file keeps only this many bytes
  std::string failureReason = "Access is denied.";

  int writeCalls = 0;
  int patchCalls = 0;

  bool Exists(std::string_view path) override;
  StoreResult CreateFolder(std::string_view path) override;
  StoreResult WriteNewFile(std::string_view path, std::span<const uint8_t> bytes) override;
  StoreResult PatchFile(std::string_view path, std::span<const PatchRecord> patches) override;
  std::optional<int64_t> FileSize(std::string_view path) override;
};

}  // namespace startgrid
