#include "profile/posix_profile_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/paths.h"

namespace startgrid {
namespace {

std::string Reason() { return std::strerror(errno); }

// Closes the descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int Close() {
    int result = 0;
    if (fd_ >= 0) result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const uint8_t* data, size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t written = ::pwrite(fd, data, size, offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
    offset += written;
  }
  return true;
}

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool PosixProfileStore::Exists(std::string_view path) {
  struct stat info {};
  return ::stat(ToPosixPath(path).c_str(), &info) == 0;
}

StoreResult PosixProfileStore::CreateFolder(std::string_view path) {
  const std::string folder = ToPosixPath(path);
  if (::mkdir(folder.c_str(), 0777) == 0) return StoreResult::Success();
  const std::string reason = Reason();
  struct stat info {};
  if (errno == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return StoreResult::Success();
  return StoreResult::Failure(reason);
}

StoreResult PosixProfileStore::WriteNewFile(std::string_view path, std::span<const uint8_t> bytes) {
  const std::string target = ToPosixPath(path);
  if (Exists(path)) return StoreResult::Exists(std::strerror(EEXIST));

  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = ToPosixPath(TemporaryFileName(path, attempt));
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return StoreResult::Failure(Reason());
  }
  if (fd < 0) return StoreResult::Failure(Reason());
  Descriptor file(fd);

  auto fail = [&temporary](std::string reason) {
    ::unlink(temporary.c_str());
    return StoreResult::Failure(std::move(reason));
  };
  if (!WriteAll(file.get(), bytes.data(), bytes.size(), 0)) return fail(Reason());
  if (::fsync(file.get()) != 0) return fail(Reason());
  if (file.Close() != 0) return fail(Reason());

  // link() never replaces an existing file: the profile appears complete or not at all.
  if (::link(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    if (error == EEXIST) return StoreResult::Exists(std::strerror(error));
    return StoreResult::Failure(std::strerror(error));
  }
  ::unlink(temporary.c_str());
  Descriptor folder(::open(ParentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) ::fsync(folder.get());
  return StoreResult::Success();
}

StoreResult PosixProfileStore::PatchFile(std::string_view path, std::span<const PatchRecord> patches) {
  Descriptor file(::open(ToPosixPath(path).c_str(), O_RDWR | O_CLOEXEC));
  if (!file.valid()) return StoreResult::Failure(Reason());
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return StoreResult::Failure(Reason());
  for (const PatchRecord& patch : patches) {
    if (patch.Position < 1 || patch.Position > info.st_size) {
      return StoreResult::Failure("Position " + std::to_string(patch.Position) + " lies outside the file.");
    }
  }
  // Consecutive positions go out as one write.
  size_t i = 0;
  std::vector<uint8_t> run;
  while (i < patches.size()) {
    run.assign(1, patches[i].Value);
    size_t j = i + 1;
    while (j < patches.size() && patches[j].Position == patches[j - 1].Position + 1) run.push_back(patches[j++].Value);
    if (!WriteAll(file.get(), run.data(), run.size(), static_cast<off_t>(patches[i].Position - 1))) {
      return StoreResult::Failure(Reason());
    }
    i = j;
  }
  if (file.Close() != 0) return StoreResult::Failure(Reason());
  return StoreResult::Success();
}

std::optional<int64_t> PosixProfileStore::FileSize(std::string_view path) {
  struct stat info {};
  if (::stat(ToPosixPath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<int64_t>(info.st_size);
}

}  // namespace startgrid
