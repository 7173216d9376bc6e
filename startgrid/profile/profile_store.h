// File services for writing profiles. Paths are UTF-8 and joined with "\".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/mod_main.h"

namespace startgrid {

struct StoreResult {
  bool ok = false;
  bool alreadyExists = false;  // the target existed; nothing was changed
  std::string reason;          // the system's reason text when !ok

  static StoreResult Success() { return {true, false, {}}; }
  static StoreResult Failure(std::string why) { return {false, false, std::move(why)}; }
  static StoreResult Exists(std::string why) { return {false, true, std::move(why)}; }
};

class ProfileStore {
 public:
  virtual ~ProfileStore() = default;

  // File or folder at `path`.
  virtual bool Exists(std::string_view path) = 0;

  // Creates the folder; a folder that is there already counts as success.
  virtual StoreResult CreateFolder(std::string_view path) = 0;

  // Writes a NEW file completely or not at all: the bytes go to a temporary file in the same
  // folder, are flushed, and the file is moved into place. An existing file at `path` is never
  // replaced (alreadyExists).
  virtual StoreResult WriteNewFile(std::string_view path, std::span<const uint8_t> bytes) = 0;

  // Opens an EXISTING file (never creates one) and writes each byte at its 1-based position.
  // Positions outside the file are refused before anything is written.
  virtual StoreResult PatchFile(std::string_view path, std::span<const PatchRecord> patches) = 0;

  // Size of the file at `path`; nullopt when it cannot be read.
  virtual std::optional<int64_t> FileSize(std::string_view path) = 0;
};

// Temporary name used beside `path` while a new file is written (attempt 0, 1, ...).
std::string TemporaryFileName(std::string_view path, int attempt);

}  // namespace startgrid
