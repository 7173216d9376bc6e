/*
 * Gives the save folder a Win32 backing. Open checks that the path is an existing folder and hands
 * back a Win32OpenFolder holding that wide path and a reference to the owner's Win32FileCalls, so
 * that object must not outlive the one that opened it. TryLock then holds one byte of a hidden
 * lock file, which the folder keeps open for its whole life. New files are made with CREATE_NEW,
 * then written, flushed and measured, and they are deleted again on any failure. Moves go through
 * MoveFileExW with write-through, and a move refused for access or sharing is retried.
 */
#include "store/win32/win32_save_folder_files.h"

#include <random>

#include "core/win32/handles.h"
#include "core/win32/text.h"

namespace startgrid {
namespace {

// Turns a Win32 error code into a failure carrying the system's message for it.
FileStatus Failed(DWORD error) { return FileStatus::Failure(SystemErrorText(error)); }
FileStatus LastError() { return Failed(GetLastError()); }

// CreateFile and CreateDirectory report an existing target with either of these codes, so both map
// to the Exists status.
bool IsExistsError(DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

EntryKind KindOfAttributes(DWORD attributes) {
  // This is tested before the folder bit, so a junction that points at a folder counts as Other
  // and is not followed as a folder.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Other;  // a link or junction
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::Other;
  return EntryKind::File;
}

// Adds a backslash only when one is missing, so "C:\S" and "C:\S\" both join with "a" to give
// "C:\S\a". An empty folder gives just the name.
std::wstring Join(std::wstring_view folder, std::wstring_view name) {
  std::wstring result(folder);
  if (!result.empty() && result.back() != L'\\') result.push_back(L'\\');
  result.append(name);
  return result;
}

class Win32OpenFolder : public OpenFolder {
 public:
  Win32OpenFolder(const Win32FileCalls& calls, std::wstring save) : calls_(calls), save_(std::move(save)) {}

  FileStatus TryLock() override {
    if (!lock_) {
      // Shared for all: the lock is the byte range below, not the file; every run opens the same file.
      lock_ = UniqueHandle(calls_.createFile(Path("", Widen(kLockFileName)).c_str(), GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr));
      // The handle stays empty after a failed open, so the next call tries to open the file again.
      if (!lock_) return FileStatus::Failure(std::string(kLockFileName) + ": " + SystemErrorText(GetLastError()));
    }
    OVERLAPPED at{};
    // Exclusive lock on byte 0, length 1, with the offset taken from the zeroed OVERLAPPED.
    // FAIL_IMMEDIATELY makes a lock held by another run come back as an error instead of waiting.
    if (calls_.lockFile(lock_.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      return FileStatus::Success();
    }
    const DWORD error = GetLastError();
    // Both codes mean another holder has the byte, so the caller gets Busy and may try again.
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
      return FileStatus::Of(FileStatus::Code::Busy, SystemErrorText(error));
    }
    return Failed(error);
  }

  std::optional<std::vector<FolderEntry>> List(std::string_view folder, FileStatus& status) override {
    WIN32_FIND_DATAW data{};
    // Path(folder, L"*") matches every entry directly inside the folder.
    const FindHandle search(FindFirstFileW(Path(folder, L"*").c_str(), &data));
    if (!search) {
      const DWORD error = GetLastError();
      // No match at all is not an error: the folder is simply empty.
      if (error != ERROR_FILE_NOT_FOUND) {
        status = Failed(error);
        return std::nullopt;
      }
      status = FileStatus::Success();
      return std::vector<FolderEntry>{};
    }
    std::vector<FolderEntry> entries;
    do {
      const std::wstring_view name = data.cFileName;
      if (name != L"." && name != L"..") entries.push_back({Narrow(name), KindOfAttributes(data.dwFileAttributes)});
    } while (FindNextFileW(search.get(), &data));
    // The loop ends only when FindNextFileW fails, so any code other than ERROR_NO_MORE_FILES
    // means the listing stopped early.
    if (const DWORD error = GetLastError(); error != ERROR_NO_MORE_FILES) {
      status = Failed(error);
      return std::nullopt;
    }
    status = FileStatus::Success();
    return entries;
  }

  std::optional<EntryKind> KindOf(std::string_view folder, std::string_view name) override {
    const DWORD attributes = GetFileAttributesW(Path(folder, Widen(name)).c_str());
    // Any failure, a missing entry included, gives nullopt with no reason.
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return KindOfAttributes(attributes);
  }

  FileStatus MakeFolder(std::string_view name) override {
    // An empty name makes the save folder itself.
    if (calls_.createDirectory(Path(name).c_str(), nullptr)) return FileStatus::Success();
    const DWORD error = GetLastError();
    return IsExistsError(error) ? FileStatus::Of(FileStatus::Code::Exists, SystemErrorText(error)) : Failed(error);
  }

  FileStatus WriteNewFile(std::string_view folder, std::string_view name, std::span<const uint8_t> bytes) override {
    const std::wstring path = Path(folder, Widen(name));
    // Not shared while it is written: nobody reads a half-written file.
    UniqueHandle file(calls_.createFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      const DWORD error = GetLastError();
      return IsExistsError(error) ? FileStatus::Of(FileStatus::Code::Exists, SystemErrorText(error)) : Failed(error);
    }
    FileStatus status = Fill(file, bytes);
    // Close can still fail and lose data, so its error counts as a failed write.
    if (status.ok() && !file.Close()) status = LastError();
    if (!status.ok()) {
      // The handle was opened without any sharing, so it is closed first; otherwise the delete of
      // the partial file would be refused.
      file.Close();
      calls_.deleteFile(path.c_str());
    }
    return status;
  }

  std::optional<std::vector<uint8_t>> ReadFile(std::string_view folder, std::string_view name, size_t limit,
                                               FileStatus& status) override {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target, so a link is then
    // refused as not a regular file.
    const UniqueHandle file(calls_.createFile(Path(folder, Widen(name)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.get(), &info)) {
      status = LastError();
      return std::nullopt;
    }
    if (KindOfAttributes(info.dwFileAttributes) != EntryKind::File) {
      status = FileStatus::Failure("The profile is not a regular file.");
      return std::nullopt;
    }
    // Joins the two 32-bit halves: high 1 and low 16 give 4294967312 bytes.
    const uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > limit) {
      status = FileStatus::Failure("The file is longer than " + std::to_string(limit) + " bytes.");
      return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    DWORD read = 0;
    if (!bytes.empty() &&
        (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != size)) {
      // A read that succeeds but returns fewer bytes than the size found above is reported as
      // ending early. Any other error keeps the system's text.
      status = read != size && GetLastError() == ERROR_SUCCESS ? FileStatus::Failure("The file ended early.") : LastError();
      return std::nullopt;
    }
    status = FileStatus::Success();
    return bytes;
  }

  FileStatus RemoveFile(std::string_view folder, std::string_view name) override {
    return calls_.deleteFile(Path(folder, Widen(name)).c_str()) ? FileStatus::Success() : LastError();
  }

  FileStatus RemoveEmptyFolder(std::string_view name) override {
    return calls_.removeDirectory(Path(name).c_str()) ? FileStatus::Success() : LastError();
  }

  // MoveFileExW without MOVEFILE_REPLACE_EXISTING never replaces anything.
  FileStatus RenameNoReplace(std::string_view from, std::string_view to) override {
    return Move(Path(from), Path(to), MOVEFILE_WRITE_THROUGH);
  }
  // Plain renames never replace either.
  FileStatus Rename(std::string_view from, std::string_view to) override { return RenameNoReplace(from, to); }

  // One rename that replaces the file: it happens whole or not at all, and the old file stays in
  // place when it fails (a sharing violation while the game has the profile open, say).
  FileStatus ReplaceFile(std::string_view from, std::string_view folder, std::string_view name) override {
    return Move(Path(from), Path(folder, Widen(name)), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }

  void Flush() override {}  // MOVEFILE_WRITE_THROUGH made each move durable

 private:
  // An empty name stands for the save folder itself. Names are relative to it.
  std::wstring Path(std::string_view name) const { return name.empty() ? save_ : Join(save_, Widen(name)); }
  std::wstring Path(std::string_view folder, std::wstring_view name) const { return Join(Path(folder), name); }

  // Writes, flushes and checks the length of a file just made.
  FileStatus Fill(const UniqueHandle& file, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const size_t left = bytes.size() - done;
      // WriteFile takes a DWORD count, so writing is done in chunks of at most 256 MiB. A 600 MiB
      // buffer goes in as 256, 256 and 88 MiB, or in more calls if a write is short.
      const DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
      DWORD written = 0;
      if (!calls_.writeFile(file.get(), bytes.data() + done, chunk, &written, nullptr)) return LastError();
      // A write that reports success but moves nothing would loop forever, so it counts as a
      // fault.
      if (written == 0) return Failed(ERROR_WRITE_FAULT);
      done += written;
    }
    if (!calls_.flushFileBuffers(file.get())) return LastError();
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return LastError();
    // The on-disk size must equal the buffer length after the flush, or the file counts as not
    // written.
    if (size.QuadPart != static_cast<LONGLONG>(bytes.size())) {
      return FileStatus::Failure("Only " + std::to_string(size.QuadPart) + " of " + std::to_string(bytes.size()) +
                                 " bytes were written.");
    }
    return FileStatus::Success();
  }

  // A virus scanner that still looks at a new file can hold it, or its folder, for a moment, so a
  // refused move is tried again for about a second.
  FileStatus Move(const std::wstring& from, const std::wstring& to, DWORD flags) {
    for (int attempt = 0;; ++attempt) {
      if (calls_.moveFile(from.c_str(), to.c_str(), flags)) return FileStatus::Success();
      const DWORD error = GetLastError();
      // An existing target is never retried: it is reported as Exists at once.
      if (IsExistsError(error)) return FileStatus::Of(FileStatus::Code::Exists, SystemErrorText(error));
      // Only access-denied and sharing errors are retried. Attempts 0 to 20 make 21 tries with 20
      // waits of 50 ms, about one second in all.
      if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 20) return Failed(error);
      Sleep(50);
    }
  }

  const Win32FileCalls& calls_;
  std::wstring save_;
  UniqueHandle lock_;
};

}  // namespace

std::unique_ptr<OpenFolder> Win32SaveFolderFiles::Open(std::string_view saveFolder, FileStatus& status) {
  const std::wstring save = Widen(saveFolder);
  const DWORD attributes = GetFileAttributesW(save.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    status = LastError();
    return nullptr;
  }
  // A path that exists but is a file is refused with ERROR_DIRECTORY. No lock is taken here: the
  // caller asks for it through TryLock.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    status = Failed(ERROR_DIRECTORY);
    return nullptr;
  }
  status = FileStatus::Success();
  return std::make_unique<Win32OpenFolder>(calls_, save);
}

uint64_t Win32SaveFolderFiles::UniqueNumber() {
  std::random_device random;
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  // Two 32-bit draws fill the high and low halves. The process id shifted into the top bits and
  // the performance counter are mixed in by XOR, so two runs, or two calls in one run, are
  // unlikely to match.
  const uint64_t drawn = (static_cast<uint64_t>(random()) << 32) ^ random();
  return drawn ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 40) ^ static_cast<uint64_t>(now.QuadPart);
}

}  // namespace startgrid
