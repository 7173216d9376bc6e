/*
 * Builds the lock file's problem messages and a chmod command that quotes a path for a POSIX
 * shell.
 */
#include "store/save_folder_files.h"

namespace startgrid {

std::string LockFileProblem(std::string_view what) {
  return std::string(kLockFileName) + " " + std::string(what) +
         ". It is the empty file by which runs of startgrid take turns in the save folder; removing it is safe "
         "while no startgrid runs.";
}

FileStatus NotTheLockFile(EntryKind kind) {
  FileStatus status = FileStatus::NotAFileBut(kind);
  status.reason = LockFileProblem(std::string("is ") + KindName(kind) + ", not the file startgrid makes there");
  return status;
}

std::string ChmodCommand(std::string_view unixPath) {
  std::string quoted = "'";
  // Wraps the path in single quotes and turns each inner quote into '\'', so it's becomes
  // 'it'\''s', one shell word.
  for (char c : unixPath) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return "chmod u+w " + quoted + "'";
}

}  // namespace startgrid
