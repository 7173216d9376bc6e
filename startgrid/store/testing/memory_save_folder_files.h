// In-memory save folders for tests, spelling paths the Windows way, with switches that make chosen
// calls fail and hooks that let another run act between two steps of the writer.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "store/profile_store.h"
#include "store/save_folder_files.h"

namespace startgrid {

class MemorySaveFolderFiles : public SaveFolderFiles {
 public:
  std::map<std::string, std::vector<uint8_t>> files;  // exact paths
  std::set<std::string> folders;
  std::set<std::string> others;  // links, junctions: listed as EntryKind::Other
  std::set<std::string> locked;  // save folders whose lock a run holds (kept apart from `files`)

  // Failure switches: writing a new file fails, or a file replacing a profile fails, with
  // `failureReason`; renames answer Unsupported as on file systems that cannot rename without
  // replacing.
  bool failWrite = false;
  bool failPatch = false;
  bool noRenameNoReplace = false;
  std::string failureReason = "There is not enough space on the disk.";

  // Another run at work, each called once: right after the writer has written a new file, right
  // before it renames an entry into place; and at each pause while it waits for the lock.
  std::function<void()> afterWrite;
  std::function<void()> beforePublish;
  std::function<void()> onPause;

  std::vector<uint64_t> numbers;  // drawn first by UniqueNumber, then 1, 2, 3 ...
  int opens = 0;
  int pausedMilliseconds = 0;

  char Separator() const override { return '\\'; }
  std::unique_ptr<OpenFolder> Open(std::string_view saveFolder, FileStatus& status) override;
  void Pause(int milliseconds) override;
  uint64_t UniqueNumber() override;

 private:
  size_t drawn_ = 0;
};

// Compares names in ASCII upper case: enough for the tests of the writer's rules.
class AsciiCodePage : public CodePage {
 public:
  std::optional<std::string> Encode(std::string_view utf8) const override { return std::string(utf8); }
  std::string Decode(std::string_view bytes) const override { return std::string(bytes); }
  bool SameName(std::string_view a, std::string_view b) const override;
};

// In-memory save folders with a ProfileStore over them: pass it wherever a ProfileStore is taken;
// `files`, `folders` and the switches are the in-memory file system's.
class MemoryProfileStore : public MemorySaveFolderFiles {
 public:
  MemoryProfileStore() : store_(*this, codePage_) {}
  MemoryProfileStore(const MemoryProfileStore& other) : MemorySaveFolderFiles(other), store_(*this, codePage_) {}
  MemoryProfileStore& operator=(const MemoryProfileStore&) = delete;
  operator ProfileStore&() { return store_; }
  ProfileStore& store() { return store_; }

 private:
  AsciiCodePage codePage_;
  ProfileStore store_;
};

}  // namespace startgrid
