// The file system as startgrid sees it: the one door for every file it touches. Every file call of
// startgrid goes through these interfaces: the search for the save folder, the prefix's user folders,
// listing profiles, reading a data folder or a profile, writing and patching. The writer's steps and
// rules live once in ProfileStore (profile_store.h), the names of what writers make in
// temporary_names.h; each system supplies only these calls, with the same rules: POSIX, Win32, and an
// in-memory one for the tests. Paths are built and split with core/paths.h.
//
// The rules every system keeps: a folder is opened by its path, links on that path followed (the save
// folder may be reached through one); no entry inside an opened folder is ever followed, whatever kind
// of link it is; a file is read only when it is a regular file, looked at before it is opened (nothing
// else is ever opened to be read: a device may start to work when it is), opened without waiting for
// anyone, and never beyond the bound its reader gives.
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
  Link,    // a symbolic link, junction or other reparse point: never entered, never removed
  Pipe,    // a FIFO
  Device,  // a character or block device
  Other,   // anything else (a socket, say)
};

// "a file", "a folder", "a link", ...: what a message says is at a place.
constexpr const char* KindName(EntryKind kind) {
  switch (kind) {
    case EntryKind::File: return "a file";
    case EntryKind::Folder: return "a folder";
    case EntryKind::Link: return "a link";
    case EntryKind::Pipe: return "a FIFO";
    case EntryKind::Device: return "a device";
    case EntryKind::Other: break;
  }
  return "neither a file nor a folder";
}

struct FolderEntry {
  std::string name;  // UTF-8, as the file system stores it
  EntryKind kind = EntryKind::Other;
};

// Which file a name led to: the device, inode and birth time on POSIX systems (a new file may take the
// inode number of one removed a moment ago), the volume serial number and file index on Windows (whose
// index counts such reuse). Another file at the same name has another identity.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t file = 0;
  uint64_t born = 0;  // nanoseconds; 0 where the system keeps no birth time
  bool operator==(const FileIdentity&) const = default;
};

// The outcome of one file call. `reason` is the system's text when it did not succeed.
struct FileStatus {
  enum class Code {
    Done,
    Exists,       // refused: something is at the target name already
    Busy,         // the lock is held by another run
    Missing,      // nothing is at the name (or a folder on the way is missing)
    NotAFile,     // something else than a regular file is at the name: `found` tells what
    NotAFolder,   // something else than a folder is at a folder's path: `found` tells what
    ReadOnly,     // the file is marked read-only: it is not replaced
    Replaced,     // another file than the one expected is at the name now
    TooLong,      // the file is longer than its reader takes: `size` tells how long
    InUse,        // another program has the file open and keeps everyone else out (the game, say)
    Denied,       // the system refused access: no rights, or on Windows something inside a folder to be
                  // renamed or removed is open in another program
    Failed,
  };
  Code code = Code::Failed;
  std::string reason;
  EntryKind found = EntryKind::Other;  // with NotAFile and NotAFolder
  uint64_t size = 0;                   // with TooLong

  bool ok() const { return code == Code::Done; }
  static FileStatus Success() { return {Code::Done, {}}; }
  static FileStatus Of(Code code, std::string why) { return {code, std::move(why)}; }
  static FileStatus Failure(std::string why) { return {Code::Failed, std::move(why)}; }
  static FileStatus NotAFileBut(EntryKind kind) {
    return {Code::NotAFile, std::string("It is ") + KindName(kind) + ", not a file.", kind};
  }
  static FileStatus NotAFolderBut(EntryKind kind) {
    return {Code::NotAFolder, std::string("It is ") + KindName(kind) + ", not a folder.", kind};
  }
  static FileStatus LongerThan(size_t limit, uint64_t size) {
    return {Code::TooLong, "The file is longer than " + std::to_string(limit) + " bytes.", EntryKind::File, size};
  }
};

// A new file a writer made and still owns: locked while this object lives, so that another run's
// clean-up leaves it alone even when the folder's lock file was taken away meanwhile.
class HeldFile {
 public:
  virtual ~HeldFile() = default;
  virtual FileIdentity Identity() const = 0;
};

// One folder, opened: a save folder, or a folder of the player's data. Names are entries of the
// folder; a (folder, name) pair is the file `name` inside the folder entry `folder`, and an empty
// `folder` is the opened folder itself. No call follows a link at an entry.
class OpenFolder {
 public:
  virtual ~OpenFolder() = default;

  // Tries once to take the writers' lock on this folder (an empty file kLockFileName in it, made when
  // missing and kept): one writer at a time in a save folder, and in a folder that holds folders of
  // data. It is held until this object goes, and the system releases it when the process ends, however
  // it ends. A lock file that was removed or replaced while this run waited is not taken for the lock:
  // the file at the name is. Busy: another run holds it.
  virtual FileStatus TryLock() = 0;

  // Which folder this is: the one that was opened, wherever it has been moved since.
  virtual FileIdentity Identity() const = 0;

  // The entries of the opened folder (folder "") or of one of its folder entries, in the system's
  // order of names.
  virtual std::optional<std::vector<FolderEntry>> List(std::string_view folder, FileStatus& status) = 0;
  // What is at folder/name; nullopt when nothing is (or it cannot be told).
  virtual std::optional<EntryKind> KindOf(std::string_view folder, std::string_view name) = 0;

  virtual FileStatus MakeFolder(std::string_view name) = 0;  // Exists when anything is at `name`
  // Makes a new file, never opening one that exists (Exists), writes `bytes`, flushes them to the
  // disk, checks the length and closes it. A file it made is removed again when a later step fails.
  // Missing: the folder is not there. With `held`, the file is locked from the moment it is made and
  // stays so until *held goes (and is not closed before, where the system allows it).
  virtual FileStatus WriteNewFile(std::string_view folder, std::string_view name, std::span<const uint8_t> bytes,
                                  std::unique_ptr<HeldFile>* held = nullptr) = 0;
  // A regular file of at most `limit` bytes; a longer one is refused without reading it further
  // (TooLong). Missing, or NotAFile with what is there instead; Replaced when another file took the
  // place of the one looked at before it was opened. With `identity`, which file was read.
  virtual std::optional<std::vector<uint8_t>> ReadFile(std::string_view folder, std::string_view name, size_t limit,
                                                       FileStatus& status, FileIdentity* identity = nullptr) = 0;
  // Whether a writer holds the file folder/name (see HeldFile): it is still at work on it.
  virtual bool HeldByWriter(std::string_view folder, std::string_view name) = 0;
  virtual FileStatus RemoveFile(std::string_view folder, std::string_view name) = 0;
  virtual FileStatus RemoveEmptyFolder(std::string_view name) = 0;

  // Gives the entry `from` the name `to`, never replacing what is there (Exists), and makes the new
  // name durable before it returns: a crash after it keeps it. A file system that cannot refuse to replace (NFS, some FUSE)
  // is asked whether the name is free right before: the caller holds the folder's lock, so no other
  // startgrid takes the name meanwhile. Windows renames no folder while something inside it is open
  // in another program (Denied), nor anything that program opened without sharing its deletion
  // (InUse); a moment's hold, a scanner's, is waited out first.
  virtual FileStatus Rename(std::string_view from, std::string_view to) = 0;
  // The file `from` of the opened folder takes the place of folder/name whole, in one step, when
  // folder/name is still the file `expected`; the file that takes its place keeps its permissions.
  // A file marked read-only is not replaced (ReadOnly). Missing, NotAFile or Replaced: the place
  // holds something else now. On failure both stay as they were.
  virtual FileStatus ReplaceFile(std::string_view from, std::string_view folder, std::string_view name,
                                 const FileIdentity& expected) = 0;
};

// What is at a full path, links on it followed.
enum class Presence { Absent, Present, Unreadable };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // How this system joins a folder and a name: "\" on Windows, "/" on POSIX systems.
  virtual char Separator() const = 0;
  // Opens a folder (UTF-8 path); nullptr, with the reason in `status`, when it cannot be (Missing
  // when nothing is there, NotAFolder with what is there instead).
  virtual std::unique_ptr<OpenFolder> Open(std::string_view folder, FileStatus& status) = 0;
  // Whether anything, a file or a folder, is at a path; Unreadable, with the system's reason, when the
  // system cannot tell (a folder on the way that may not be searched).
  virtual Presence Look(std::string_view path, std::string& reason) = 0;
  // Waits between two tries of the lock, or of a move that another program keeps back for a moment.
  virtual void Pause(int milliseconds) = 0;
  // A number that another run, here or on another system sharing the folder, is most unlikely to draw.
  virtual uint64_t UniqueNumber() = 0;
  // How a player clears the read-only mark of the file at `path` (UTF-8) on this system, in a few words.
  virtual std::string HowToClearReadOnly(std::string_view path) const = 0;
};

// The writers' lock file in a save folder, or in a folder holding folders of data: more than eight
// characters, so it never counts as a profile.
inline constexpr const char* kLockFileName = "~startgrid.lock";

// How long a writer waits for another run to finish in the same folder, and how often it looks.
inline constexpr int kLockWaitMilliseconds = 5000;
inline constexpr int kLockRetryMilliseconds = 50;

// Takes the writers' lock of `folder`, waiting up to kLockWaitMilliseconds while another run holds it
// (Busy then). Any other failure says what is wrong with the lock file.
FileStatus TakeLock(OpenFolder& folder, FileSystem& files);

// The system's reason as the end of a sentence: with its full stop.
std::string Sentence(std::string reason);

// What TryLock says when the lock file cannot serve (`what` is wrong with it), and how to mend that.
std::string LockFileProblem(std::string_view what);

// The Linux command that gives the file at `unixPath` its owner's write permission back, which clears the
// read-only mark: chmod u+w with the path in single quotes for a shell.
std::string ChmodCommand(std::string_view unixPath);
// TryLock's answer when something else than a regular file is at the lock file's place.
FileStatus NotTheLockFile(EntryKind kind);

// Whether Windows keeps `name` for a device in every folder (CON, NUL, COM1, "nul.txt", ...): such a
// name leads to the device wherever it is given.
bool IsReservedDeviceName(std::string_view name);

}  // namespace startgrid
