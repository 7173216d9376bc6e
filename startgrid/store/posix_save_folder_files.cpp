/*
 * Gives the store its POSIX file operations, each made relative to one open descriptor of the save
 * folder. Open opens that folder once and hands the descriptor to a PosixOpenFolder; every later
 * call reaches entries by name with the *at calls, opening subfolders through Folder with
 * O_NOFOLLOW so a link at a folder's name is not followed. Descriptor owns each file descriptor
 * and closes it on leaving scope, so early returns leak nothing. The lock file descriptor that
 * TryLock opens stays in the object until it is destroyed, and failures come back as FileStatus
 * with the system's error text, mapped to Exists, Busy or Unsupported where a caller must tell
 * those apart.
 */
#include "store/posix_save_folder_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

namespace startgrid {
namespace {

// The reason is the C library's description of the error number, as strerror gives it.
FileStatus Failed(int error) { return FileStatus::Failure(std::strerror(error)); }

// Closes the descriptor when it goes out of scope.
class Descriptor {
 public:
  // -1 stands for no descriptor; nothing is closed for it.
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept {
    // Swapping hands the old descriptor to other, which closes it when it is destroyed.
    std::swap(fd_, other.fd_);
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Hands the descriptor over to whoever closes it instead.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now: a failed close can mean lost data on some file systems.
  bool Close() {
    // fd_ is cleared before close, so the descriptor is never closed twice even when close fails;
    // having no descriptor counts as success.
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// O_NOFOLLOW with O_DIRECTORY makes a link at a folder's name fail to open instead of leading
// elsewhere.
constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Writes until every byte is out, resuming after partial writes and retrying on EINTR; on failure
// errno tells why.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write of zero bytes would loop forever, so it ends the loop with EIO set for the caller's
    // strerror.
    if (written == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

// Only regular files and folders get a kind of their own; links, FIFOs, devices and sockets are
// all Other.
EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::File;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  return EntryKind::Other;
}

// Takes an exclusive lock on the lock file's first byte. Open file description locks are released
// when the last descriptor closes, whatever the process does, and they exclude the record locks that
// Wine takes for LockFileEx: a startgrid under Wine and this one take turns in a shared save folder.
int LockFile(int fd) {
#ifdef F_OFD_SETLK
  // One byte at offset 0, exclusive and non-blocking: a held lock is refused at once, never waited
  // for.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  // EINVAL means F_OFD_SETLK is not known here, so flock is tried instead; a conflict may come as
  // EACCES, which becomes EAGAIN like the other busy answers.
  if (errno != EINVAL) return errno == EACCES ? EAGAIN : errno;
#endif
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
  // EWOULDBLOCK becomes EAGAIN so callers test a single value for a lock held elsewhere.
  return errno == EWOULDBLOCK ? EAGAIN : errno;
}

class PosixOpenFolder : public OpenFolder {
 public:
  PosixOpenFolder(Descriptor save, bool renameNoReplace) : save_(std::move(save)), renameNoReplace_(renameNoReplace) {}

  FileStatus TryLock() override {
    // The lock file is opened once and kept in lock_, so later tries reuse that descriptor and the
    // lock lasts as long as this object.
    if (!lock_.valid()) {
      // O_CREAT makes an empty file if none is there; O_NOFOLLOW makes a link at the name fail
      // rather than open or create its target.
      lock_ = Descriptor(::openat(save_.get(), kLockFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
      if (!lock_.valid()) return FileStatus::Failure(std::string(kLockFileName) + ": " + std::strerror(errno));
    }
    const int error = LockFile(lock_.get());
    if (error == 0) return FileStatus::Success();
    // EAGAIN is the only busy answer LockFile gives, so any other error is a failure.
    if (error == EAGAIN) return FileStatus::Of(FileStatus::Code::Busy, std::strerror(error));
    return Failed(error);
  }

  std::optional<std::vector<FolderEntry>> List(std::string_view folder, FileStatus& status) override {
    // Folder gives a descriptor of its own, so handing it to fdopendir never touches save_.
    Descriptor listed = Folder(folder);
    if (!listed.valid()) {
      status = Failed(errno);
      return std::nullopt;
    }
    DIR* dir = ::fdopendir(listed.get());
    if (!dir) {
      status = Failed(errno);
      return std::nullopt;
    }
    // From here closedir owns the descriptor; fd is kept only to stat entries by name while the
    // directory stays open.
    const int fd = listed.Release();  // closedir closes it
    std::vector<FolderEntry> entries;
    // readdir returns null both at the end and on error; errno, zeroed before every call, tells
    // the two apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") {
        EntryKind kind = EntryKind::Other;
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW judges a link as a link, so it lists as Other; an entry removed
        // meanwhile lists as Other too.
        if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) kind = KindOfMode(info.st_mode);
        entries.push_back({name, kind});
      }
      errno = 0;
    }
    // Saved before closedir, which may change errno.
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
      status = Failed(error);
      return std::nullopt;
    }
    status = FileStatus::Success();
    return entries;
  }

  std::optional<EntryKind> KindOf(std::string_view folder, std::string_view name) override {
    const Descriptor parent = Folder(folder);
    struct stat info {};
    // nullopt when the folder cannot be opened or the entry cannot be stat'ed, a missing entry
    // included.
    if (!parent.valid() || ::fstatat(parent.get(), std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      return std::nullopt;
    }
    return KindOfMode(info.st_mode);
  }

  FileStatus MakeFolder(std::string_view name) override {
    // Folders are made directly in the save folder; an existing name of any kind reports Exists.
    if (::mkdirat(save_.get(), std::string(name).c_str(), 0777) == 0) return FileStatus::Success();
    return errno == EEXIST ? FileStatus::Of(FileStatus::Code::Exists, std::strerror(EEXIST)) : Failed(errno);
  }

  FileStatus WriteNewFile(std::string_view folder, std::string_view name, std::span<const uint8_t> bytes) override {
    const Descriptor parent = Folder(folder);
    if (!parent.valid()) return Failed(errno);
    const std::string file(name);
    // O_EXCL with O_CREAT fails with EEXIST for anything at the name, a dangling link included, so
    // an existing entry is never written or followed.
    Descriptor out(::openat(parent.get(), file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.valid()) {
      return errno == EEXIST ? FileStatus::Of(FileStatus::Code::Exists, std::strerror(EEXIST)) : Failed(errno);
    }
    FileStatus status = FileStatus::Success();
    struct stat info {};
    // fsync comes before the size check so the bytes have reached the disk; fstat then shows how
    // many the file holds.
    if (!WriteAll(out.get(), bytes) || ::fsync(out.get()) != 0 || ::fstat(out.get(), &info) != 0) {
      status = Failed(errno);
    } else if (info.st_size != static_cast<off_t>(bytes.size())) {
      status = FileStatus::Failure("Only " + std::to_string(info.st_size) + " of " + std::to_string(bytes.size()) +
                                   " bytes were written.");
    } else if (!out.Close()) {
      status = Failed(errno);
    } else if (!folder.empty() && ::fsync(parent.get()) != 0) {
      status = Failed(errno);
    }
    // On any failure the name this call created is removed, so no partial file stays.
    if (!status.ok()) ::unlinkat(parent.get(), file.c_str(), 0);
    return status;
  }

  std::optional<std::vector<uint8_t>> ReadFile(std::string_view folder, std::string_view name, size_t limit,
                                               FileStatus& status) override {
    const Descriptor parent = Folder(folder);
    if (!parent.valid()) {
      status = Failed(errno);
      return std::nullopt;
    }
    // O_NONBLOCK: a FIFO placed here must not hold the writer; it is refused below.
    const Descriptor in(::openat(parent.get(), std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!in.valid() || ::fstat(in.get(), &info) != 0) {
      status = Failed(errno);
      return std::nullopt;
    }
    // Folders, FIFOs and devices are refused here, by the fstat of what was actually opened.
    if (!S_ISREG(info.st_mode)) {
      status = FileStatus::Failure("The profile is not a regular file.");
      return std::nullopt;
    }
    // Room for the size the file has now and one byte more, grown only if it grows meanwhile: at most
    // one byte past the limit is ever read.
    const size_t most = limit + 1;
    // Example with limit 100: a 7-byte file gets an 8-byte buffer, reads 7, then 0 at the end, and
    // returns 7 bytes; a 200-byte file gets 101 bytes, fills them, stops, and is refused as longer
    // than 100.
    std::vector<uint8_t> bytes(std::min(static_cast<size_t>(info.st_size), limit) + 1);
    size_t done = 0;
    for (;;) {
      if (done == bytes.size()) {
        // The buffer never grows past limit + 1 bytes, which is enough to tell that the file is
        // too long.
        if (bytes.size() == most) break;
        // Doubling, capped at limit + 1, covers a file that grew after the fstat.
        bytes.resize(std::min(bytes.size() * 2, most));
      }
      const ssize_t got = ::read(in.get(), bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        status = Failed(errno);
        return std::nullopt;
      }
      // End of file.
      if (got == 0) break;
      done += static_cast<size_t>(got);
    }
    // More than limit bytes read means the file is too long, whatever its size was at the fstat.
    if (done > limit) {
      status = FileStatus::Failure("The file is longer than " + std::to_string(limit) + " bytes.");
      return std::nullopt;
    }
    bytes.resize(done);
    status = FileStatus::Success();
    return bytes;
  }

  FileStatus RemoveFile(std::string_view folder, std::string_view name) override {
    const Descriptor parent = Folder(folder);
    if (!parent.valid()) return Failed(errno);
    // With flags 0 a folder is not removed, and a link at the name is removed itself, not its
    // target.
    if (::unlinkat(parent.get(), std::string(name).c_str(), 0) != 0) return Failed(errno);
    return FileStatus::Success();
  }

  FileStatus RemoveEmptyFolder(std::string_view name) override {
    // AT_REMOVEDIR removes only an empty folder; one with entries fails with the system's error.
    if (::unlinkat(save_.get(), std::string(name).c_str(), AT_REMOVEDIR) != 0) return Failed(errno);
    return FileStatus::Success();
  }

  FileStatus RenameNoReplace(std::string_view from, std::string_view to) override {
#ifdef RENAME_NOREPLACE
    // Both names are taken in the save folder itself; an existing target makes the call fail
    // instead of being replaced.
    if (renameNoReplace_) {
      if (::renameat2(save_.get(), std::string(from).c_str(), save_.get(), std::string(to).c_str(),
                      RENAME_NOREPLACE) == 0) {
        return FileStatus::Success();
      }
      if (errno == EEXIST) return FileStatus::Of(FileStatus::Code::Exists, std::strerror(EEXIST));
      // EINVAL and ENOSYS mean the file system or kernel lacks this rename; they fall through to
      // Unsupported.
      if (errno != EINVAL && errno != ENOSYS) return Failed(errno);
    }
#endif
    // Also reached when renameNoReplace_ is off or RENAME_NOREPLACE is unknown at build time, so
    // the caller must take another way.
    return FileStatus::Of(FileStatus::Code::Unsupported, std::strerror(EINVAL));
  }

  FileStatus Rename(std::string_view from, std::string_view to) override {
    if (::renameat(save_.get(), std::string(from).c_str(), save_.get(), std::string(to).c_str()) == 0) {
      return FileStatus::Success();
    }
    // Each of these errors means something at the target that this rename will not replace, so all
    // report Exists.
    if (errno == EEXIST || errno == ENOTEMPTY || errno == ENOTDIR || errno == EISDIR) {
      return FileStatus::Of(FileStatus::Code::Exists, std::strerror(EEXIST));
    }
    return Failed(errno);
  }

  FileStatus ReplaceFile(std::string_view from, std::string_view folder, std::string_view name) override {
    const Descriptor parent = Folder(folder);
    if (!parent.valid()) return Failed(errno);
    const std::string source(from), target(name);
    struct stat info {};
    if (::fstatat(parent.get(), target.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Failed(errno);
    // The replacement first takes the target's permission bits, so the patched file keeps the mode
    // it had.
    if (::fchmodat(save_.get(), source.c_str(), info.st_mode & 07777, 0) != 0) return Failed(errno);
    // From the save folder into parent; renameat replaces the target in a single step.
    if (::renameat(save_.get(), source.c_str(), parent.get(), target.c_str()) != 0) return Failed(errno);
    ::fsync(parent.get());
    return FileStatus::Success();
  }

  // Syncs the save folder so names created, removed or renamed directly in it last on disk.
  void Flush() override { ::fsync(save_.get()); }

 private:
  // The save folder itself (a descriptor of its own) or one of its folder entries, never through a link.
  Descriptor Folder(std::string_view folder) const {
    // A duplicate rather than save_ itself, so the caller's Descriptor can close it while save_
    // stays open.
    if (folder.empty()) return Descriptor(::fcntl(save_.get(), F_DUPFD_CLOEXEC, 0));
    return Descriptor(::openat(save_.get(), std::string(folder).c_str(), kOpenFolder));
  }

  Descriptor save_;
  bool renameNoReplace_;
  // Invalid until TryLock opens the lock file; then kept until this object ends, and closing it
  // frees the lock.
  Descriptor lock_;
};

}  // namespace

std::unique_ptr<OpenFolder> PosixSaveFolderFiles::Open(std::string_view saveFolder, FileStatus& status) {
  // O_DIRECTORY fails for anything that is not a folder; every later call on the opened folder
  // works relative to this descriptor.
  Descriptor save(::open(std::string(saveFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!save.valid()) {
    status = Failed(errno);
    return nullptr;
  }
  status = FileStatus::Success();
  return std::make_unique<PosixOpenFolder>(std::move(save), renameNoReplace_);
}

void PosixSaveFolderFiles::Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint64_t PosixSaveFolderFiles::UniqueNumber() {
  std::random_device random;
  // Two draws, the first shifted up 32 bits, then the process id shifted 40 bits and the clock
  // count XORed in, so the number also varies with the process and the moment.
  const uint64_t drawn = (static_cast<uint64_t>(random()) << 32) ^ random();
  return drawn ^ (static_cast<uint64_t>(::getpid()) << 40) ^
         static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace startgrid
