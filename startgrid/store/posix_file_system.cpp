#include "store/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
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

FileStatus Failed(int error) {
  if (error == ENOENT || error == ENOTDIR) return FileStatus::Of(FileStatus::Code::Missing, std::strerror(error));
  if (error == EACCES || error == EPERM) return FileStatus::Of(FileStatus::Code::Denied, std::strerror(error));
  return FileStatus::Failure(std::strerror(error));
}

// Closes the descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept {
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
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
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

EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::File;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  if (S_ISLNK(mode)) return EntryKind::Link;
  if (S_ISFIFO(mode)) return EntryKind::Pipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return EntryKind::Device;
  return EntryKind::Other;
}

// Which file `path` in `folder` (or the open file `folder` itself, with AT_EMPTY_PATH) is: `info`,
// from a stat of the same file, and its birth time where the file system keeps one.
FileIdentity IdentityOf(const struct stat& info, int folder, const char* path, int flags) {
  FileIdentity identity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), 0};
#ifdef STATX_BTIME
  struct statx born {};
  if (::statx(folder, path, flags, STATX_BTIME, &born) == 0 && (born.stx_mask & STATX_BTIME)) {
    identity.born = static_cast<uint64_t>(born.stx_btime.tv_sec) * 1000000000u + born.stx_btime.tv_nsec;
  }
#endif
  return identity;
}
FileIdentity IdentityOf(int fd, const struct stat& info) { return IdentityOf(info, fd, "", AT_EMPTY_PATH); }

// Why `name` in `parent` could not be opened (as a file, or as the folder holding one): what is there
// instead, when it is neither.
FileStatus OpenFailure(int parent, const std::string& name, int error) {
  struct stat info {};
  if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode) &&
      !S_ISDIR(info.st_mode)) {
    return FileStatus::NotAFileBut(KindOfMode(info.st_mode));
  }
  return Failed(error);
}

// The lock on a file's first byte that the save folder's lock and a writer's own new files take. Open
// file description locks are released when the last descriptor closes, whatever the process does.
// Where they are missing, the process's record locks take their place: Wine takes the same record
// locks for LockFileEx (flock would not exclude them). Those go when the process closes any descriptor
// of the file, so a file locked this way is never opened a second time meanwhile.
struct flock FirstByte(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  return lock;
}

int LockFirstByte(int fd, bool openFileDescriptionLocks) {
  struct flock lock = FirstByte(F_WRLCK);
#ifdef F_OFD_SETLK
  if (openFileDescriptionLocks) {
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
    if (errno != EINVAL) return errno == EACCES ? EAGAIN : errno;
  }
#endif
  if (::fcntl(fd, F_SETLK, &lock) == 0) return 0;
  return errno == EACCES ? EAGAIN : errno;
}

// Whether another holder has a lock on the file's first byte.
bool FirstByteLocked(int fd, bool openFileDescriptionLocks) {
  struct flock lock = FirstByte(F_WRLCK);
#ifdef F_OFD_GETLK
  if (openFileDescriptionLocks) {
    if (::fcntl(fd, F_OFD_GETLK, &lock) == 0) return lock.l_type != F_UNLCK;
    if (errno != EINVAL) return true;
    lock = FirstByte(F_WRLCK);
  }
#endif
  return ::fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

// A new file this run made, open and locked until it goes.
class PosixHeldFile : public HeldFile {
 public:
  PosixHeldFile(Descriptor fd, FileIdentity identity) : fd_(std::move(fd)), identity_(identity) {}
  FileIdentity Identity() const override { return identity_; }

 private:
  Descriptor fd_;
  FileIdentity identity_;
};

class PosixOpenFolder : public OpenFolder {
 public:
  PosixOpenFolder(Descriptor folder, bool renameNoReplace, bool openFileDescriptionLocks, PosixFileCalls calls)
      : folder_(std::move(folder)),
        renameNoReplace_(renameNoReplace),
        openFileDescriptionLocks_(openFileDescriptionLocks),
        calls_(std::move(calls)) {}

  FileStatus TryLock() override {
    // A lock file that was removed or replaced while this run opened it, waited for it or locked it is
    // not the lock: the file at the name is, so it is opened again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!lock_.valid()) {
        if (FileStatus opened = OpenLockFile(); !opened.ok()) return opened;
      }
      const int error = LockFirstByte(lock_.get(), openFileDescriptionLocks_);
      if (error == EAGAIN) return FileStatus::Of(FileStatus::Code::Busy, std::strerror(error));
      if (error != 0) return Failed(error);
      struct stat locked {
      }, named{};
      if (::fstat(lock_.get(), &locked) == 0 &&
          ::fstatat(folder_.get(), kLockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
          IdentityOf(lock_.get(), locked) == IdentityOf(named, folder_.get(), kLockFileName, AT_SYMLINK_NOFOLLOW)) {
        return FileStatus::Success();
      }
      lock_.Close();
    }
    return FileStatus::Of(FileStatus::Code::Busy, LockFileProblem("keeps being replaced"));
  }

  FileIdentity Identity() const override {
    struct stat info {};
    if (::fstat(folder_.get(), &info) != 0) return {};
    return IdentityOf(folder_.get(), info);
  }

  std::optional<std::vector<FolderEntry>> List(std::string_view folder, FileStatus& status) override {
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
    const int fd = listed.Release();  // closedir closes it
    // The open folder's own descriptor is duplicated, and a duplicate shares its place in the listing:
    // every listing starts at the first entry.
    ::rewinddir(dir);
    std::vector<FolderEntry> entries;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") {
        EntryKind kind = EntryKind::Other;
        struct stat info {};
        if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) kind = KindOfMode(info.st_mode);
        entries.push_back({name, kind});
      }
      errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
      status = Failed(error);
      return std::nullopt;
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    status = FileStatus::Success();
    return entries;
  }

  std::optional<EntryKind> KindOf(std::string_view folder, std::string_view name) override {
    const Descriptor parent = Folder(folder);
    struct stat info {};
    if (!parent.valid() || ::fstatat(parent.get(), std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      return std::nullopt;
    }
    return KindOfMode(info.st_mode);
  }

  FileStatus MakeFolder(std::string_view name) override {
    if (::mkdirat(folder_.get(), std::string(name).c_str(), 0777) == 0) return FileStatus::Success();
    return errno == EEXIST ? FileStatus::Of(FileStatus::Code::Exists, std::strerror(EEXIST)) : Failed(errno);
  }

  FileStatus WriteNewFile(std::string_view folder, std::string_view name, std::span<const uint8_t> bytes,
                          std::unique_ptr<HeldFile>* held) override {
    const Descriptor parent = Folder(folder);
    if (!parent.valid()) return Failed(errno);
    const std::string file(name);
    Descriptor out(::openat(parent.get(), file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.valid()) {
      return errno == EEXIST ? FileStatus::Of(FileStatus::Code::Exists, std::strerror(EEXIST)) : Failed(errno);
    }
    FileStatus status = FileStatus::Success();
    struct stat info {};
    if (held && LockFirstByte(out.get(), openFileDescriptionLocks_) != 0) {
      status = Failed(errno);
    } else if (!WriteAll(out.get(), bytes) || ::fsync(out.get()) != 0 || ::fstat(out.get(), &info) != 0) {
      status = Failed(errno);
    } else if (info.st_size != static_cast<off_t>(bytes.size())) {
      status = FileStatus::Failure("Only " + std::to_string(info.st_size) + " of " + std::to_string(bytes.size()) +
                                   " bytes were written.");
    } else if (!held && !out.Close()) {
      status = Failed(errno);
    } else if (!folder.empty() && ::fsync(parent.get()) != 0) {
      status = Failed(errno);
    }
    if (!status.ok()) {
      ::unlinkat(parent.get(), file.c_str(), 0);
      return status;
    }
    if (held) {
      const FileIdentity identity = IdentityOf(out.get(), info);
      *held = std::make_unique<PosixHeldFile>(std::move(out), identity);
    }
    return status;
  }

  std::optional<std::vector<uint8_t>> ReadFile(std::string_view folder, std::string_view name, size_t limit,
                                               FileStatus& status, FileIdentity* identity) override {
    const Descriptor parent = Folder(folder);
    if (!parent.valid()) {
      status = OpenFailure(folder_.get(), std::string(folder), errno);
      return std::nullopt;
    }
    // Looked at before it is opened, and opened only when it is a regular file: opening a device can set
    // it to work (a watchdog arms, a tape rewinds), and a FIFO would wait for a writer.
    const std::string file(name);
    struct stat seen {};
    if (::fstatat(parent.get(), file.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
      status = Failed(errno);
      return std::nullopt;
    }
    if (!S_ISREG(seen.st_mode)) {
      status = FileStatus::NotAFileBut(KindOfMode(seen.st_mode));
      return std::nullopt;
    }
    const FileIdentity looked = IdentityOf(seen, parent.get(), file.c_str(), AT_SYMLINK_NOFOLLOW);
    // Something else may take the name between the look and the open: O_NOFOLLOW and O_NONBLOCK keep a
    // link from being followed and a FIFO from holding the reader, and what was opened is held to what
    // was looked at.
    const Descriptor in(calls_.openToRead(parent.get(), file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!in.valid()) {
      status = OpenFailure(parent.get(), file, errno);
      return std::nullopt;
    }
    struct stat info {};
    if (::fstat(in.get(), &info) != 0) {
      status = Failed(errno);
      return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
      status = FileStatus::NotAFileBut(KindOfMode(info.st_mode));
      return std::nullopt;
    }
    const FileIdentity opened = IdentityOf(in.get(), info);
    if (opened != looked) {
      status = FileStatus::Of(FileStatus::Code::Replaced, "Another file took its place while it was opened.");
      return std::nullopt;
    }
    if (identity) *identity = opened;
    // Room for the size the file has now and one byte more, grown only if it grows meanwhile: at most
    // one byte past the limit is ever read.
    const size_t most = limit + 1;
    std::vector<uint8_t> bytes(std::min(static_cast<size_t>(info.st_size), limit) + 1);
    size_t done = 0;
    for (;;) {
      if (done == bytes.size()) {
        if (bytes.size() == most) break;
        bytes.resize(std::min(bytes.size() * 2, most));
      }
      const ssize_t got = ::read(in.get(), bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        status = Failed(errno);
        return std::nullopt;
      }
      if (got == 0) break;
      done += static_cast<size_t>(got);
    }
    if (done > limit) {
      // It may have grown since it was opened: the size it has now.
      ::fstat(in.get(), &info);
      status =
          FileStatus::LongerThan(limit, std::max(static_cast<uint64_t>(info.st_size), static_cast<uint64_t>(done)));
      return std::nullopt;
    }
    bytes.resize(done);
    status = FileStatus::Success();
    return bytes;
  }

  bool HeldByWriter(std::string_view folder, std::string_view name) override {
    const Descriptor parent = Folder(folder);
    if (!parent.valid()) return errno != ENOENT;
    const Descriptor file(
        ::openat(parent.get(), std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // What cannot be looked at is left alone.
    if (!file.valid()) return errno != ENOENT;
    return FirstByteLocked(file.get(), openFileDescriptionLocks_);
  }

  FileStatus RemoveFile(std::string_view folder, std::string_view name) override {
    const Descriptor parent = Folder(folder);
    if (!parent.valid()) return Failed(errno);
    if (::unlinkat(parent.get(), std::string(name).c_str(), 0) != 0) return Failed(errno);
    return FileStatus::Success();
  }

  FileStatus RemoveEmptyFolder(std::string_view name) override {
    if (::unlinkat(folder_.get(), std::string(name).c_str(), AT_REMOVEDIR) != 0) return Failed(errno);
    return FileStatus::Success();
  }

  FileStatus Rename(std::string_view from, std::string_view to) override {
    const std::string source(from), target(to);
    const FileStatus renamed = RenameNoReplace(source, target);
    // The new name is made durable: a crash after this keeps it. (What fsync says of a folder adds
    // nothing a caller could act on: the rename is done.)
    if (renamed.ok()) ::fsync(folder_.get());
    return renamed;
  }

  FileStatus ReplaceFile(std::string_view from, std::string_view folder, std::string_view name,
                         const FileIdentity& expected) override {
    const Descriptor parent = Folder(folder);
    if (!parent.valid()) return OpenFailure(folder_.get(), std::string(folder), errno);
    const std::string source(from), target(name);
    struct stat info {};
    if (::fstatat(parent.get(), target.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Failed(errno);
    if (!S_ISREG(info.st_mode)) return FileStatus::NotAFileBut(KindOfMode(info.st_mode));
    if (IdentityOf(info, parent.get(), target.c_str(), AT_SYMLINK_NOFOLLOW) != expected) {
      return FileStatus::Of(FileStatus::Code::Replaced, "Another file is there.");
    }
    // No write permission for anyone: the read-only mark, the one Wine shows as FILE_ATTRIBUTE_READONLY.
    if ((info.st_mode & 0222) == 0) return FileStatus::Of(FileStatus::Code::ReadOnly, "The file is read-only.");
    if (::fchmodat(folder_.get(), source.c_str(), info.st_mode & 07777, 0) != 0) return Failed(errno);
    if (::renameat(folder_.get(), source.c_str(), parent.get(), target.c_str()) != 0) return Failed(errno);
    ::fsync(parent.get());
    return FileStatus::Success();
  }


 private:
  // The open folder itself (a descriptor of its own) or one of its folder entries, never through a link.
  Descriptor Folder(std::string_view folder) const {
    if (folder.empty()) return Descriptor(::fcntl(folder_.get(), F_DUPFD_CLOEXEC, 0));
    return Descriptor(::openat(folder_.get(), std::string(folder).c_str(), kOpenFolder));
  }

  FileStatus RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (renameNoReplace_) {
      if (::renameat2(folder_.get(), from.c_str(), folder_.get(), to.c_str(), RENAME_NOREPLACE) == 0) {
        return FileStatus::Success();
      }
      if (errno == EEXIST) return FileStatus::Of(FileStatus::Code::Exists, std::strerror(EEXIST));
      if (errno != EINVAL && errno != ENOSYS) return Failed(errno);
    }
#endif
    // This file system cannot refuse to replace: the name was free a moment before, and no startgrid
    // takes it meanwhile (the caller holds the lock). A plain rename replaces an empty folder or a
    // file, which that look would have seen.
    struct stat there {};
    if (::fstatat(folder_.get(), to.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
      return FileStatus::Of(FileStatus::Code::Exists, std::strerror(EEXIST));
    }
    if (::renameat(folder_.get(), from.c_str(), folder_.get(), to.c_str()) == 0) return FileStatus::Success();
    if (errno == EEXIST || errno == ENOTEMPTY) return FileStatus::Of(FileStatus::Code::Exists, std::strerror(EEXIST));
    return Failed(errno);
  }

  // Opens the lock file, made when missing; never through a link, never anything but a regular file.
  FileStatus OpenLockFile() {
    Descriptor lock(
        ::openat(folder_.get(), kLockFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!lock.valid()) {
      const int error = errno;
      struct stat info {};
      if (::fstatat(folder_.get(), kLockFileName, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return FileStatus::Failure(std::string(kLockFileName) + ": " + std::strerror(error));  // cannot be made
      }
      if (!S_ISREG(info.st_mode)) return NotTheLockFile(KindOfMode(info.st_mode));
      if (error == EACCES && info.st_uid != ::geteuid()) {
        return FileStatus::Failure(LockFileProblem(std::string("belongs to another user and cannot be opened (") +
                                                   std::strerror(error) +
                                                   "); a run with other rights, such as one "
                                                   "started with sudo, made it"));
      }
      return FileStatus::Failure(LockFileProblem(std::string("cannot be opened: ") + std::strerror(error)));
    }
    struct stat info {};
    if (::fstat(lock.get(), &info) != 0) return Failed(errno);
    if (!S_ISREG(info.st_mode)) return NotTheLockFile(KindOfMode(info.st_mode));
    lock_ = std::move(lock);
    return FileStatus::Success();
  }

  Descriptor folder_;
  bool renameNoReplace_;
  bool openFileDescriptionLocks_;
  PosixFileCalls calls_;
  Descriptor lock_;
};

}  // namespace

std::unique_ptr<OpenFolder> PosixFileSystem::Open(std::string_view folder, FileStatus& status) {
  Descriptor opened(::open(std::string(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened.valid()) {
    const int error = errno;
    struct stat info {};
    // ENOTDIR: the path, or a folder on its way, is something else than a folder; which one, stat tells.
    if (error == ENOTDIR && ::stat(std::string(folder).c_str(), &info) == 0) {
      status = FileStatus::NotAFolderBut(KindOfMode(info.st_mode));
    } else {
      status = Failed(error);
    }
    return nullptr;
  }
  status = FileStatus::Success();
  return std::make_unique<PosixOpenFolder>(std::move(opened), renameNoReplace_, openFileDescriptionLocks_, calls_);
}

Presence PosixFileSystem::Look(std::string_view path, std::string& reason) {
  struct stat info {};
  if (path.empty()) return Presence::Absent;
  if (::stat(std::string(path).c_str(), &info) == 0) return Presence::Present;
  // Only a missing name means "not there"; anything else (a folder that may not be searched, a loop of
  // links) leaves the question open.
  if (errno == ENOENT || errno == ENOTDIR) return Presence::Absent;
  reason = std::strerror(errno);
  return Presence::Unreadable;
}

void PosixFileSystem::Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

uint64_t PosixFileSystem::UniqueNumber() {
  std::random_device random;
  const uint64_t drawn = (static_cast<uint64_t>(random()) << 32) ^ random();
  return drawn ^ (static_cast<uint64_t>(::getpid()) << 40) ^
         static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

std::string PosixFileSystem::HowToClearReadOnly(std::string_view path) const { return ChmodCommand(path); }

}  // namespace startgrid
