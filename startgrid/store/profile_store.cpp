#include "store/profile_store.h"

#include "core/paths.h"

namespace startgrid {
namespace {

constexpr const char* kExistsReason = "Cannot create a file when that file already exists.";
constexpr const char* kNoProfileOfThisRun = "This run wrote no profile of that name.";
constexpr const char* kNotThisRunsProfile =
    "The file at the profile's place is not the profile this run wrote: another run or program put it there "
    "after that one was removed.";

std::string BusyReason(std::string_view saveFolder) {
  return "Another run of startgrid is writing in the save folder " + std::string(saveFolder) + ".";
}

}  // namespace

// The save folder, opened and locked, for the length of one call; or the folder held for several.
struct ProfileStore::Turn {
  std::unique_ptr<OpenFolder> own;
  OpenFolder* folder = nullptr;
};

ProfileStore::~ProfileStore() = default;

std::unique_ptr<OpenFolder> ProfileStore::OpenLocked(std::string_view saveFolder, StoreResult& failure) {
  FileStatus status;
  std::unique_ptr<OpenFolder> folder = files_.Open(saveFolder, status);
  if (!folder) {
    failure = StoreResult::Failure(status.reason);
    return nullptr;
  }
  status = TakeLock(*folder, files_);
  if (status.ok()) return folder;
  failure = status.code == FileStatus::Code::Busy
                ? StoreResult::Busy(BusyReason(saveFolder))
                : StoreResult::Failure("The save folder cannot be locked for writing: " + status.reason);
  return nullptr;
}

ProfileStore::Turn ProfileStore::Begin(std::string_view saveFolder, StoreResult& failure) {
  Turn turn;
  if (held_ && heldFolder_ == saveFolder) {
    turn.folder = held_.get();
    return turn;
  }
  turn.own = OpenLocked(saveFolder, failure);
  turn.folder = turn.own.get();
  return turn;
}

StoreResult ProfileStore::Hold(std::string_view saveFolder) {
  Release();
  StoreResult failure;
  held_ = OpenLocked(saveFolder, failure);
  if (!held_) return failure;
  heldFolder_ = saveFolder;
  return StoreResult::Success();
}

void ProfileStore::Release() {
  held_.reset();
  heldFolder_.clear();
}

std::optional<FolderEntry> ProfileStore::TakenBy(std::string_view saveFolder, std::string_view name) {
  FileStatus status;
  const std::unique_ptr<OpenFolder> folder = files_.Open(saveFolder, status);
  if (!folder) return std::nullopt;
  const std::optional<std::vector<FolderEntry>> entries = folder->List("", status);
  if (!entries) return std::nullopt;
  return clash_(*entries, name);
}

std::string ProfileStore::ProfileKey(std::string_view saveFolder, std::string_view name) const {
  return JoinPath(saveFolder, name, files_.Separator());
}

// Makes a new temporary folder, or a temporary file holding `bytes` (held for the caller), under a name
// drawn for this run.
std::optional<std::string> ProfileStore::MakeTemporary(OpenFolder& folder, bool asFolder,
                                                       std::span<const uint8_t> bytes,
                                                       std::unique_ptr<HeldFile>* held, StoreResult& failure) {
  FileStatus made;
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::string name = WriterTemporaryName(files_.UniqueNumber());
    made = asFolder ? folder.MakeFolder(name) : folder.WriteNewFile("", name, bytes, held);
    if (made.ok()) return name;
    if (made.code != FileStatus::Code::Exists) break;
  }
  failure = StoreResult::Failure(made.reason);
  return std::nullopt;
}

// Clears what interrupted runs left. Under the lock no other writer is at work, so a temporary entry
// is a leftover; yet a writer that still holds its file is at work (the lock file may have been taken
// away under it) and keeps what it made. Only what a writer makes is removed, and nothing is entered
// but a folder.
void ProfileStore::ClearLeftovers(OpenFolder& folder, std::span<const FolderEntry> entries) {
  FileStatus status;
  for (const FolderEntry& entry : entries) {
    if (!IsWriterTemporaryName(entry.name)) continue;
    if (entry.kind == EntryKind::File) {
      if (!folder.HeldByWriter("", entry.name)) folder.RemoveFile("", entry.name);
    } else if (entry.kind == EntryKind::Folder) {
      const std::optional<std::vector<FolderEntry>> inside = folder.List(entry.name, status);
      if (!inside || !IsLeftoverFolder(*inside)) continue;
      if (!inside->empty()) {
        if (folder.HeldByWriter(entry.name, inside->front().name)) continue;
        folder.RemoveFile(entry.name, inside->front().name);
      }
      folder.RemoveEmptyFolder(entry.name);
    }
  }
}

StoreResult ProfileStore::CreateProfile(std::string_view saveFolder, std::string_view name,
                                        std::span<const uint8_t> bytes) {
  StoreResult failure;
  const Turn turn = Begin(saveFolder, failure);
  if (!turn.folder) return failure;
  OpenFolder& folder = *turn.folder;

  FileStatus status;
  std::optional<std::vector<FolderEntry>> entries = folder.List("", status);
  if (!entries) return StoreResult::Failure(status.reason);
  ClearLeftovers(folder, *entries);
  if (const std::optional<FolderEntry> taken = clash_(*entries, name)) {
    return StoreResult::Exists(kExistsReason, *taken);
  }

  // The file is held from the moment it is made until the profile has its name. Another run's
  // clean-up, at work without the lock when the lock file was taken away, may remove a temporary
  // folder in the moment between its making and the file's: then another one is made.
  std::unique_ptr<HeldFile> held;
  std::optional<std::string> temporary;
  FileStatus written;
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    temporary = MakeTemporary(folder, /*asFolder=*/true, {}, nullptr, failure);
    if (!temporary) return failure;
    written = folder.WriteNewFile(*temporary, name, bytes, &held);
    if (written.code != FileStatus::Code::Missing) break;
  }
  auto removeTemporary = [&](bool withFile) {
    held.reset();  // Windows removes no folder while a file in it is open
    if (withFile) folder.RemoveFile(*temporary, name);
    folder.RemoveEmptyFolder(*temporary);
  };
  if (!written.ok()) {
    removeTemporary(false);
    return StoreResult::Failure(written.reason);
  }

  // Right before publishing, the name is checked again against the folder as it is now: nothing
  // that appeared meanwhile under this name or one that differs only in letter case is joined.
  entries = folder.List("", status);
  if (!entries) {
    removeTemporary(true);
    return StoreResult::Failure(status.reason);
  }
  if (const std::optional<FolderEntry> taken = clash_(*entries, name)) {
    removeTemporary(true);
    return StoreResult::Exists(kExistsReason, *taken);
  }
  const FileStatus published = folder.Rename(*temporary, name);
  if (!published.ok()) {
    removeTemporary(true);
    if (published.code == FileStatus::Code::Exists) return StoreResult::Exists(published.reason);
    return StoreResult::Failure(published.reason);
  }
  written_[ProfileKey(saveFolder, name)] = held->Identity();
  held.reset();
  return StoreResult::Success();
}

namespace {

// Why a patch found no profile to write into: what is at the profile file's place now, or the read-only
// mark of the file at `path` and how to clear it on this system.
std::string PatchRefusal(const FileStatus& status, const FileSystem& files, const std::string& path) {
  switch (status.code) {
    case FileStatus::Code::Missing: return "The profile file was removed meanwhile.";
    case FileStatus::Code::NotAFile:
      return std::string("The profile file was replaced meanwhile: ") + KindName(status.found) + " is at its place.";
    case FileStatus::Code::Replaced: return kNotThisRunsProfile;
    case FileStatus::Code::ReadOnly:
      return "The profile file is marked read-only; clear the mark (" + files.HowToClearReadOnly(path) +
             ") to apply an unlock pack.";
    default: return status.reason;
  }
}

}  // namespace

StoreResult ProfileStore::PatchProfile(std::string_view saveFolder, std::string_view name,
                                       std::span<const PatchRecord> patches) {
  StoreResult failure;
  const Turn turn = Begin(saveFolder, failure);
  if (!turn.folder) return failure;
  OpenFolder& folder = *turn.folder;

  // Only the file this store wrote is patched: not another run's profile that took the place after
  // this one's was removed (a letter-case twin under Windows' rules, say).
  const auto written = written_.find(ProfileKey(saveFolder, name));
  if (written == written_.end()) return StoreResult::Failure(kNoProfileOfThisRun);
  FileStatus status;
  FileIdentity identity;
  std::optional<std::vector<uint8_t>> bytes = folder.ReadFile(name, name, kLargestPatchedFile, status, &identity);
  const std::string path = JoinPath(JoinPath(saveFolder, name, files_.Separator()), name, files_.Separator());
  if (!bytes) return StoreResult::Failure(PatchRefusal(status, files_, path));
  if (written->second != identity) return StoreResult::Failure(kNotThisRunsProfile);
  if (const std::optional<std::string> refused = PatchBytes(*bytes, patches)) return StoreResult::Failure(*refused);

  std::unique_ptr<HeldFile> held;
  const std::optional<std::string> temporary = MakeTemporary(folder, /*asFolder=*/false, *bytes, &held, failure);
  if (!temporary) return failure;
  if (const FileStatus replaced = folder.ReplaceFile(*temporary, name, name, identity); !replaced.ok()) {
    held.reset();
    folder.RemoveFile("", *temporary);
    return StoreResult::Failure(PatchRefusal(replaced, files_, path));
  }
  written->second = held->Identity();
  held.reset();
  return StoreResult::Success();
}

std::optional<std::string> PatchBytes(std::vector<uint8_t>& bytes, std::span<const PatchRecord> patches) {
  for (const PatchRecord& patch : patches) {
    if (patch.Position < 1 || static_cast<size_t>(patch.Position) > bytes.size()) {
      return "Position " + std::to_string(patch.Position) + " lies outside the file.";
    }
  }
  for (const PatchRecord& patch : patches) bytes[static_cast<size_t>(patch.Position) - 1] = patch.Value;
  return std::nullopt;
}

}  // namespace startgrid
