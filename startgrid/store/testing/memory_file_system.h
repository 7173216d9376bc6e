// In-memory folders for tests, spelling paths the Windows way, with switches that make chosen calls
// fail and hooks that let another run act between two steps of the writer.
#pragma once

#include <functional>
#include <map>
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
  std::set<std::string> inUse;       // files another run's writer holds
  std::set<std::string> locked;      // save folders whose lock a run holds (kept apart from `files`)
  std::set<std::string> unreadable;  // places whose presence cannot be told
  std::set<std::string> unlistable;  // folders whose listing fails
  std::map<std::string, FileStatus> unreadableFiles;  // files whose reading fails, and how
  // Which file each path holds (FileIdentity::file); a file a test puts in place without one is file 0.
  std::map<std::string, uint64_t> identities;

  // Failure switches: writing a new file fails, or a file replacing a profile fails, with
  // `failureReason`; renames answer Unsupported as on file systems that cannot rename without
  // replacing.
  bool failWrite = false;
  bool failPatch = false;
  bool noRenameNoReplace = false;
  int failRename = 0;  // the n-th RenameNoReplace (1 the first) fails with `failureReason`; 0: none
  std::string failureReason = "There is not enough space on the disk.";

  // Another run at work, each called once: right before and right after the writer writes a new
  // file, right before it renames an entry into place; and at each pause while it waits for the lock.
  std::function<void()> beforeWrite;
  std::function<void()> afterWrite;
  std::function<void()> beforePublish;
  std::function<void()> onPause;
  // Called right after each rename that succeeded, once; and before every call that changes anything
  // (kept: a test takes a picture of the folders there, as a run killed at that step leaves them).
  std::function<void()> afterRename;
  std::function<void()> beforeEachChange;

  std::vector<uint64_t> numbers;  // drawn first by UniqueNumber, then 1, 2, 3 ...
  int opens = 0;
  int renames = 0;  // RenameNoReplace calls so far
  int pausedMilliseconds = 0;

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
