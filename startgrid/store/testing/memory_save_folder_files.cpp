/*
 * Keeps tests' save folders in memory. Open counts the call, checks the save folder is in
 * `folders` and returns a MemoryOpenFolder that resolves every name against that folder with a
 * backslash. It then reads and changes the owner's `files`, `folders`, `others` and `locked`
 * containers directly, so any open folders over one object see each other's changes at once.
 * WriteNewFile, RenameNoReplace and ReplaceFile consult the owner's failure switches and one-shot
 * hooks. Pause only adds up time and calls onPause; UniqueNumber hands out the test's queued
 * numbers before counting on.
 */
#include "store/testing/memory_save_folder_files.h"

#include "core/paths.h"
#include "core/utf8.h"

namespace startgrid {
namespace {

constexpr const char* kNotFound = "The system cannot find the file specified.";

FileStatus ExistsStatus() { return FileStatus::Of(FileStatus::Code::Exists, "Cannot create a file when that file already exists."); }

// The lock is the save path in the owner's `locked`; `locked_` records whether this object took
// it, so the destructor releases only a lock it holds, not one held by another open folder on the
// same save.
class MemoryOpenFolder : public OpenFolder {
 public:
  MemoryOpenFolder(MemorySaveFolderFiles& files, std::string save) : files_(files), save_(std::move(save)) {}
  ~MemoryOpenFolder() override {
    if (locked_) files_.locked.erase(save_);
  }

  FileStatus TryLock() override {
    if (locked_) return FileStatus::Success();
    // A second open folder on the same save stays Busy until the holder is destroyed; the holder's
    // own repeated calls succeed.
    if (files_.locked.contains(save_)) return FileStatus::Of(FileStatus::Code::Busy, "The lock is held.");
    files_.locked.insert(save_);
    locked_ = true;
    return FileStatus::Success();
  }

  std::optional<std::vector<FolderEntry>> List(std::string_view folder, FileStatus& status) override {
    const std::string listed = Path(folder);
    if (!files_.folders.contains(listed)) {
      status = FileStatus::Failure("The system cannot find the path specified.");
      return std::nullopt;
    }
    std::vector<FolderEntry> entries;
    const std::string prefix = listed + "\\";
    auto collect = [&](const std::string& path, EntryKind kind) {
      // Only direct children are listed: with save "S", "S\a" becomes "a" but "S\a\b" is skipped.
      // Files come first, then folders, then others, each in container order.
      if (path.starts_with(prefix) && path.find('\\', prefix.size()) == std::string::npos) {
        entries.push_back({path.substr(prefix.size()), kind});
      }
    };
    for (const auto& [path, bytes] : files_.files) collect(path, EntryKind::File);
    for (const std::string& path : files_.folders) collect(path, EntryKind::Folder);
    for (const std::string& path : files_.others) collect(path, EntryKind::Other);
    status = FileStatus::Success();
    return entries;
  }

  std::optional<EntryKind> KindOf(std::string_view folder, std::string_view name) override {
    const std::string path = JoinPath(Path(folder), name, '\\');
    if (files_.files.contains(path)) return EntryKind::File;
    if (files_.folders.contains(path)) return EntryKind::Folder;
    if (files_.others.contains(path)) return EntryKind::Other;
    return std::nullopt;
  }

  FileStatus MakeFolder(std::string_view name) override {
    // Any kind of entry at the name gives Exists; the parent folder is not checked.
    if (KindOf("", name)) return ExistsStatus();
    files_.folders.insert(Path(name));
    return FileStatus::Success();
  }

  FileStatus WriteNewFile(std::string_view folder, std::string_view name, std::span<const uint8_t> bytes) override {
    if (!files_.folders.contains(Path(folder))) return FileStatus::Failure("The system cannot find the path specified.");
    // A missing folder or a name clash is reported before `failWrite` is consulted, so the switch
    // only fails writes that would otherwise succeed.
    if (KindOf(folder, name)) return ExistsStatus();
    if (files_.failWrite) return FileStatus::Failure(files_.failureReason);
    files_.files[JoinPath(Path(folder), name, '\\')].assign(bytes.begin(), bytes.end());
    // The hook is cleared before it is called, so it fires once, and a hook that writes again does
    // not run itself a second time.
    if (files_.afterWrite) std::exchange(files_.afterWrite, nullptr)();
    return FileStatus::Success();
  }

  std::optional<std::vector<uint8_t>> ReadFile(std::string_view folder, std::string_view name, size_t limit,
                                               FileStatus& status) override {
    const auto file = files_.files.find(JoinPath(Path(folder), name, '\\'));
    if (file == files_.files.end()) {
      status = FileStatus::Failure(kNotFound);
      return std::nullopt;
    }
    // A file of exactly `limit` bytes is returned; one byte more fails.
    if (file->second.size() > limit) {
      status = FileStatus::Failure("The file is longer than " + std::to_string(limit) + " bytes.");
      return std::nullopt;
    }
    status = FileStatus::Success();
    return file->second;
  }

  FileStatus RemoveFile(std::string_view folder, std::string_view name) override {
    return files_.files.erase(JoinPath(Path(folder), name, '\\')) ? FileStatus::Success()
                                                                    : FileStatus::Failure(kNotFound);
  }

  FileStatus RemoveEmptyFolder(std::string_view name) override {
    FileStatus status;
    // Going through List passes its "cannot find the path" failure on for a missing folder.
    const std::optional<std::vector<FolderEntry>> inside = List(name, status);
    if (!inside) return status;
    if (!inside->empty()) return FileStatus::Failure("The directory is not empty.");
    files_.folders.erase(Path(name));
    return FileStatus::Success();
  }

  FileStatus RenameNoReplace(std::string_view from, std::string_view to) override {
    // The hook runs before the Unsupported switch is checked, so it fires even when the rename is
    // refused.
    if (files_.beforePublish) std::exchange(files_.beforePublish, nullptr)();
    if (files_.noRenameNoReplace) return FileStatus::Of(FileStatus::Code::Unsupported, "Not supported.");
    if (KindOf("", to)) return ExistsStatus();
    return Move(from, to);
  }

  FileStatus Rename(std::string_view from, std::string_view to) override {
    // As POSIX rename: an empty folder at `to` is replaced; a file or a folder with anything in it is not.
    if (const std::optional<EntryKind> there = KindOf("", to)) {
      if (*there != EntryKind::Folder || !RemoveEmptyFolder(to).ok()) return ExistsStatus();
    }
    return Move(from, to);
  }

  FileStatus ReplaceFile(std::string_view from, std::string_view folder, std::string_view name) override {
    // A missing source fails before the hook or `failPatch` is reached; on those failures the
    // source stays and the target is untouched.
    const auto source = files_.files.find(Path(from));
    if (source == files_.files.end()) return FileStatus::Failure(kNotFound);
    if (files_.beforePublish) std::exchange(files_.beforePublish, nullptr)();
    if (files_.failPatch) return FileStatus::Failure(files_.failureReason);
    // Whatever file is at the target is overwritten without a check.
    files_.files[JoinPath(Path(folder), name, '\\')] = std::move(source->second);
    files_.files.erase(source);
    return FileStatus::Success();
  }

  void Flush() override {}

 private:
  // An empty name stands for the save folder itself.
  std::string Path(std::string_view name) const { return name.empty() ? save_ : JoinPath(save_, name, '\\'); }

  // Moves a folder entry and all below it.
  FileStatus Move(std::string_view from, std::string_view to) {
    const std::string source = Path(from), target = Path(to);
    if (!KindOf("", from)) return FileStatus::Failure(kNotFound);
    auto moved = [&](const std::string& path) {
      return path == source ? target : target + path.substr(source.size());
    };
    // Matching "source\" rather than the bare prefix keeps a sibling such as "S\ab" from moving
    // with "S\a"; "S\a\x" becomes "S\b\x" when moved to "S\b".
    auto below = [&](const std::string& path) { return path == source || path.starts_with(source + "\\"); };
    std::map<std::string, std::vector<uint8_t>> files;
    for (auto& [path, bytes] : files_.files) files[below(path) ? moved(path) : path] = std::move(bytes);
    files_.files = std::move(files);
    for (std::set<std::string>* set : {&files_.folders, &files_.others}) {
      std::set<std::string> renamed;
      for (const std::string& path : *set) renamed.insert(below(path) ? moved(path) : path);
      *set = std::move(renamed);
    }
    return FileStatus::Success();
  }

  MemorySaveFolderFiles& files_;
  std::string save_;
  bool locked_ = false;
};

}  // namespace

std::unique_ptr<OpenFolder> MemorySaveFolderFiles::Open(std::string_view saveFolder, FileStatus& status) {
  // Counted even when the open fails.
  ++opens;
  if (!folders.contains(std::string(saveFolder))) {
    status = FileStatus::Failure("The system cannot find the path specified.");
    return nullptr;
  }
  status = FileStatus::Success();
  return std::make_unique<MemoryOpenFolder>(*this, std::string(saveFolder));
}

void MemorySaveFolderFiles::Pause(int milliseconds) {
  pausedMilliseconds += milliseconds;
  if (onPause) onPause();
}

uint64_t MemorySaveFolderFiles::UniqueNumber() {
  if (drawn_ < numbers.size()) return numbers[drawn_++];
  // Counting continues from the numbers already drawn: with two queued numbers, the third call
  // returns 3.
  return ++drawn_;
}

// Names that differ only in ASCII letter case, such as "Save" and "SAVE", count as the same.
bool AsciiCodePage::SameName(std::string_view a, std::string_view b) const { return AsciiUpper(a) == AsciiUpper(b); }

}  // namespace startgrid
