#include "store/testing/memory_file_system.h"

#include <algorithm>

#include "core/paths.h"
#include "core/utf8.h"

namespace startgrid {
namespace {

constexpr const char* kNotFound = "The system cannot find the file specified.";
constexpr const char* kPathNotFound = "The system cannot find the path specified.";

FileStatus ExistsStatus() {
  return FileStatus::Of(FileStatus::Code::Exists, "Cannot create a file when that file already exists.");
}
FileStatus MissingStatus(const char* why = kNotFound) { return FileStatus::Of(FileStatus::Code::Missing, why); }

class MemoryHeldFile : public HeldFile {
 public:
  MemoryHeldFile(MemoryFileSystem& files, uint64_t identity) : files_(files), identity_(identity) {
    files_.held.insert(identity_);
  }
  ~MemoryHeldFile() override { files_.held.erase(identity_); }
  FileIdentity Identity() const override { return {0, identity_}; }

 private:
  MemoryFileSystem& files_;
  uint64_t identity_;
};

}  // namespace

class MemoryOpenFolder : public OpenFolder {
 public:
  MemoryOpenFolder(MemoryFileSystem& files, std::string folder) : files_(files), folder_(std::move(folder)) {}
  ~MemoryOpenFolder() override {
    if (locked_) files_.locked.erase(folder_);
  }

  FileStatus TryLock() override {
    if (locked_) return FileStatus::Success();
    if (files_.locked.contains(folder_)) return FileStatus::Of(FileStatus::Code::Busy, "The lock is held.");
    files_.locked.insert(folder_);
    locked_ = true;
    return FileStatus::Success();
  }

  std::optional<std::vector<FolderEntry>> List(std::string_view folder, FileStatus& status) override {
    const std::string listed = Path(folder);
    if (!files_.folders.contains(listed)) {
      status = MissingStatus(kPathNotFound);
      return std::nullopt;
    }
    if (files_.unlistable.contains(listed)) {
      status = FileStatus::Failure("Access is denied.");
      return std::nullopt;
    }
    std::vector<FolderEntry> entries;
    const std::string prefix = listed + "\\";
    auto collect = [&](const std::string& path) {
      if (path.starts_with(prefix) && path.find('\\', prefix.size()) == std::string::npos) {
        entries.push_back({path.substr(prefix.size()), *files_.KindAt(path)});
      }
    };
    for (const auto& [path, bytes] : files_.files) collect(path);
    for (const std::set<std::string>* set : {&files_.folders, &files_.links, &files_.pipes}) {
      for (const std::string& path : *set) collect(path);
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    status = FileStatus::Success();
    return entries;
  }

  std::optional<EntryKind> KindOf(std::string_view folder, std::string_view name) override {
    return files_.KindAt(JoinPath(Path(folder), name, '\\'));
  }

  FileStatus MakeFolder(std::string_view name) override {
    Changing();
    if (KindOf("", name)) return ExistsStatus();
    files_.folders.insert(Path(name));
    return FileStatus::Success();
  }

  FileStatus WriteNewFile(std::string_view folder, std::string_view name, std::span<const uint8_t> bytes,
                          std::unique_ptr<HeldFile>* held) override {
    if (files_.beforeWrite) std::exchange(files_.beforeWrite, nullptr)();
    Changing();
    if (!files_.folders.contains(Path(folder))) return MissingStatus(kPathNotFound);
    if (KindOf(folder, name)) return ExistsStatus();
    if (files_.failWrite) return FileStatus::Failure(files_.failureReason);
    const std::string path = JoinPath(Path(folder), name, '\\');
    files_.files[path].assign(bytes.begin(), bytes.end());
    const uint64_t identity = files_.identities[path] = files_.nextIdentity_++;
    if (held) *held = std::make_unique<MemoryHeldFile>(files_, identity);
    if (files_.afterWrite) std::exchange(files_.afterWrite, nullptr)();
    return FileStatus::Success();
  }

  std::optional<std::vector<uint8_t>> ReadFile(std::string_view folder, std::string_view name, size_t limit,
                                               FileStatus& status, FileIdentity* identity) override {
    const std::string path = JoinPath(Path(folder), name, '\\');
    if (const auto failing = files_.unreadableFiles.find(path); failing != files_.unreadableFiles.end()) {
      status = failing->second;
      return std::nullopt;
    }
    const auto file = files_.files.find(path);
    if (file == files_.files.end()) {
      const std::optional<EntryKind> kind = files_.KindAt(path);
      status = kind ? FileStatus::NotAFileBut(*kind) : MissingStatus();
      return std::nullopt;
    }
    if (file->second.size() > limit) {
      status = FileStatus::LongerThan(limit, file->second.size());
      return std::nullopt;
    }
    if (identity) *identity = IdentityOf(path);
    status = FileStatus::Success();
    return file->second;
  }

  bool InUse(std::string_view folder, std::string_view name) override {
    const std::string path = JoinPath(Path(folder), name, '\\');
    return files_.inUse.contains(path) || files_.held.contains(IdentityOf(path).file);
  }

  FileStatus RemoveFile(std::string_view folder, std::string_view name) override {
    Changing();
    const std::string path = JoinPath(Path(folder), name, '\\');
    if (!files_.files.erase(path)) return MissingStatus();
    files_.identities.erase(path);
    return FileStatus::Success();
  }

  FileStatus RemoveEmptyFolder(std::string_view name) override {
    Changing();
    FileStatus status;
    const std::optional<std::vector<FolderEntry>> inside = List(name, status);
    if (!inside) return status;
    if (!inside->empty()) return FileStatus::Failure("The directory is not empty.");
    files_.folders.erase(Path(name));
    return FileStatus::Success();
  }

  FileStatus RenameNoReplace(std::string_view from, std::string_view to) override {
    // As the Windows file layer: the files this run holds in a folder are let go right before it is
    // renamed, while the folder is kept from every other rename (another run acts in between).
    const std::string source = Path(from);
    const std::vector<uint64_t> letGo = HeldBelow(source);
    for (uint64_t file : letGo) files_.held.erase(file);
    if (!letGo.empty()) files_.keptFromRenames.insert(source);
    if (files_.beforePublish) std::exchange(files_.beforePublish, nullptr)();
    files_.keptFromRenames.erase(source);
    if (files_.noRenameNoReplace) return FileStatus::Of(FileStatus::Code::Unsupported, "Not supported.");
    if (++files_.renames == files_.failRename) return FileStatus::Failure(files_.failureReason);
    if (KeptFromRenames(source)) return SharingViolation();
    if (KindOf("", to)) return ExistsStatus();
    Changing();
    const FileStatus moved = Move(from, to);
    if (moved.ok() && files_.afterRename) std::exchange(files_.afterRename, nullptr)();
    return moved;
  }

  FileStatus Rename(std::string_view from, std::string_view to) override {
    if (KeptFromRenames(Path(from))) return SharingViolation();
    Changing();
    // As POSIX rename: an empty folder at `to` is replaced; a file or a folder with anything in it is not.
    if (const std::optional<EntryKind> there = KindOf("", to)) {
      if (*there != EntryKind::Folder || !RemoveEmptyFolder(to).ok()) return ExistsStatus();
    }
    return Move(from, to);
  }

  FileStatus ReplaceFile(std::string_view from, std::string_view folder, std::string_view name,
                         const FileIdentity& expected) override {
    const std::string source = Path(from), target = JoinPath(Path(folder), name, '\\');
    if (!files_.files.contains(source)) return MissingStatus();
    if (files_.beforePublish) std::exchange(files_.beforePublish, nullptr)();
    const std::optional<EntryKind> there = files_.KindAt(target);
    if (!there) return MissingStatus();
    if (*there != EntryKind::File) return FileStatus::NotAFileBut(*there);
    if (IdentityOf(target) != expected) return FileStatus::Of(FileStatus::Code::Replaced, "Another file is there.");
    if (files_.readOnly.contains(target)) return FileStatus::Of(FileStatus::Code::ReadOnly, "Access is denied.");
    if (files_.failPatch) return FileStatus::Failure(files_.failureReason);
    files_.files[target] = std::move(files_.files[source]);
    files_.identities[target] = files_.identities[source];
    files_.files.erase(source);
    files_.identities.erase(source);
    return FileStatus::Success();
  }

  void Flush() override {}

 private:
  std::string Path(std::string_view name) const { return name.empty() ? folder_ : JoinPath(folder_, name, '\\'); }

  void Changing() {
    if (files_.beforeEachChange) files_.beforeEachChange();
  }

  // The files this run's writers hold at `folder` or below it.
  std::vector<uint64_t> HeldBelow(const std::string& folder) const {
    std::vector<uint64_t> found;
    for (const auto& [path, identity] : files_.identities) {
      if (path.starts_with(folder + "\\") && files_.held.contains(identity)) found.push_back(identity);
    }
    return found;
  }
  bool KeptFromRenames(const std::string& path) const {
    return std::any_of(files_.keptFromRenames.begin(), files_.keptFromRenames.end(),
                       [&](const std::string& kept) { return path == kept || kept.starts_with(path + "\\"); });
  }
  static FileStatus SharingViolation() {
    return FileStatus::Failure("The process cannot access the file because it is being used by another process.");
  }

  FileIdentity IdentityOf(const std::string& path) const {
    const auto found = files_.identities.find(path);
    return {0, found == files_.identities.end() ? 0 : found->second};
  }

  // Moves a folder entry and all below it.
  FileStatus Move(std::string_view from, std::string_view to) {
    const std::string source = Path(from), target = Path(to);
    if (!KindOf("", from)) return MissingStatus();
    auto moved = [&](const std::string& path) { return path == source ? target : target + path.substr(source.size()); };
    auto below = [&](const std::string& path) { return path == source || path.starts_with(source + "\\"); };
    auto moveKeys = [&](auto& map) {
      std::remove_reference_t<decltype(map)> renamed;
      for (auto& [path, value] : map) renamed[below(path) ? moved(path) : path] = std::move(value);
      map = std::move(renamed);
    };
    moveKeys(files_.files);
    moveKeys(files_.identities);
    for (std::set<std::string>* set : {&files_.folders, &files_.links, &files_.pipes, &files_.readOnly}) {
      std::set<std::string> renamed;
      for (const std::string& path : *set) renamed.insert(below(path) ? moved(path) : path);
      *set = std::move(renamed);
    }
    return FileStatus::Success();
  }

  MemoryFileSystem& files_;
  std::string folder_;
  bool locked_ = false;
};

std::unique_ptr<OpenFolder> MemoryFileSystem::Open(std::string_view folder, FileStatus& status) {
  ++opens;
  if (files.contains(std::string(folder))) {
    status = FileStatus::NotAFolderBut(EntryKind::File);
    return nullptr;
  }
  if (!folders.contains(std::string(folder))) {
    status = MissingStatus(kPathNotFound);
    return nullptr;
  }
  status = FileStatus::Success();
  return std::make_unique<MemoryOpenFolder>(*this, std::string(folder));
}

Presence MemoryFileSystem::Look(std::string_view path, std::string& reason) {
  const std::string place(path);
  if (unreadable.contains(place)) {
    reason = "Access is denied.";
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
  pausedMilliseconds += milliseconds;
  if (onPause) onPause();
}

uint64_t MemoryFileSystem::UniqueNumber() {
  if (drawn_ < numbers.size()) return numbers[drawn_++];
  return ++drawn_;
}

bool AsciiCodePage::SameName(std::string_view a, std::string_view b) const { return AsciiUpper(a) == AsciiUpper(b); }

std::optional<FolderEntry> AsciiNameClash(std::span<const FolderEntry> entries, std::string_view name) {
  const auto clash = std::find_if(entries.begin(), entries.end(),
                                  [&](const FolderEntry& entry) { return AsciiUpper(entry.name) == AsciiUpper(name); });
  if (clash == entries.end()) return std::nullopt;
  return *clash;
}

}  // namespace startgrid
