// The file calls the profile writer makes in a save folder. The writer's steps and rules live once in
// ProfileStore (profile_store.h); each system supplies only these calls: POSIX, Win32, and an
// in-memory one for the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace startgrid {

// What is at a name, seen without following links.
enum class EntryKind {
  File,    // a regular file
  Folder,  // a real folder
  Other,   // a link, junction, device or anything else: never entered, never removed
};

struct FolderEntry {
  std::string name;  // UTF-8, as the file system stores it
  EntryKind kind = EntryKind::Other;
};

// The outcome of one file call. `reason` is the system's text when it did not succeed.
struct FileStatus {
  enum class Code {
    Done,
    Exists,       // refused: something is at the target name already
    Busy,         // the lock is held by another run
    Unsupported,  // this file system cannot do it (a rename that never replaces)
    Failed,
  };
  Code code = Code::Failed;
  std::string reason;

  bool ok() const { return code == Code::Done; }
  static FileStatus Success() { return {Code::Done, {}}; }
  static FileStatus Of(Code code, std::string why) { return {code, std::move(why)}; }
  static FileStatus Failure(std::string why) { return {Code::Failed, std::move(why)}; }
};

// One save folder, opened by a writer. Names are entries of the save folder; a (folder, name) pair
// is the file `name` inside the folder entry `folder`, and an empty `folder` is the save folder itself.
// No call follows a link.
class OpenFolder {
 public:
  virtual ~OpenFolder() = default;

  // Tries once to take the writers' lock on this save folder (an empty file kLockFileName in it, made
  // when missing and kept). It is held until this object goes, and the system releases it when the
  // process ends, however it ends. Busy: another run holds it.
  virtual FileStatus TryLock() = 0;

  // The entries of the save folder (folder "") or of one of its folder entries.
  virtual std::optional<std::vector<FolderEntry>> List(std::string_view folder, FileStatus& status) = 0;
  // What is at folder/name; nullopt when nothing is (or it cannot be told).
  virtual std::optional<EntryKind> KindOf(std::string_view folder, std::string_view name) = 0;

  virtual FileStatus MakeFolder(std::string_view name) = 0;  // Exists when anything is at `name`
  // Makes a new file, never opening one that exists (Exists), writes `bytes`, flushes them to the
  // disk, checks the length and closes it. A file it made is removed again when a later step fails.
  virtual FileStatus WriteNewFile(std::string_view folder, std::string_view name, std::span<const uint8_t> bytes) = 0;
  // A regular file of at most `limit` bytes; a longer one is refused without reading it further.
  virtual std::optional<std::vector<uint8_t>> ReadFile(std::string_view folder, std::string_view name, size_t limit,
                                                       FileStatus& status) = 0;
  virtual FileStatus RemoveFile(std::string_view folder, std::string_view name) = 0;
  virtual FileStatus RemoveEmptyFolder(std::string_view name) = 0;

  // Gives the entry `from` the name `to` without ever replacing what is there (Exists).
  // Unsupported: this file system cannot rename without replacing.
  virtual FileStatus RenameNoReplace(std::string_view from, std::string_view to) = 0;
  // A plain rename: it may replace an empty folder, never a file or a folder with anything in it.
  virtual FileStatus Rename(std::string_view from, std::string_view to) = 0;
  // The file `from` of the save folder takes the place of folder/name whole, in one step, keeping that
  // file's permissions; on failure both stay as they were.
  virtual FileStatus ReplaceFile(std::string_view from, std::string_view folder, std::string_view name) = 0;

  // Makes the save folder's new names durable now (the system would do it soon anyway).
  virtual void Flush() = 0;
};

class SaveFolderFiles {
 public:
  virtual ~SaveFolderFiles() = default;
  // How this system joins a folder and a name: "\" on Windows, "/" on POSIX systems.
  virtual char Separator() const = 0;
  // Opens a save folder (UTF-8 path); nullptr, with the reason in `status`, when it cannot be.
  virtual std::unique_ptr<OpenFolder> Open(std::string_view saveFolder, FileStatus& status) = 0;
  // Waits between two tries of the lock.
  virtual void Pause(int milliseconds) = 0;
  // A number that another run, here or on another system sharing the folder, is most unlikely to draw.
  virtual uint64_t UniqueNumber() = 0;
};

// The writers' lock file in a save folder: more than eight characters, so it never counts as a profile.
inline constexpr const char* kLockFileName = "~startgrid.lock";

}  // namespace startgrid
