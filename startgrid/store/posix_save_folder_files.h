// The writer's file calls on a POSIX file system, for the native command line. Paths are taken as
// they are and joined with "/". Every call works relative to the open save folder, so no path grows
// long and no symbolic link placed in the save folder is ever followed.
#pragma once

#include "store/save_folder_files.h"

namespace startgrid {

class PosixSaveFolderFiles : public SaveFolderFiles {
 public:
  // Without `renameNoReplace` the files behave as on file systems that cannot rename without
  // replacing (NFS, some FUSE): every such rename answers Unsupported.
  explicit PosixSaveFolderFiles(bool renameNoReplace = true) : renameNoReplace_(renameNoReplace) {}

  char Separator() const override { return '/'; }
  std::unique_ptr<OpenFolder> Open(std::string_view saveFolder, FileStatus& status) override;
  void Pause(int milliseconds) override;
  uint64_t UniqueNumber() override;

 private:
  bool renameNoReplace_;
};

}  // namespace startgrid
