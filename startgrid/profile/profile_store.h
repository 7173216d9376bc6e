// File services for writing profiles: a new profile appears whole or not at all, a patch lands whole
// or not at all, and a failed or interrupted write leaves nothing that could block a name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/mod_main.h"

namespace startgrid {

struct StoreResult {
  bool ok = false;
  bool alreadyExists = false;  // something is at the profile's place already; it was left alone
  std::string reason;          // the system's reason text when !ok

  static StoreResult Success() { return {true, false, {}}; }
  static StoreResult Failure(std::string why) { return {false, false, std::move(why)}; }
  static StoreResult Exists(std::string why) { return {false, true, std::move(why)}; }
};

class ProfileStore {
 public:
  virtual ~ProfileStore() = default;

  // How this system joins a folder and a name: "\" on Windows, "/" on POSIX systems.
  virtual char Separator() const = 0;

  // Creates the profile folder `name` in `saveFolder` holding the file `name` with `bytes`. The two
  // appear together with the file complete, or nothing appears: the file is written and flushed in a
  // temporary folder of the writer, which then takes the profile's name in one step. Whatever is at
  // the profile's place already (folder, file or link) is left alone (alreadyExists). Temporary
  // entries that an interrupted earlier run left in the save folder are cleared first.
  virtual StoreResult CreateProfile(std::string_view saveFolder, std::string_view name,
                                    std::span<const uint8_t> bytes) = 0;

  // Writes each byte at its 1-based position into the existing profile file, all or none: the
  // patched copy is flushed under a temporary name in the save folder and then replaces the file in
  // one step. The file is never created, and positions outside it are refused before anything is
  // written.
  virtual StoreResult PatchProfile(std::string_view saveFolder, std::string_view name,
                                   std::span<const PatchRecord> patches) = 0;
};

// Writes each patch into `bytes` at its 1-based position. A position outside the bytes refuses the
// whole list before anything is changed: the reason is returned.
std::optional<std::string> PatchBytes(std::vector<uint8_t>& bytes, std::span<const PatchRecord> patches);

// The writer's temporary entries in the save folder are named "~startgrid-N.tmp" (N = 0 to 999):
// longer than eight characters, so a left-over one is never listed as a profile and never blocks a
// name, and recognisable, so that only these are ever cleared.
inline constexpr int kTemporaryNameAttempts = 1000;
std::string WriterTemporaryName(int attempt);
bool IsWriterTemporaryName(std::string_view name);

}  // namespace startgrid
