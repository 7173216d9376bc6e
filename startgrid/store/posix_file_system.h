// The file calls on a POSIX file system, for the native command line. Paths are taken as they are and
// joined with "/". Every call works relative to the open folder, so no path grows long and no link
// placed in the folder is ever followed.
#pragma once

#include <fcntl.h>

#include <functional>
#include <utility>

#include "store/file_system.h"

namespace startgrid {

// The call that opens a file to read it, once it was seen to be a regular file: openat(folder, name,
// flags). A test replaces it to put something else at the name between the look and the open.
struct PosixFileCalls {
  std::function<int(int folder, const char* name, int flags)> openToRead = [](int folder, const char* name, int flags) {
    return ::openat(folder, name, flags);
  };
};

class PosixFileSystem : public FileSystem {
 public:
  // Without `renameNoReplace` the files behave as on file systems that cannot rename without
  // replacing (NFS, some FUSE): every such rename answers Unsupported. Without
  // `openFileDescriptionLocks` they lock as on systems that lack those locks (Linux before 3.15).
  explicit PosixFileSystem(bool renameNoReplace = true, bool openFileDescriptionLocks = true, PosixFileCalls calls = {})
      : renameNoReplace_(renameNoReplace),
        openFileDescriptionLocks_(openFileDescriptionLocks),
        calls_(std::move(calls)) {}

  char Separator() const override { return '/'; }
  std::unique_ptr<OpenFolder> Open(std::string_view folder, FileStatus& status) override;
  Presence Look(std::string_view path, std::string& reason) override;
  std::string HowToClearReadOnly(std::string_view path) const override;  // chmod u+w
  void Pause(int milliseconds) override;
  uint64_t UniqueNumber() override;

 private:
  bool renameNoReplace_;
  bool openFileDescriptionLocks_;
  PosixFileCalls calls_;
};

}  // namespace startgrid
