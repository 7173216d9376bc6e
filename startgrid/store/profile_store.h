// Writing profiles into a save folder: a new profile appears whole or not at all, a patch lands whole
// or not at all, a failed or interrupted write leaves nothing that could block a name, and runs at the
// same time take turns: one writer at a time in a save folder.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/mod_main.h"
#include "store/file_system.h"
#include "store/temporary_names.h"

namespace startgrid {

struct StoreResult {
  bool ok = false;
  bool alreadyExists = false;  // something is at the profile's place already; it was left alone
  std::optional<FolderEntry> existing;  // with alreadyExists: what is there, its name as stored, when known
  bool busy = false;           // another run kept the save folder for longer than a writer waits
  std::string reason;          // the system's reason text when !ok

  static StoreResult Success() { return {true, false, std::nullopt, false, {}}; }
  static StoreResult Failure(std::string why) { return {false, false, std::nullopt, false, std::move(why)}; }
  static StoreResult Exists(std::string why, std::optional<FolderEntry> existing = std::nullopt) {
    return {false, true, std::move(existing), false, std::move(why)};
  }
  static StoreResult Busy(std::string why) { return {false, false, std::nullopt, true, std::move(why)}; }
};

// A profile is far smaller; a file larger than this is not patched.
inline constexpr size_t kLargestPatchedFile = 1024 * 1024;

// The entry among `entries` that a new profile `name` would collide with, its name as stored; nullopt
// when there is none. The profile-name policy gives it (profile/profile_names.h): the store applies it
// right before a new profile takes its name.
using NameClashTest =
    std::function<std::optional<FolderEntry>(std::span<const FolderEntry> entries, std::string_view name)>;

class ProfileStore {
 public:
  ProfileStore(FileSystem& files, NameClashTest clash) : files_(files), clash_(std::move(clash)) {}
  ~ProfileStore();
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;

  char Separator() const { return files_.Separator(); }
  // The file calls the store writes through, for other new files in the same careful way.
  FileSystem& Files() { return files_; }

  // Creates the profile folder `name` in `saveFolder` holding the file `name` with `bytes`. The two
  // appear together with the file complete, or nothing appears: the file is written and flushed in a
  // temporary folder of this run, which then takes the profile's name in one step. Whatever is at the
  // profile's place already, or at a name that differs only in letter case, is left alone
  // (alreadyExists). Temporary entries that interrupted runs left in the save folder are cleared first.
  StoreResult CreateProfile(std::string_view saveFolder, std::string_view name, std::span<const uint8_t> bytes);

  // Writes each byte at its 1-based position into the profile file this store created, all or none:
  // the patched copy is flushed under a temporary name in the save folder and then replaces the file in
  // one step. The file is never created; positions outside it are refused before anything is written;
  // another file at the profile's place (another run's, after this one's was removed), a file marked
  // read-only and anything that is no file are left as they are, and the reason names what is there.
  StoreResult PatchProfile(std::string_view saveFolder, std::string_view name, std::span<const PatchRecord> patches);

  // The entry of the save folder, listed as a profile or not, that a new profile `name` would collide
  // with, its name as stored; nullopt when there is none, or the folder cannot be listed.
  std::optional<FolderEntry> TakenBy(std::string_view saveFolder, std::string_view name);

  // The lock policy. Every create and patch takes the save folder's lock for itself and lets it go at
  // its end; Hold() takes it and keeps it until Release() (or until the store goes), so that a run that
  // knows its packs at the start (the command line) checks the name, creates and patches in one turn
  // with no other writer between them. The wizard holds no turn: its extras page may stay open for
  // long, and no other run should wait for it meanwhile.
  StoreResult Hold(std::string_view saveFolder);
  void Release();

 private:
  struct Turn;
  Turn Begin(std::string_view saveFolder, StoreResult& failure);
  std::unique_ptr<OpenFolder> OpenLocked(std::string_view saveFolder, StoreResult& failure);
  std::optional<std::string> MakeTemporary(OpenFolder& folder, bool asFolder, std::span<const uint8_t> bytes,
                                           std::unique_ptr<HeldFile>* held, StoreResult& failure);
  void ClearLeftovers(OpenFolder& folder, std::span<const FolderEntry> entries);
  std::string ProfileKey(std::string_view saveFolder, std::string_view name) const;

  FileSystem& files_;
  NameClashTest clash_;
  std::string heldFolder_;
  std::unique_ptr<OpenFolder> held_;
  // The profile files this store created, by save folder and name: a patch goes only into the file
  // that is still the one the create (or the last patch) wrote.
  std::map<std::string, FileIdentity> written_;
};

// Writes each patch into `bytes` at its 1-based position. A position outside the bytes refuses the
// whole list before anything is changed: the reason is returned.
std::optional<std::string> PatchBytes(std::vector<uint8_t>& bytes, std::span<const PatchRecord> patches);

}  // namespace startgrid
