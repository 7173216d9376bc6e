/*
 * Keeps a test file system in memory that behaves like the Windows file layer. Paths are joined
 * with backslashes and kept as keys of maps and sets, and open handles carry access and sharing
 * flags that decide sharing violations. MemoryOpenFolder works on one opened folder, while all
 * state sits in the shared MemoryFileSystem. Test hooks run once and are cleared, and each change
 * is appended to the journal. OpenElsewhere stands for another program's handle: while one is
 * open, RemoveEntry only marks its path pending, and Close finishes the removal.
 */
#include "store/testing/memory_file_system.h"

#include <algorithm>

#include "core/paths.h"
#include "core/utf8.h"

namespace startgrid {
namespace {

// These texts are worded like Windows system messages, so tests see reasons in that form.
constexpr const char* kNotFound = "The system cannot find the file specified.";
constexpr const char* kPathNotFound = "The system cannot find the path specified.";
constexpr const char* kSharingViolation =
    "The process cannot access the file because it is being used by another process.";
constexpr const char* kAccessDenied = "Access is denied.";

FileStatus ExistsStatus() {
  return FileStatus::Of(FileStatus::Code::Exists, "Cannot create a file when that file already exists.");
}
FileStatus MissingStatus(const char* why = kNotFound) { return FileStatus::Of(FileStatus::Code::Missing, why); }

// True for the folder itself or anything under it. The appended backslash keeps s\x from matching
// s\xy, while s\x\f matches.
bool AtOrBelow(const std::string& path, const std::string& folder) {
  return path == folder || path.starts_with(folder + "\\");
}

// Marks a file as held by this run's writer while the object lives. The identity sits in
// files.held from construction to destruction, and HeldByWriter and Rename read that set.
class MemoryHeldFile : public HeldFile {
 public:
  MemoryHeldFile(MemoryFileSystem& files, uint64_t identity) : files_(files), identity_(identity) {
    files_.held.insert(identity_);
  }
  ~MemoryHeldFile() override { files_.held.erase(identity_); }
  // The first member is always 0 here; files differ only by the number drawn from the counter when
  // they are written.
  FileIdentity Identity() const override { return {0, identity_}; }

 private:
  MemoryFileSystem& files_;
  uint64_t identity_;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem(const MemoryFileSystem& other) { *this = other; }

// Copies all state except other programs' handles, which stay with the original object. One-shot
// hooks are copied too, so a copy fires them again.
MemoryFileSystem& MemoryFileSystem::operator=(const MemoryFileSystem& other) {
  if (this == &other) return *this;
  files = other.files;
  folders = other.folders;
  links = other.links;
  pipes = other.pipes;
  readOnly = other.readOnly;
  heldElsewhere = other.heldElsewhere;
  locked = other.locked;
  unreadable = other.unreadable;
  unlistable = other.unlistable;
  unreadableFiles = other.unreadableFiles;
  identities = other.identities;
  removalPending = other.removalPending;
  failWrite = other.failWrite;
  failPatch = other.failPatch;
  failRename = other.failRename;
  failureReason = other.failureReason;
  beforeWrite = other.beforeWrite;
  afterWrite = other.afterWrite;
  beforePublish = other.beforePublish;
  onPause = other.onPause;
  afterRename = other.afterRename;
  afterRead = other.afterRead;
  beforeEachChange = other.beforeEachChange;
  journal = other.journal;
  numbers = other.numbers;
  opens = other.opens;
  renames = other.renames;
  pausedMilliseconds = other.pausedMilliseconds;
  held = other.held;
  keptFromRenames = other.keptFromRenames;
  handles_.clear();  // another program's handles belong to the folders they were opened in
  drawn_ = other.drawn_;
  nextIdentity_ = other.nextIdentity_;
  return *this;
}

// Each name it takes is relative to folder_ and joined with backslashes. All state lives in the
// shared MemoryFileSystem, so two opened folders on one object see each other's changes.
class MemoryOpenFolder : public OpenFolder {
 public:
  MemoryOpenFolder(MemoryFileSystem& files, std::string folder) : files_(files), folder_(std::move(folder)) {}
  // Releases the lock only when this object took it, so a refused TryLock never frees another
  // opener's lock.
  ~MemoryOpenFolder() override {
    if (locked_) files_.locked.erase(folder_);
  }

  FileStatus TryLock() override {
    // Asking again through the same object succeeds. Another object on the same folder gets Busy
    // until this one is destroyed.
    if (locked_) return FileStatus::Success();
    if (files_.locked.contains(folder_)) return FileStatus::Of(FileStatus::Code::Busy, "The lock is held.");
    files_.locked.insert(folder_);
    locked_ = true;
    return FileStatus::Success();
  }

  FileIdentity Identity() const override { return identity_; }

  std::optional<std::vector<FolderEntry>> List(std::string_view folder, FileStatus& status) override {
    const std::string listed = Path(folder);
    if (!files_.folders.contains(listed)) {
      status = MissingStatus(kPathNotFound);
      return std::nullopt;
    }
    // A folder that is unlistable, or whose removal waits on an open handle, is refused with
    // Denied rather than listed.
    if (files_.unlistable.contains(listed) || files_.removalPending.contains(listed)) {
      status = FileStatus::Of(FileStatus::Code::Denied, kAccessDenied);
      return std::nullopt;
    }
    std::vector<FolderEntry> entries;
    const std::string prefix = listed + "\\";
    auto collect = [&](const std::string& path) {
      // Takes only direct children: the path must start with the folder plus a backslash and hold
      // no further backslash. For folder s, s\a is listed and s\a\b is not.
      if (path.starts_with(prefix) && path.find('\\', prefix.size()) == std::string::npos) {
        entries.push_back({path.substr(prefix.size()), *files_.KindAt(path)});
      }
    };
    for (const auto& [path, bytes] : files_.files) collect(path);
    for (const std::set<std::string>* set : {&files_.folders, &files_.links, &files_.pipes}) {
      for (const std::string& path : *set) collect(path);
    }
    // The entries come from four separate collections, so sorting by name gives one combined
    // order.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    status = FileStatus::Success();
    return entries;
  }

  std::optional<EntryKind> KindOf(std::string_view folder, std::string_view name) override {
    return files_.KindAt(JoinPath(Path(folder), name, '\\'));
  }

  FileStatus MakeFolder(std::string_view name) override {
    // The change hook runs before any check, so a test can alter the state the checks then see.
    Changing("make " + Path(name));
    if (KindOf("", name)) return ExistsStatus();
    files_.folders.insert(Path(name));
    // Each new entry takes the next identity number, so a folder made again after a removal has a
    // different identity.
    files_.identities[Path(name)] = files_.nextIdentity_++;
    files_.journal.push_back("make " + Path(name));
    return FileStatus::Success();
  }

  FileStatus WriteNewFile(std::string_view folder, std::string_view name, std::span<const uint8_t> bytes,
                          std::unique_ptr<HeldFile>* held) override {
    // std::exchange clears the hook before calling it, so it fires once even if it writes again.
    if (files_.beforeWrite) std::exchange(files_.beforeWrite, nullptr)();
    const std::string path = JoinPath(Path(folder), name, '\\');
    Changing("write " + path);
    // The target folder must exist. After that, any entry at the name, including a reserved device
    // name, gives Exists before the planted failure is considered.
    if (!files_.folders.contains(Path(folder))) return MissingStatus(kPathNotFound);
    if (KindOf(folder, name)) return ExistsStatus();
    if (files_.failWrite) return FileStatus::Failure(files_.failureReason);
    files_.files[path].assign(bytes.begin(), bytes.end());
    // Every write draws a fresh identity. A file written again at the same path therefore no
    // longer matches an identity that ReplaceFile callers read earlier.
    const uint64_t identity = files_.identities[path] = files_.nextIdentity_++;
    if (held) *held = std::make_unique<MemoryHeldFile>(files_, identity);
    files_.journal.push_back("write " + path);
    if (files_.afterWrite) std::exchange(files_.afterWrite, nullptr)();
    return FileStatus::Success();
  }

  std::optional<std::vector<uint8_t>> ReadFile(std::string_view folder, std::string_view name, size_t limit,
                                               FileStatus& status, FileIdentity* identity) override {
    const std::string path = JoinPath(Path(folder), name, '\\');
    // A failure planted for a path takes precedence over every other check.
    if (const auto failing = files_.unreadableFiles.find(path); failing != files_.unreadableFiles.end()) {
      status = failing->second;
      return std::nullopt;
    }
    const auto file = files_.files.find(path);
    if (file == files_.files.end()) {
      const std::optional<EntryKind> kind = files_.KindAt(path);
      // An entry that is not a regular file reports what it is; an empty name reports Missing.
      status = kind ? FileStatus::NotAFileBut(*kind) : MissingStatus();
      return std::nullopt;
    }
    // As the Windows layer opens a file to read it: reading, shared for reading only.
    if (status = files_.OpenCheck(path, MemoryFileSystem::kRead, MemoryFileSystem::kRead); !status.ok()) {
      return std::nullopt;
    }
    // The length is judged before the identity or the bytes are handed out, and a file of exactly
    // `limit` bytes is read.
    if (file->second.size() > limit) {
      status = FileStatus::LongerThan(limit, file->second.size());
      return std::nullopt;
    }
    if (identity) *identity = IdentityOf(path);
    status = FileStatus::Success();
    // The bytes are copied before afterRead runs, so a hook that changes the file cannot alter
    // what is returned.
    std::vector<uint8_t> bytes = file->second;
    if (files_.afterRead) std::exchange(files_.afterRead, nullptr)();
    return bytes;
  }

  bool HeldByWriter(std::string_view folder, std::string_view name) override {
    const std::string path = JoinPath(Path(folder), name, '\\');
    // Held when a test marked the path as held by another writer, or when a HeldFile of this run
    // holds the path's current identity. A path with no recorded identity looks up 0.
    return files_.heldElsewhere.contains(path) || files_.held.contains(IdentityOf(path).file);
  }

  FileStatus RemoveFile(std::string_view folder, std::string_view name) override {
    const std::string path = JoinPath(Path(folder), name, '\\');
    Changing("remove " + path);
    // Only regular files are removed here. The delete open must agree with every handle on the
    // path, and RemoveEntry may only mark the file pending.
    if (!files_.files.contains(path)) return MissingStatus();
    if (FileStatus status = files_.OpenCheck(path, MemoryFileSystem::kDelete, MemoryFileSystem::kAll); !status.ok()) {
      return status;
    }
    files_.RemoveEntry(path);
    return FileStatus::Success();
  }

  FileStatus RemoveEmptyFolder(std::string_view name) override {
    Changing("remove " + Path(name));
    FileStatus status;
    // Listing first means a missing, unlistable or pending folder fails with the listing's status.
    const std::optional<std::vector<FolderEntry>> inside = List(name, status);
    if (!inside) return status;
    // The sharing check comes before the emptiness test, so a sharing violation is reported even
    // for a folder that still holds entries.
    if (status = files_.OpenCheck(Path(name), MemoryFileSystem::kDelete, MemoryFileSystem::kAll); !status.ok()) {
      return status;
    }
    if (!inside->empty()) return FileStatus::Failure("The directory is not empty.");
    files_.RemoveEntry(Path(name));
    return FileStatus::Success();
  }

  FileStatus Rename(std::string_view from, std::string_view to) override {
    // As the Windows file layer: the files this run holds in a folder are let go right before it is
    // renamed, while the folder is kept from every other rename (another run acts in between).
    const std::string source = Path(from);
    const std::vector<uint64_t> letGo = HeldBelow(source);
    for (uint64_t file : letGo) files_.held.erase(file);
    // The source is kept from renames only while beforePublish runs. A rename that the hook makes
    // of this folder, or of a folder above it, therefore fails with a sharing violation.
    if (!letGo.empty()) files_.keptFromRenames.insert(source);
    if (files_.beforePublish) std::exchange(files_.beforePublish, nullptr)();
    files_.keptFromRenames.erase(source);
    Changing("rename " + source + " -> " + Path(to));
    // Renames are counted from 1 because the count is incremented first. failRename set to 2 fails
    // the second rename with failureReason, and 0 never matches.
    if (++files_.renames == files_.failRename) return FileStatus::Failure(files_.failureReason);
    // The source's own mark was just erased, so only a folder kept by an enclosing rename that is
    // still running can match here.
    if (KeptFromRenames(source)) return FileStatus::Of(FileStatus::Code::InUse, kSharingViolation);
    if (!KindOf("", from)) return MissingStatus();
    // Windows: the entry is opened for deletion first, and no folder moves while anything inside it
    // is open.
    if (FileStatus status = files_.OpenCheck(source, MemoryFileSystem::kDelete, MemoryFileSystem::kAll); !status.ok()) {
      return status;
    }
    // Any handle open strictly below the source blocks the move, whatever sharing that handle
    // allows.
    if (files_.OpenBelow(source)) return FileStatus::Of(FileStatus::Code::Denied, kAccessDenied);
    // The target is checked last, so a busy or missing source reports that instead of Exists. Any
    // entry at the target, even an empty folder, gives Exists here.
    if (KindOf("", to)) return ExistsStatus();
    Move(from, to);
    files_.journal.push_back("rename " + source + " -> " + Path(to));
    if (files_.afterRename) std::exchange(files_.afterRename, nullptr)();
    return FileStatus::Success();
  }

  FileStatus ReplaceFile(std::string_view from, std::string_view folder, std::string_view name,
                         const FileIdentity& expected) override {
    const std::string source = Path(from), target = JoinPath(Path(folder), name, '\\');
    if (!files_.files.contains(source)) return MissingStatus();
    // The hook fires after the source is known to exist and before the target is examined, so it
    // can change what the checks below see.
    if (files_.beforePublish) std::exchange(files_.beforePublish, nullptr)();
    Changing("replace " + target);
    const std::optional<EntryKind> there = files_.KindAt(target);
    if (!there) return MissingStatus();
    if (*there != EntryKind::File) return FileStatus::NotAFileBut(*there);
    // The target must still be the file whose identity the caller read. A file written there since
    // has a fresh identity and gives Replaced.
    if (IdentityOf(target) != expected) return FileStatus::Of(FileStatus::Code::Replaced, "Another file is there.");
    if (files_.readOnly.contains(target)) return FileStatus::Of(FileStatus::Code::ReadOnly, kAccessDenied);
    if (FileStatus status = files_.OpenCheck(target, MemoryFileSystem::kDelete, MemoryFileSystem::kAll); !status.ok()) {
      return status;
    }
    // A file another program has open is never replaced while it is open.
    if (files_.OpenAt(target)) return FileStatus::Of(FileStatus::Code::Denied, kAccessDenied);
    if (files_.failPatch) return FileStatus::Failure(files_.failureReason);
    // The target takes the source's bytes and its identity, so a later ReadFile of the target
    // reports the source's identity.
    files_.files[target] = std::move(files_.files[source]);
    files_.identities[target] = files_.identities[source];
    files_.files.erase(source);
    files_.identities.erase(source);
    files_.journal.push_back("replace " + target);
    return FileStatus::Success();
  }

  void Identify() {
    const auto found = files_.identities.find(folder_);
    // Open calls this once. The folder's identity is its recorded number, or 0 when none was
    // recorded.
    identity_ = {0, found == files_.identities.end() ? 0 : found->second};
  }

 private:
  // An empty name means the opened folder itself; any other name is joined below it.
  std::string Path(std::string_view name) const { return name.empty() ? folder_ : JoinPath(folder_, name, '\\'); }

  void Changing(const std::string& change) {
    // The hook receives the change's description, such as "write " followed by the full path,
    // before the change is tried.
    if (files_.beforeEachChange) files_.beforeEachChange(change);
  }

  // The files this run's writers hold at `folder` or below it.
  std::vector<uint64_t> HeldBelow(const std::string& folder) const {
    std::vector<uint64_t> found;
    for (const auto& [path, identity] : files_.identities) {
      // Matches strictly below the folder, so the folder's own identity is never collected.
      if (path.starts_with(folder + "\\") && files_.held.contains(identity)) found.push_back(identity);
    }
    return found;
  }
  bool KeptFromRenames(const std::string& path) const {
    // True when the path is kept itself or is a folder above a kept one, because moving a folder
    // moves everything it holds.
    return std::any_of(files_.keptFromRenames.begin(), files_.keptFromRenames.end(),
                       [&](const std::string& kept) { return path == kept || kept.starts_with(path + "\\"); });
  }

  FileIdentity IdentityOf(const std::string& path) const {
    const auto found = files_.identities.find(path);
    return {0, found == files_.identities.end() ? 0 : found->second};
  }

  // Moves a folder entry and all below it, with the handles open on them.
  void Move(std::string_view from, std::string_view to) {
    const std::string source = Path(from), target = Path(to);
    // Rewrites the path prefix: moving s\a to s\b turns s\a\x into s\b\x.
    auto moved = [&](const std::string& path) { return path == source ? target : target + path.substr(source.size()); };
    auto moveKeys = [&](auto& map) {
      // Map keys cannot be changed in place, so a new map is built and swapped in.
      std::remove_reference_t<decltype(map)> renamed;
      for (auto& [path, value] : map) renamed[AtOrBelow(path, source) ? moved(path) : path] = std::move(value);
      map = std::move(renamed);
    };
    moveKeys(files_.files);
    moveKeys(files_.identities);
    for (std::set<std::string>* set : {&files_.folders, &files_.links, &files_.pipes, &files_.readOnly}) {
      std::set<std::string> renamed;
      for (const std::string& path : *set) renamed.insert(AtOrBelow(path, source) ? moved(path) : path);
      *set = std::move(renamed);
    }
    // Open handles follow their entries, so later sharing checks still find them at the new paths.
    for (auto& [id, handle] : files_.handles_) {
      if (AtOrBelow(handle.path, source)) handle.path = moved(handle.path);
    }
  }

  MemoryFileSystem& files_;
  std::string folder_;
  FileIdentity identity_;
  bool locked_ = false;
};

FileStatus MemoryFileSystem::OpenCheck(const std::string& path, unsigned access, unsigned share) const {
  // A path whose removal is pending refuses every open.
  if (removalPending.contains(path)) return FileStatus::Of(FileStatus::Code::Denied, kAccessDenied);
  for (const auto& [id, handle] : handles_) {
    if (handle.path != path) continue;
    // Each side must allow what the other does: its sharing covers the other's access.
    if ((access & ~handle.share) != 0 || (handle.access & ~share) != 0) {
      return FileStatus::Of(FileStatus::Code::InUse, kSharingViolation);
    }
  }
  return FileStatus::Success();
}

bool MemoryFileSystem::OpenAt(const std::string& path) const {
  return std::any_of(handles_.begin(), handles_.end(), [&](const auto& entry) { return entry.second.path == path; });
}

bool MemoryFileSystem::OpenBelow(const std::string& folder) const {
  // Matches only paths strictly below the folder; a handle on the folder itself does not count.
  return std::any_of(handles_.begin(), handles_.end(),
                     [&](const auto& entry) { return entry.second.path.starts_with(folder + "\\"); });
}

namespace {
// Another program's handle: closed when it goes, unless the folders it was opened in went first.
class OtherProgramsHandle {
 public:
  OtherProgramsHandle(std::function<void()> close) : close_(std::move(close)) {}
  ~OtherProgramsHandle() { close_(); }

 private:
  std::function<void()> close_;
};
}  // namespace

std::shared_ptr<void> MemoryFileSystem::OpenElsewhere(const std::string& path, unsigned access, unsigned share) {
  // Returns null when nothing is at the path or when the open would clash with a handle already
  // there.
  if (!KindAt(path) || !OpenCheck(path, access, share).ok()) return nullptr;
  const int id = nextHandle_++;
  handles_[id] = {path, access, share};
  const std::weak_ptr<bool> alive = alive_;
  // The closer captures `this`. The weak pointer to alive_ lets a handle that outlives the file
  // system skip Close.
  return std::make_shared<OtherProgramsHandle>([this, id, alive] {
    if (!alive.expired()) Close(id);
  });
}

void MemoryFileSystem::Close(int id) {
  const auto handle = handles_.find(id);
  if (handle == handles_.end()) return;
  const std::string path = handle->second.path;
  handles_.erase(handle);
  // Closing any handle on a pending path retries the removal. RemoveEntry keeps the path pending
  // while another handle on it remains open.
  if (removalPending.contains(path)) RemoveEntry(path);
}

void MemoryFileSystem::RemoveEntry(const std::string& path) {
  // While a handle is open on the path, the removal is only recorded as pending and finishes later
  // in Close.
  if (OpenAt(path)) {
    removalPending.insert(path);
    journal.push_back("remove " + path + " (pending)");
    return;
  }
  removalPending.erase(path);
  files.erase(path);
  folders.erase(path);
  identities.erase(path);
  journal.push_back("remove " + path);
}

std::unique_ptr<OpenFolder> MemoryFileSystem::Open(std::string_view folder, FileStatus& status) {
  ++opens;
  // The open count includes failed attempts. A file at the path is refused as not a folder, and a
  // missing path reports path-not-found.
  if (files.contains(std::string(folder))) {
    status = FileStatus::NotAFolderBut(EntryKind::File);
    return nullptr;
  }
  if (!folders.contains(std::string(folder))) {
    status = MissingStatus(kPathNotFound);
    return nullptr;
  }
  status = FileStatus::Success();
  auto opened = std::make_unique<MemoryOpenFolder>(*this, std::string(folder));
  // The identity is taken after construction from the identity recorded for the folder's full
  // path.
  opened->Identify();
  return opened;
}

Presence MemoryFileSystem::Look(std::string_view path, std::string& reason) {
  const std::string place(path);
  // Works on full paths, not on names relative to an opened folder. A path planted as unreadable
  // answers Unreadable with the access-denied text.
  if (unreadable.contains(place)) {
    reason = kAccessDenied;
    return Presence::Unreadable;
  }
  return KindAt(place) ? Presence::Present : Presence::Absent;
}

std::optional<EntryKind> MemoryFileSystem::KindAt(const std::string& path) const {
  if (files.contains(path)) return EntryKind::File;
  if (folders.contains(path)) return EntryKind::Folder;
  if (links.contains(path)) return EntryKind::Link;
  if (pipes.contains(path)) return EntryKind::Pipe;
  // As on Windows, a device's name leads to the device in every folder.
  if (IsReservedDeviceName(path.substr(path.find_last_of('\\') + 1))) return EntryKind::Device;
  return std::nullopt;
}

void MemoryFileSystem::Pause(int milliseconds) {
  // No real wait happens: the milliseconds are only added up, and onPause lets a test change state
  // between two tries.
  pausedMilliseconds += milliseconds;
  if (onPause) onPause();
}

uint64_t MemoryFileSystem::UniqueNumber() {
  // Hands out the planted numbers in order, then counts on from their count. With numbers {5, 5}
  // and drawn_ starting at 0, draws give 5, 5, 3, 4.
  if (drawn_ < numbers.size()) return numbers[drawn_++];
  return ++drawn_;
}

// Two names are the same when their AsciiUpper forms are equal.
bool AsciiCodePage::SameName(std::string_view a, std::string_view b) const { return AsciiUpper(a) == AsciiUpper(b); }

std::optional<FolderEntry> AsciiNameClash(std::span<const FolderEntry> entries, std::string_view name) {
  // Returns a copy of the first entry whose AsciiUpper form equals the name's, or nullopt when
  // none does.
  const auto clash = std::find_if(entries.begin(), entries.end(),
                                  [&](const FolderEntry& entry) { return AsciiUpper(entry.name) == AsciiUpper(name); });
  if (clash == entries.end()) return std::nullopt;
  return *clash;
}

}  // namespace startgrid
