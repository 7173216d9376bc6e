#include "profile/posix_profile_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace startgrid {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// Closes the descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Removes an entry of the save folder when it goes out of scope, unless it was kept: the writer's
// temporary folder (with the file in it) or temporary file, after a failed step.
class TemporaryEntry {
 public:
  TemporaryEntry(int saveFd, std::string name, bool folder)
      : saveFd_(saveFd), name_(std::move(name)), folder_(folder) {}
  TemporaryEntry(const TemporaryEntry&) = delete;
  TemporaryEntry& operator=(const TemporaryEntry&) = delete;
  ~TemporaryEntry() {
    if (name_.empty()) return;
    if (folder_) {
      if (!inner_.empty()) {
        Descriptor folder(::openat(saveFd_, name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.valid()) ::unlinkat(folder.get(), inner_.c_str(), 0);
      }
      ::unlinkat(saveFd_, name_.c_str(), AT_REMOVEDIR);
    } else {
      ::unlinkat(saveFd_, name_.c_str(), 0);
    }
  }
  void HoldsFile(std::string inner) { inner_ = std::move(inner); }
  void Keep() { name_.clear(); }

 private:
  int saveFd_;
  std::string name_;
  bool folder_;
  std::string inner_;  // for a folder: the one file the writer put into it
};

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

bool ReadAll(int fd, std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t read = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (read < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (read == 0) break;
    done += static_cast<size_t>(read);
  }
  bytes.resize(done);
  return true;
}

// Writes, flushes and checks the length of a file the writer has just made.
std::optional<std::string> FillNewFile(int fd, std::span<const uint8_t> bytes) {
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) return Reason(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Reason(errno);
  if (info.st_size != static_cast<off_t>(bytes.size())) {
    return "Only " + std::to_string(info.st_size) + " of " + std::to_string(bytes.size()) + " bytes were written.";
  }
  return std::nullopt;
}

// Removes a regular file unless a running writer holds its lock.
void RemoveUnlockedFile(int folderFd, const char* name) {
  Descriptor file(::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;
  ::unlinkat(folderFd, name, 0);
}

std::vector<std::string> EntryNames(int folderFd) {
  std::vector<std::string> names;
  DIR* dir = ::fdopendir(::dup(folderFd));
  if (!dir) return names;
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// Clears what interrupted runs left in the save folder: the writer's temporary files, and its
// temporary folders with the files in them. Nothing else is touched: no other name, no link, no
// folder inside a temporary folder; an entry that a running writer holds stays.
void ClearLeftovers(int saveFd) {
  for (const std::string& name : EntryNames(saveFd)) {
    if (!IsWriterTemporaryName(name)) continue;
    struct stat info {};
    if (::fstatat(saveFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode)) {
      RemoveUnlockedFile(saveFd, name.c_str());
    } else if (S_ISDIR(info.st_mode)) {
      Descriptor folder(::openat(saveFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!folder.valid()) continue;
      for (const std::string& inner : EntryNames(folder.get())) RemoveUnlockedFile(folder.get(), inner.c_str());
      ::unlinkat(saveFd, name.c_str(), AT_REMOVEDIR);  // fails, and keeps it, when anything is left
    }
  }
}

// Makes a new entry with the first free temporary name: a folder, or a file opened for writing.
// Returns the name, and for a file its descriptor.
std::optional<std::string> MakeTemporary(int saveFd, bool folder, int& fd, int& error) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::string name = WriterTemporaryName(attempt);
    const int result = folder
                           ? ::mkdirat(saveFd, name.c_str(), 0777)
                           : ::openat(saveFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (result >= 0) {
      fd = folder ? -1 : result;
      return name;
    }
    if (errno != EEXIST) break;
  }
  error = errno;
  return std::nullopt;
}

// Gives the temporary folder the profile's name without replacing anything that is there.
int RenameWithoutReplacing(int saveFd, const std::string& from, const std::string& to, bool renameNoReplace) {
#ifdef RENAME_NOREPLACE
  if (renameNoReplace) {
    if (::renameat2(saveFd, from.c_str(), saveFd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // This file system cannot rename without replacing: fall back to claiming the name first.
  }
#else
  (void)renameNoReplace;
#endif
  if (::mkdirat(saveFd, to.c_str(), 0777) != 0) return errno;
  // The empty folder just made is the only thing the rename may replace.
  if (::renameat(saveFd, from.c_str(), saveFd, to.c_str()) == 0) return 0;
  const int error = errno;
  ::unlinkat(saveFd, to.c_str(), AT_REMOVEDIR);
  return error;
}

}  // namespace

StoreResult PosixProfileStore::CreateProfile(std::string_view saveFolder, std::string_view name,
                                             std::span<const uint8_t> bytes) {
  const std::string profile(name);
  Descriptor save(::open(std::string(saveFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!save.valid()) return StoreResult::Failure(Reason(errno));
  ClearLeftovers(save.get());

  struct stat info {};
  if (::fstatat(save.get(), profile.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    return StoreResult::Exists(Reason(EEXIST));
  }

  int unused = -1, error = 0;
  const std::optional<std::string> temporaryName = MakeTemporary(save.get(), /*folder=*/true, unused, error);
  if (!temporaryName) return StoreResult::Failure(Reason(error));
  TemporaryEntry temporary(save.get(), *temporaryName, /*folder=*/true);

  Descriptor folder(::openat(save.get(), temporaryName->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) return StoreResult::Failure(Reason(errno));
  Descriptor file(::openat(folder.get(), profile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!file.valid()) return StoreResult::Failure(Reason(errno));
  temporary.HoldsFile(profile);
  ::flock(file.get(), LOCK_EX | LOCK_NB);  // marks the file as in use for other runs' clean-up
  if (const std::optional<std::string> failed = FillNewFile(file.get(), bytes)) return StoreResult::Failure(*failed);
  if (::fsync(folder.get()) != 0) return StoreResult::Failure(Reason(errno));

  if (const int renameError = RenameWithoutReplacing(save.get(), *temporaryName, profile, renameNoReplace_)) {
    if (renameError == EEXIST || renameError == ENOTEMPTY) return StoreResult::Exists(Reason(EEXIST));
    return StoreResult::Failure(Reason(renameError));
  }
  temporary.Keep();
  // The profile is in place; flushing the save folder only makes its new name durable sooner.
  ::fsync(save.get());
  return StoreResult::Success();
}

StoreResult PosixProfileStore::PatchProfile(std::string_view saveFolder, std::string_view name,
                                            std::span<const PatchRecord> patches) {
  const std::string profile(name);
  Descriptor save(::open(std::string(saveFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!save.valid()) return StoreResult::Failure(Reason(errno));
  Descriptor folder(::openat(save.get(), profile.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) return StoreResult::Failure(Reason(errno));
  Descriptor original(::openat(folder.get(), profile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!original.valid()) return StoreResult::Failure(Reason(errno));
  struct stat info {};
  if (::fstat(original.get(), &info) != 0) return StoreResult::Failure(Reason(errno));
  if (!S_ISREG(info.st_mode)) return StoreResult::Failure("The profile is not a regular file.");
  constexpr off_t kLargestProfile = 64 * 1024 * 1024;
  if (info.st_size > kLargestProfile) return StoreResult::Failure("The profile file is far too large.");

  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  if (!ReadAll(original.get(), bytes)) return StoreResult::Failure(Reason(errno));
  if (const std::optional<std::string> refused = PatchBytes(bytes, patches)) return StoreResult::Failure(*refused);

  int fd = -1, error = 0;
  const std::optional<std::string> temporaryName = MakeTemporary(save.get(), /*folder=*/false, fd, error);
  if (!temporaryName) return StoreResult::Failure(Reason(error));
  Descriptor file(fd);
  TemporaryEntry temporary(save.get(), *temporaryName, /*folder=*/false);
  ::flock(file.get(), LOCK_EX | LOCK_NB);
  ::fchmod(file.get(), info.st_mode & 07777);
  if (const std::optional<std::string> failed = FillNewFile(file.get(), bytes)) return StoreResult::Failure(*failed);

  // The profile must still be the file that was read: one removed or replaced meanwhile is not
  // brought back by the rename.
  struct stat now {};
  if (::fstatat(folder.get(), profile.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != info.st_dev ||
      now.st_ino != info.st_ino) {
    return StoreResult::Failure("The profile file was removed or replaced meanwhile.");
  }
  if (::renameat(save.get(), temporaryName->c_str(), folder.get(), profile.c_str()) != 0) {
    return StoreResult::Failure(Reason(errno));
  }
  temporary.Keep();
  ::fsync(folder.get());
  ::fsync(save.get());
  return StoreResult::Success();
}

}  // namespace startgrid
