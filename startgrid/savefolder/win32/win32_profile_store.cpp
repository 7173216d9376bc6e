#include "savefolder/win32/win32_profile_store.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "core/paths.h"
#include "savefolder/win32/text.h"

namespace startgrid {
namespace {

// Owns a file handle; INVALID_HANDLE_VALUE and NULL are both "no handle".
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Close(); }
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  bool Close() {
    bool ok = true;
    if (valid()) ok = CloseHandle(handle_) != FALSE;
    handle_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE handle_;
};

// Removes the writer's temporary folder (with its one file) or temporary file when it goes out of
// scope, unless it was kept.
class TemporaryEntry {
 public:
  TemporaryEntry(std::wstring path, bool folder) : path_(std::move(path)), folder_(folder) {}
  TemporaryEntry(const TemporaryEntry&) = delete;
  TemporaryEntry& operator=(const TemporaryEntry&) = delete;
  ~TemporaryEntry() {
    if (path_.empty()) return;
    if (!folder_) {
      DeleteFileW(path_.c_str());
      return;
    }
    if (!inner_.empty()) DeleteFileW(inner_.c_str());
    RemoveDirectoryW(path_.c_str());
  }
  void HoldsFile(std::wstring inner) { inner_ = std::move(inner); }
  void Keep() { path_.clear(); }

 private:
  std::wstring path_;
  bool folder_;
  std::wstring inner_;
};

std::wstring Join(std::wstring_view folder, std::wstring_view name) {
  std::wstring result(folder);
  if (!result.empty() && result.back() != L'\\') result.push_back(L'\\');
  result.append(name);
  return result;
}

std::string LastErrorText() { return SystemErrorText(GetLastError()); }

bool WriteAll(HANDLE file, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const size_t left = bytes.size() - done;
    const DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += written;
  }
  return true;
}

// Writes, flushes, checks the length of and closes a file the writer has just made.
std::optional<std::string> FillNewFile(FileHandle& file, std::span<const uint8_t> bytes) {
  if (!WriteAll(file.get(), bytes) || !FlushFileBuffers(file.get())) return LastErrorText();
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return LastErrorText();
  if (size.QuadPart != static_cast<LONGLONG>(bytes.size())) {
    return "Only " + std::to_string(size.QuadPart) + " of " + std::to_string(bytes.size()) + " bytes were written.";
  }
  if (!file.Close()) return LastErrorText();
  return std::nullopt;
}

bool IsPlainEntry(const WIN32_FIND_DATAW& data) { return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0; }

// Clears what interrupted runs left in the save folder: the writer's temporary files, and its
// temporary folders with the files in them. Nothing else is touched: no other name, no link or
// junction, no folder inside a temporary folder. A file that a running writer holds open cannot be
// deleted and stays.
void ClearLeftovers(const std::wstring& save) {
  WIN32_FIND_DATAW data{};
  const HANDLE search = FindFirstFileW(Join(save, L"~startgrid-*.tmp").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<WIN32_FIND_DATAW> found;
  do {
    if (IsWriterTemporaryName(Narrow(data.cFileName)) && IsPlainEntry(data)) found.push_back(data);
  } while (FindNextFileW(search, &data));
  FindClose(search);

  for (const WIN32_FIND_DATAW& entry : found) {
    const std::wstring path = Join(save, entry.cFileName);
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      DeleteFileW(path.c_str());
      continue;
    }
    const HANDLE inner = FindFirstFileW(Join(path, L"*").c_str(), &data);
    if (inner != INVALID_HANDLE_VALUE) {
      do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && IsPlainEntry(data)) {
          DeleteFileW(Join(path, data.cFileName).c_str());
        }
      } while (FindNextFileW(inner, &data));
      FindClose(inner);
    }
    RemoveDirectoryW(path.c_str());  // fails, and keeps it, when anything is left
  }
}

// Moves without replacing. A virus scanner that still looks at the new file can hold the folder for
// a moment, so a refused move is tried again for a short while.
bool MoveWithoutReplacing(const std::wstring& from, const std::wstring& to) {
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 20) return false;
    Sleep(50);
  }
}

std::optional<int64_t> FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

StoreResult Win32ProfileStore::CreateProfile(std::string_view saveFolder, std::string_view name,
                                             std::span<const uint8_t> bytes) {
  const std::wstring save = Widen(saveFolder);
  const std::wstring profile = Widen(name);
  const DWORD attributes = GetFileAttributesW(save.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return StoreResult::Failure(LastErrorText());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return StoreResult::Failure(SystemErrorText(ERROR_DIRECTORY));
  ClearLeftovers(save);

  const std::wstring target = Join(save, profile);
  if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return StoreResult::Exists(SystemErrorText(ERROR_ALREADY_EXISTS));
  }

  std::wstring folder;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && folder.empty(); ++attempt) {
    const std::wstring candidate = Join(save, Widen(WriterTemporaryName(attempt)));
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      folder = candidate;
    } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
      return StoreResult::Failure(LastErrorText());
    }
  }
  if (folder.empty()) return StoreResult::Failure(SystemErrorText(ERROR_ALREADY_EXISTS));
  // Declared before the file's handle, so that it is removed only once the handle is closed.
  TemporaryEntry temporary(folder, /*folder=*/true);

  const std::wstring inner = Join(folder, profile);
  FileHandle file(CreateFileW(inner.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return StoreResult::Failure(LastErrorText());
  temporary.HoldsFile(inner);
  if (const std::optional<std::string> failed = FillNewFile(file, bytes)) return StoreResult::Failure(*failed);

  // Without MOVEFILE_REPLACE_EXISTING the move never replaces what appeared at the profile's place.
  if (!MoveWithoutReplacing(folder, target)) {
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return StoreResult::Exists(SystemErrorText(error));
    return StoreResult::Failure(SystemErrorText(error));
  }
  temporary.Keep();
  // Another run's clean-up may have taken the closed file before the move: never leave an empty
  // profile folder behind.
  if (FileSize(Join(target, profile)) != static_cast<int64_t>(bytes.size())) {
    RemoveDirectoryW(target.c_str());
    return StoreResult::Failure("The new profile file disappeared while it was put into place.");
  }
  return StoreResult::Success();
}

StoreResult Win32ProfileStore::PatchProfile(std::string_view saveFolder, std::string_view name,
                                            std::span<const PatchRecord> patches) {
  const std::wstring save = Widen(saveFolder);
  const std::wstring profile = Join(Join(save, Widen(name)), Widen(name));
  std::vector<uint8_t> bytes;
  {
    FileHandle original(CreateFileW(profile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!original.valid()) return StoreResult::Failure(LastErrorText());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(original.get(), &size)) return StoreResult::Failure(LastErrorText());
    constexpr LONGLONG kLargestProfile = 64 * 1024 * 1024;
    if (size.QuadPart > kLargestProfile) return StoreResult::Failure("The profile file is far too large.");
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() && (!ReadFile(original.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size())) {
      return StoreResult::Failure(LastErrorText());
    }
  }
  if (const std::optional<std::string> refused = PatchBytes(bytes, patches)) return StoreResult::Failure(*refused);

  std::wstring path;
  HANDLE created = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && created == INVALID_HANDLE_VALUE; ++attempt) {
    path = Join(save, Widen(WriterTemporaryName(attempt)));
    created = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return StoreResult::Failure(LastErrorText());
    }
  }
  if (created == INVALID_HANDLE_VALUE) return StoreResult::Failure(LastErrorText());
  // Declared first, so that it is removed only once the handle below is closed.
  TemporaryEntry temporary(path, /*folder=*/false);
  FileHandle file(created);
  if (const std::optional<std::string> failed = FillNewFile(file, bytes)) return StoreResult::Failure(*failed);

  // ReplaceFileW needs the profile to be there: one removed meanwhile is not brought back.
  if (!ReplaceFileW(profile.c_str(), path.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    return StoreResult::Failure(LastErrorText());
  }
  temporary.Keep();
  return StoreResult::Success();
}

}  // namespace startgrid
