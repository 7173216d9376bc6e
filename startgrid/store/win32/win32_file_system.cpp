#include "store/win32/win32_file_system.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "core/win32/handles.h"
#include "core/win32/text.h"

namespace startgrid {
namespace {

FileStatus Failed(DWORD error) {
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    return FileStatus::Of(FileStatus::Code::Missing, SystemErrorText(error));
  }
  if (error == ERROR_SHARING_VIOLATION) return FileStatus::Of(FileStatus::Code::InUse, SystemErrorText(error));
  if (error == ERROR_ACCESS_DENIED) return FileStatus::Of(FileStatus::Code::Denied, SystemErrorText(error));
  // Wine's answer for a link that leads round in a loop.
  if (error == ERROR_CANT_RESOLVE_FILENAME) return FileStatus::NotAFileBut(EntryKind::Link);
  return FileStatus::Failure(SystemErrorText(error));
}
FileStatus LastError() { return Failed(GetLastError()); }

bool IsExistsError(DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

bool SameName(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// A path as the file calls take it at any length: the full path after "\\?\" (or "\\?\UNC\" for a
// share), which lifts the limit of MAX_PATH characters. Such a path is taken as it is, so it is made
// full first: "." and "..", "/" and a relative start resolved as the system resolves them.
std::wstring LongPath(const std::wstring& path) {
  if (path.empty() || path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return path;
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length + 1);
  }
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
  // A device's name (NUL, COM1) becomes "\\.\NUL": a device, which keeps its own form.
  if (full.starts_with(L"\\\\") && !full.starts_with(L"\\\\.\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return full;
}

std::wstring Join(std::wstring_view folder, std::wstring_view name) {
  std::wstring result(folder);
  if (!result.empty() && result.back() != L'\\') result.push_back(L'\\');
  result.append(name);
  return result;
}

// The path of the file a handle leads to, every link on the way resolved ("\\?\C:\..."); empty when
// the system cannot tell.
std::wstring FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length + 1);
  }
}

// Wine's kernel32 alone exports wine_get_unix_file_name, which names the Linux file a path leads to (the
// name allocated on the process heap); null elsewhere.
using UnixFileName = char*(CDECL*)(LPCWSTR);
UnixFileName WineUnixFileName() {
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  return kernel32 ? reinterpret_cast<UnixFileName>(
                        reinterpret_cast<void (*)()>(GetProcAddress(kernel32, "wine_get_unix_file_name")))
                  : nullptr;
}

// The Linux path that `path` leads to under Wine; empty elsewhere, or when Wine cannot tell.
std::string LinuxPathOf(const std::wstring& path) {
  const UnixFileName unixFileName = WineUnixFileName();
  char* unixPath = unixFileName ? unixFileName(path.c_str()) : nullptr;
  if (!unixPath) return {};
  std::string named(unixPath);
  HeapFree(GetProcessHeap(), 0, unixPath);
  return named;
}

// Wine's file index is the inode number, which a new file may take over from one removed a moment ago:
// the creation time, which a rename keeps, tells the two apart.
FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
          (static_cast<uint64_t>(info.ftCreationTime.dwHighDateTime) << 32) | info.ftCreationTime.dwLowDateTime};
}

// Looks at an entry without following it and without keeping anyone out: attributes only.
constexpr DWORD kLookAccess = FILE_READ_ATTRIBUTES;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kNoFollow = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;
// What a patched copy takes over from the profile it replaces.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

class Win32OpenFolder;

// A new file this run made: open, with its first byte locked, until it goes. Windows renames no folder
// while a file in it is open, so the folder that holds it lets it go right before it is renamed.
class Win32HeldFile : public HeldFile {
 public:
  Win32HeldFile(Win32OpenFolder& owner, std::wstring folder, UniqueHandle file, FileIdentity identity);
  ~Win32HeldFile() override;
  FileIdentity Identity() const override { return identity_; }
  const std::wstring& folder() const { return folder_; }
  void LetGo() { file_.reset(); }

 private:
  Win32OpenFolder& owner_;
  std::wstring folder_;
  UniqueHandle file_;
  FileIdentity identity_;
};

class Win32OpenFolder : public OpenFolder {
 public:
  Win32OpenFolder(const Win32FileCalls& calls, std::wstring path, std::wstring finalPath, FileIdentity identity)
      : calls_(calls), path_(std::move(path)), finalPath_(std::move(finalPath)), identity_(identity) {}

  FileIdentity Identity() const override { return identity_; }

  FileStatus TryLock() override {
    // A lock file that was removed or replaced while this run opened it, waited for it or locked it is
    // not the lock: the file at the name is, so it is opened again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!lock_) {
        if (FileStatus opened = OpenLockFile(); !opened.ok()) return opened;
      }
      OVERLAPPED at{};
      if (!calls_.lockFile(lock_.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD error = GetLastError();
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
          return FileStatus::Of(FileStatus::Code::Busy, SystemErrorText(error));
        }
        return Failed(error);
      }
      const std::optional<FileIdentity> named = IdentityAt(Path(Widen(kLockFileName)));
      BY_HANDLE_FILE_INFORMATION locked{};
      if (named && GetFileInformationByHandle(lock_.get(), &locked) && *named == IdentityOf(locked)) {
        return FileStatus::Success();
      }
      lock_.reset();
    }
    return FileStatus::Of(FileStatus::Code::Busy, LockFileProblem("keeps being replaced"));
  }

  std::optional<std::vector<FolderEntry>> List(std::string_view folder, FileStatus& status) override {
    WIN32_FIND_DATAW data{};
    const std::wstring listed = Path(Widen(folder));
    const FindHandle search(FindFirstFileW(Join(listed, L"*").c_str(), &data));
    if (!search) {
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_NOT_FOUND) {
        status = Failed(error);
        return std::nullopt;
      }
      status = FileStatus::Success();
      return std::vector<FolderEntry>{};
    }
    std::vector<std::pair<std::wstring, EntryKind>> found;
    do {
      const std::wstring name = data.cFileName;
      if (name != L"." && name != L"..") found.emplace_back(name, KindAt(Join(listed, name), data.dwFileAttributes));
    } while (FindNextFileW(search.get(), &data));
    if (const DWORD error = GetLastError(); error != ERROR_NO_MORE_FILES) {
      status = Failed(error);
      return std::nullopt;
    }
    // Windows' order of names: letter case ignored first.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      const int order = CompareStringOrdinal(a.first.c_str(), static_cast<int>(a.first.size()), b.first.c_str(),
                                             static_cast<int>(b.first.size()), TRUE);
      return order == CSTR_EQUAL ? a.first < b.first : order == CSTR_LESS_THAN;
    });
    std::vector<FolderEntry> entries;
    entries.reserve(found.size());
    for (const auto& [name, kind] : found) entries.push_back({Narrow(name), kind});
    status = FileStatus::Success();
    return entries;
  }

  std::optional<EntryKind> KindOf(std::string_view folder, std::string_view name) override {
    // A device's name (NUL, com1) leads to the device in every folder, whatever the folder holds.
    if (IsReservedDeviceName(name)) return EntryKind::Device;
    const std::wstring path = Path(Widen(folder), Widen(name));
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
      attributes = 0;  // Wine has none for a FIFO: the entry opened tells what it is
    }
    return KindAt(path, attributes);
  }

  FileStatus MakeFolder(std::string_view name) override {
    if (calls_.createDirectory(Path(Widen(name)).c_str(), nullptr)) return FileStatus::Success();
    const DWORD error = GetLastError();
    return IsExistsError(error) ? FileStatus::Of(FileStatus::Code::Exists, SystemErrorText(error)) : Failed(error);
  }

  FileStatus WriteNewFile(std::string_view folder, std::string_view name, std::span<const uint8_t> bytes,
                          std::unique_ptr<HeldFile>* held) override {
    const std::wstring path = Path(Widen(folder), Widen(name));
    // Not shared while it is written: nobody reads a half-written file. A held file may be moved by
    // this run's own rename while it is open.
    UniqueHandle file(calls_.createFile(path.c_str(), GENERIC_WRITE, held ? FILE_SHARE_DELETE : 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      const DWORD error = GetLastError();
      return IsExistsError(error) ? FileStatus::Of(FileStatus::Code::Exists, SystemErrorText(error)) : Failed(error);
    }
    FileStatus status = FileStatus::Success();
    OVERLAPPED at{};
    BY_HANDLE_FILE_INFORMATION info{};
    if (held && !calls_.lockFile(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      status = LastError();
    }
    if (status.ok()) status = Fill(file, bytes);
    if (status.ok() && held && !GetFileInformationByHandle(file.get(), &info)) status = LastError();
    if (status.ok() && !held && !file.Close()) status = LastError();
    if (!status.ok()) {
      file.Close();
      calls_.deleteFile(path.c_str());
      return status;
    }
    if (held) *held = std::make_unique<Win32HeldFile>(*this, Widen(folder), std::move(file), IdentityOf(info));
    return status;
  }

  std::optional<std::vector<uint8_t>> ReadFile(std::string_view folder, std::string_view name, size_t limit,
                                               FileStatus& status, FileIdentity* identity) override {
    if (IsReservedDeviceName(name)) {
      status = FileStatus::NotAFileBut(EntryKind::Device);
      return std::nullopt;
    }
    const std::wstring path = Path(Widen(folder), Widen(name));
    FileIdentity looked;
    if (status = LookAtFile(path, looked); !status.ok()) return std::nullopt;
    const UniqueHandle file(
        calls_.createFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, kNoFollow, nullptr));
    if (!file) {
      const DWORD error = GetLastError();
      status = error == ERROR_SHARING_VIOLATION ? FileStatus::Of(FileStatus::Code::InUse, SystemErrorText(error))
                                                : Failed(error);
      return std::nullopt;
    }
    if (const EntryKind kind = KindOfOpened(file.get(), path); kind != EntryKind::File) {
      status = FileStatus::NotAFileBut(kind);
      return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info)) {
      status = LastError();
      return std::nullopt;
    }
    if (IdentityOf(info) != looked) {
      status = FileStatus::Of(FileStatus::Code::Replaced, "Another file took its place while it was opened.");
      return std::nullopt;
    }
    if (identity) *identity = IdentityOf(info);
    const uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > limit) {
      status = FileStatus::LongerThan(limit, size);
      return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    DWORD read = 0;
    if (!bytes.empty() &&
        (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != size)) {
      status =
          read != size && GetLastError() == ERROR_SUCCESS ? FileStatus::Failure("The file ended early.") : LastError();
      return std::nullopt;
    }
    status = FileStatus::Success();
    return bytes;
  }

  bool HeldByWriter(std::string_view folder, std::string_view name) override {
    const UniqueHandle file(calls_.createFile(Path(Widen(folder), Widen(name)).c_str(), GENERIC_READ, kShareAll,
                                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    // A writer of this system keeps others out of its file; what cannot be looked at is left alone.
    if (!file) return GetLastError() != ERROR_FILE_NOT_FOUND;
    OVERLAPPED at{};
    if (!calls_.lockFile(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return true;
    UnlockFileEx(file.get(), 0, 1, 0, &at);
    return false;
  }

  FileStatus RemoveFile(std::string_view folder, std::string_view name) override {
    return calls_.deleteFile(Path(Widen(folder), Widen(name)).c_str()) ? FileStatus::Success() : LastError();
  }

  FileStatus RemoveEmptyFolder(std::string_view name) override {
    return calls_.removeDirectory(Path(Widen(name)).c_str()) ? FileStatus::Success() : LastError();
  }

  // MoveFileExW without MOVEFILE_REPLACE_EXISTING never replaces anything, and MOVEFILE_WRITE_THROUGH
  // returns once the new name is on the disk. Windows renames no folder while a file in it is open, so
  // a folder whose files this run holds (a profile being made) is first opened without
  // FILE_SHARE_DELETE, which keeps every other run from renaming or removing it; only then are its
  // files let go, and it is renamed through that handle: another run's clean-up never finds it unheld
  // under its temporary name.
  FileStatus Rename(std::string_view from, std::string_view to) override {
    const std::wstring source = Widen(from);
    const std::wstring target = Path(Widen(to));
    const bool holdsFiles =
        std::any_of(held_.begin(), held_.end(), [&](const Win32HeldFile* file) { return file->folder() == source; });
    if (!holdsFiles) {
      return Retried([&] { return calls_.moveFile(Path(source).c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH); });
    }
    const UniqueHandle folder(calls_.createFile(Path(source).c_str(), DELETE | SYNCHRONIZE | FILE_READ_ATTRIBUTES,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, kNoFollow,
                                                nullptr));
    if (!folder) return LastError();
    for (Win32HeldFile* file : held_) {
      if (file->folder() == source) file->LetGo();
    }
    return Retried([&] { return calls_.renameOpened(folder.get(), target.c_str()); });
  }

  // One rename that replaces the file: it happens whole or not at all, and the old file stays in
  // place when it fails (a sharing violation while the game has the profile open, say).
  FileStatus ReplaceFile(std::string_view from, std::string_view folder, std::string_view name,
                         const FileIdentity& expected) override {
    const std::wstring target = Path(Widen(folder), Widen(name));
    DWORD attributes = 0;
    {
      const UniqueHandle there(
          calls_.createFile(target.c_str(), kLookAccess, kShareAll, nullptr, OPEN_EXISTING, kNoFollow, nullptr));
      if (!there) return LastError();
      if (const EntryKind kind = KindOfOpened(there.get(), target); kind != EntryKind::File) {
        return FileStatus::NotAFileBut(kind);
      }
      BY_HANDLE_FILE_INFORMATION info{};
      if (!GetFileInformationByHandle(there.get(), &info)) return LastError();
      if (IdentityOf(info) != expected) return FileStatus::Of(FileStatus::Code::Replaced, "Another file is there.");
      // Windows refuses to replace a read-only file; Wine would replace it and lose the mark.
      if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        return FileStatus::Of(FileStatus::Code::ReadOnly, SystemErrorText(ERROR_ACCESS_DENIED));
      }
      attributes = info.dwFileAttributes & kKeptAttributes;
    }
    const std::wstring source = Path(Widen(from));
    if (attributes != 0 && !SetFileAttributesW(source.c_str(), attributes)) return LastError();
    return Retried([&] {
      return calls_.moveFile(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    });
  }

  void Forget(Win32HeldFile* file) { std::erase(held_, file); }
  void Remember(Win32HeldFile* file) { held_.push_back(file); }

 private:
  std::wstring Path(std::wstring_view name) const { return name.empty() ? path_ : Join(path_, name); }
  std::wstring Path(std::wstring_view folder, std::wstring_view name) const { return Join(Path(folder), name); }

  // Where the file at `path` (a path inside this folder) would be found when nothing on the way is a link.
  std::wstring FinalPathOf(const std::wstring& path) const {
    std::wstring_view inside = std::wstring_view(path).substr(path_.size());
    while (!inside.empty() && (inside.front() == L'\\' || inside.front() == L'/')) inside.remove_prefix(1);
    return Join(finalPath_, inside);
  }

  // Whether a file is at `path`, and which one, told without opening it to read it: a device can start to
  // work when it is opened (a watchdog arms, a tape rewinds), and under Wine a path such as Z:\dev\watchdog
  // leads to the Linux device itself. The attributes come first, and Wine gives them without opening
  // anything; only what they show as a file is opened, for its attributes alone, which tells a link that
  // shows as a file and which file it is. Wine has no attributes for what is neither a file nor a folder
  // (a FIFO, a device, a link to one) and opens the Linux file for any handle, so what it reaches in the
  // system's device folder is taken for a device unopened.
  FileStatus LookAtFile(const std::wstring& path, FileIdentity& identity) const {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Failed(error);
      if (LinuxPathOf(path).starts_with("/dev/")) return FileStatus::NotAFileBut(EntryKind::Device);
      attributes = 0;  // the entry opened for its attributes tells what it is, or why it cannot be read
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileStatus::NotAFileBut(EntryKind::Link);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileStatus::NotAFileBut(EntryKind::Folder);
    if (attributes & FILE_ATTRIBUTE_DEVICE) return FileStatus::NotAFileBut(EntryKind::Device);
    const UniqueHandle entry(
        calls_.createFile(path.c_str(), kLookAccess, kShareAll, nullptr, OPEN_EXISTING, kNoFollow, nullptr));
    if (!entry) return LastError();
    if (const EntryKind kind = KindOfOpened(entry.get(), path); kind != EntryKind::File) {
      return FileStatus::NotAFileBut(kind);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(entry.get(), &info)) return LastError();
    identity = IdentityOf(info);
    return FileStatus::Success();
  }

  // What an entry is, from its attributes, and where they cannot tell, from the entry opened without
  // being followed: Wine shows a link to a file, a FIFO and a device as plain files.
  EntryKind KindAt(const std::wstring& path, DWORD attributes) const {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::Device;
    const UniqueHandle entry(
        calls_.createFile(path.c_str(), kLookAccess, kShareAll, nullptr, OPEN_EXISTING, kNoFollow, nullptr));
    if (!entry) return GetLastError() == ERROR_CANT_RESOLVE_FILENAME ? EntryKind::Link : EntryKind::Other;
    return KindOfOpened(entry.get(), path);
  }

  // What an entry opened without being followed is: whatever a link leads to (Wine opens the file, FIFO
  // or device it leads to) has another final path than the entry's own.
  EntryKind KindOfOpened(HANDLE entry, const std::wstring& path) const {
    // Where the system cannot tell the final path, the reparse attribute below has to do.
    if (const std::wstring final = FinalPath(entry);
        !final.empty() && !finalPath_.empty() && !SameName(final, FinalPathOf(path))) {
      return EntryKind::Link;
    }
    switch (GetFileType(entry)) {
      case FILE_TYPE_PIPE: return EntryKind::Pipe;
      case FILE_TYPE_CHAR: return EntryKind::Device;
      case FILE_TYPE_DISK: break;
      default: return EntryKind::Other;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(entry, &info)) return EntryKind::Other;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
  }

  // Which file is at a path of this folder, without following it.
  std::optional<FileIdentity> IdentityAt(const std::wstring& path) const {
    const UniqueHandle entry(
        calls_.createFile(path.c_str(), kLookAccess, kShareAll, nullptr, OPEN_EXISTING, kNoFollow, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!entry || !GetFileInformationByHandle(entry.get(), &info)) return std::nullopt;
    return IdentityOf(info);
  }

  // Opens the lock file, made (hidden) when missing; never through a link, never anything but a file.
  // Shared for reading and writing (the lock is the byte range, not the file; every run opens the
  // same file) but not for deleting: Windows keeps the file while any run has it open.
  FileStatus OpenLockFile() {
    const std::wstring path = Path(Widen(kLockFileName));
    auto open = [&](DWORD disposition) {
      return UniqueHandle(calls_.createFile(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                                            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    };
    UniqueHandle lock = open(OPEN_EXISTING);
    if (!lock && GetLastError() == ERROR_FILE_NOT_FOUND) {
      lock = open(CREATE_NEW);
      if (!lock && IsExistsError(GetLastError())) {
        lock = open(OPEN_EXISTING);  // another run made it meanwhile
        // There for making, missing for opening: a link that leads nowhere (Wine would make its target).
        if (!lock && GetLastError() == ERROR_FILE_NOT_FOUND) return NotTheLockFile(EntryKind::Link);
      }
    }
    if (!lock) {
      const DWORD error = GetLastError();
      if (error == ERROR_CANT_RESOLVE_FILENAME) return NotTheLockFile(EntryKind::Link);
      const DWORD attributes = GetFileAttributesW(path.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) {
        return FileStatus::Failure(std::string(kLockFileName) + ": " + SystemErrorText(error));  // cannot be made
      }
      if (const EntryKind kind = KindAt(path, attributes); kind != EntryKind::File) return NotTheLockFile(kind);
      return FileStatus::Failure(LockFileProblem("cannot be opened: " + SystemErrorText(error)));
    }
    if (const EntryKind kind = KindOfOpened(lock.get(), path); kind != EntryKind::File) return NotTheLockFile(kind);
    lock_ = std::move(lock);
    return FileStatus::Success();
  }

  // Writes, flushes and checks the length of a file just made.
  FileStatus Fill(const UniqueHandle& file, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const size_t left = bytes.size() - done;
      const DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
      DWORD written = 0;
      if (!calls_.writeFile(file.get(), bytes.data() + done, chunk, &written, nullptr)) return LastError();
      if (written == 0) return Failed(ERROR_WRITE_FAULT);
      done += written;
    }
    if (!calls_.flushFileBuffers(file.get())) return LastError();
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return LastError();
    if (size.QuadPart != static_cast<LONGLONG>(bytes.size())) {
      return FileStatus::Failure("Only " + std::to_string(size.QuadPart) + " of " + std::to_string(bytes.size()) +
                                 " bytes were written.");
    }
    return FileStatus::Success();
  }

  // A virus scanner or the search indexer that still looks at a file can hold it, or its folder, for a
  // moment, so a refused rename is tried again for about a second.
  template <typename Rename>
  FileStatus Retried(const Rename& rename) {
    for (int attempt = 0;; ++attempt) {
      if (rename()) return FileStatus::Success();
      const DWORD error = GetLastError();
      if (IsExistsError(error)) return FileStatus::Of(FileStatus::Code::Exists, SystemErrorText(error));
      if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 20) return Failed(error);
      calls_.sleep(50);
    }
  }

  const Win32FileCalls& calls_;
  std::wstring path_;       // the full path, in the form that takes any length (LongPath)
  std::wstring finalPath_;  // with every link on the way resolved
  FileIdentity identity_;
  UniqueHandle lock_;
  std::vector<Win32HeldFile*> held_;
};

Win32HeldFile::Win32HeldFile(Win32OpenFolder& owner, std::wstring folder, UniqueHandle file, FileIdentity identity)
    : owner_(owner), folder_(std::move(folder)), file_(std::move(file)), identity_(identity) {
  owner_.Remember(this);
}

Win32HeldFile::~Win32HeldFile() { owner_.Forget(this); }

}  // namespace

BOOL RenameOpened(HANDLE opened, LPCWSTR to) {
  const size_t bytes = wcslen(to) * sizeof(wchar_t);
  // FILE_RENAME_INFO ends in a one-character name; the rest of the name and its NUL follow it.
  std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + bytes, 0);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(bytes);
  std::memcpy(info->FileName, to, bytes);
  return SetFileInformationByHandle(opened, FileRenameInfo, info, static_cast<DWORD>(buffer.size()));
}

std::unique_ptr<OpenFolder> Win32FileSystem::Open(std::string_view folder, FileStatus& status) {
  const std::wstring path = LongPath(Widen(folder));
  const UniqueHandle opened(
      CreateFileW(path.c_str(), kLookAccess, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!opened) {
    status = LastError();
    return nullptr;
  }
  // A device (NUL, COM1) or a pipe opens too: it is told for what it is.
  switch (GetFileType(opened.get())) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_CHAR: status = FileStatus::NotAFolderBut(EntryKind::Device); return nullptr;
    case FILE_TYPE_PIPE: status = FileStatus::NotAFolderBut(EntryKind::Pipe); return nullptr;
    default: status = FileStatus::NotAFolderBut(EntryKind::Other); return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(opened.get(), &info)) {
    status = LastError();
    return nullptr;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    status = FileStatus::NotAFolderBut(EntryKind::File);
    return nullptr;
  }
  status = FileStatus::Success();
  return std::make_unique<Win32OpenFolder>(calls_, path, FinalPath(opened.get()), IdentityOf(info));
}

Presence Win32FileSystem::Look(std::string_view path, std::string&) {
  // A search for exactly this path finds files and folders alike.
  WIN32_FIND_DATAW data{};
  return FindHandle(FindFirstFileW(LongPath(Widen(path)).c_str(), &data)) ? Presence::Present : Presence::Absent;
}

uint64_t Win32FileSystem::UniqueNumber() {
  std::random_device random;
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  const uint64_t drawn = (static_cast<uint64_t>(random()) << 32) ^ random();
  return drawn ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 40) ^ static_cast<uint64_t>(now.QuadPart);
}

std::string Win32FileSystem::HowToClearReadOnly(std::string_view path) const {
  // Wine shows a Linux file without write permission as read-only.
  if (!WineUnixFileName()) return "in its Properties, untick Read-only";
  const std::string unixPath = LinuxPathOf(Widen(path));
  if (unixPath.empty()) return "on Linux with chmod u+w";
  return "on Linux: " + ChmodCommand(unixPath);
}

}  // namespace startgrid
