// In-memory folders for tests, spelling paths the Windows way and keeping Windows' rules, which Wine
// does not enforce: an open file or folder is shared only as its opener allows; no folder is renamed
// while something inside it is open; a removal waits for the last handle to close. Switches make
// chosen calls fail, and hooks let another run act between two steps of the writer.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "store/profile_store.h"
#include "store/file_system.h"

namespace startgrid {

class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::vector<uint8_t>> files;  // exact paths
  std::set<std::string> folders;
  std::set<std::string> links;       // links and junctions: listed as EntryKind::Link
  std::set<std::string> pipes;       // FIFOs
  std::set<std::string> readOnly;    // files marked read-only
  std::set<std::string> heldElsewhere;  // files another run's writer holds
  std::set<std::string> locked;      // folders whose lock a run holds (kept apart from `files`)
  std::set<std::string> unreadable;  // places whose presence cannot be told
  std::set<std::string> unlistable;  // folders whose listing fails
  std::map<std::string, FileStatus> unreadableFiles;  // files whose reading fails, and how
  // Which file or folder each path holds (FileIdentity::file); one a test puts in place without one is 0.
  std::map<std::string, uint64_t> identities;

  // What another program may do with what it opened (access), and what it lets others do meanwhile
  // (share): Windows' FILE_SHARE_READ, FILE_SHARE_WRITE and FILE_SHARE_DELETE.
  enum Rights : unsigned { kRead = 1, kWrite = 2, kDelete = 4, kAll = 7 };
  // Another program opens the file or folder at `path`, as Explorer opens a folder it shows (kRead,
  // kAll) or an editor a file; the handle follows the entry when it is renamed and closes when the
  // returned object goes. nullptr when Windows would refuse the open (a sharing violation).
  std::shared_ptr<void> OpenElsewhere(const std::string& path, unsigned access, unsigned share);
  // Entries removed while another program had them open: still there until its last handle closes.
  std::set<std::string> removalPending;

  // Failure switches: writing a new file fails, or a file replacing a profile fails, with
  // `failureReason`.
  bool failWrite = false;
  bool failPatch = false;
  int failRename = 0;  // the n-th Rename (1 the first) fails with `failureReason`; 0: none
  std::string failureReason = "There is not enough space on the disk.";

  // Another run at work, each called once: right before and right after the writer writes a new
  // file, right before it renames an entry; and at each pause while it waits for the lock.
  std::function<void()> beforeWrite;
  std::function<void()> afterWrite;
  std::function<void()> beforePublish;
  std::function<void()> onPause;
  // Called right after each rename that succeeded, once; and before every call that changes anything,
  // with what it is about to do (kept: a test takes a picture of the folders there, as a run killed
  // at that step leaves them).
  std::function<void()> afterRename;
  std::function<void(const std::string& change)> beforeEachChange;
  std::function<void()> afterRead;  // right after a file was read, once
  // Every change made, in order: "make P", "write P", "remove P", "rename P -> Q", "replace P".
  std::vector<std::string> journal;

  std::vector<uint64_t> numbers;  // drawn first by UniqueNumber, then 1, 2, 3 ...
  int opens = 0;
  int renames = 0;  // Rename calls so far
  int pausedMilliseconds = 0;

  MemoryFileSystem() = default;
  MemoryFileSystem(const MemoryFileSystem& other);  // the entries and switches; no handle is copied
  MemoryFileSystem& operator=(const MemoryFileSystem& other);

  char Separator() const override { return '\\'; }
  std::unique_ptr<OpenFolder> Open(std::string_view folder, FileStatus& status) override;
  Presence Look(std::string_view path, std::string& reason) override;
  void Pause(int milliseconds) override;
  uint64_t UniqueNumber() override;
  std::string HowToClearReadOnly(std::string_view) const override { return "in its Properties, untick Read-only"; }

  // What is at an exact path; nullopt when nothing is.
  std::optional<EntryKind> KindAt(const std::string& path) const;

  std::set<uint64_t> held;  // files this process's writers hold (by identity)
  std::set<std::string> keptFromRenames;  // folders a writer is renaming at this moment

 private:
  struct Handle {
    std::string path;
    unsigned access;
    unsigned share;
  };
  // Whether Windows refuses an open of `path` for `access`, sharing `share`, beside the handles there:
  // InUse (a sharing violation) or Denied (its removal is pending); Done when it would open.
  FileStatus OpenCheck(const std::string& path, unsigned access, unsigned share) const;
  // Whether another program has the entry at `path` open, or something inside the folder `folder`.
  bool OpenAt(const std::string& path) const;
  bool OpenBelow(const std::string& folder) const;
  void Close(int id);
  // Removes the entry at `path` now, or once the handles on it close.
  void RemoveEntry(const std::string& path);

  std::map<int, Handle> handles_;
  int nextHandle_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  size_t drawn_ = 0;
  uint64_t nextIdentity_ = 1000;
  friend class MemoryOpenFolder;
};

// Compares names in ASCII upper case: enough for the tests of the writer's rules.
class AsciiCodePage : public CodePage {
 public:
  std::optional<std::string> Encode(std::string_view utf8) const override { return std::string(utf8); }
  std::string Decode(std::string_view bytes) const override { return std::string(bytes); }
  bool SameName(std::string_view a, std::string_view b) const override;
};

// The first entry whose name equals `name` in ASCII upper case: the store's collision test for tests.
std::optional<FolderEntry> AsciiNameClash(std::span<const FolderEntry> entries, std::string_view name);

// In-memory folders with a ProfileStore over them: pass it wherever a ProfileStore is taken;
// `files`, `folders` and the switches are the in-memory file system's.
class MemoryProfileStore : public MemoryFileSystem {
 public:
  MemoryProfileStore() : store_(*this, AsciiNameClash) {}
  MemoryProfileStore(const MemoryProfileStore& other) : MemoryFileSystem(other), store_(*this, AsciiNameClash) {}
  MemoryProfileStore& operator=(const MemoryProfileStore&) = delete;
  operator ProfileStore&() { return store_; }
  ProfileStore& store() { return store_; }

 private:
  ProfileStore store_;
};

}  // namespace startgrid
