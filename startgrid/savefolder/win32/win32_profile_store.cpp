#include "savefolder/win32/win32_profile_store.h"

#include <windows.h>

#include <vector>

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

std::string LastErrorText() { return SystemErrorText(GetLastError()); }

bool WriteAll(HANDLE file, const uint8_t* data, size_t size) {
  while (size > 0) {
    const DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

bool Win32ProfileStore::Exists(std::string_view path) {
  return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

StoreResult Win32ProfileStore::CreateFolder(std::string_view path) {
  const std::wstring folder = Widen(path);
  if (CreateDirectoryW(folder.c_str(), nullptr)) return StoreResult::Success();
  const DWORD error = GetLastError();
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return StoreResult::Success();
  }
  return StoreResult::Failure(SystemErrorText(error));
}

StoreResult Win32ProfileStore::WriteNewFile(std::string_view path, std::span<const uint8_t> bytes) {
  const std::wstring target = Widen(path);
  if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return StoreResult::Exists(SystemErrorText(ERROR_FILE_EXISTS));
  }

  std::wstring temporary;
  HANDLE created = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = Widen(TemporaryFileName(path, attempt));
    created = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
      return StoreResult::Failure(LastErrorText());
  }
  if (created == INVALID_HANDLE_VALUE) return StoreResult::Failure(LastErrorText());
  FileHandle file(created);

  auto fail = [&](DWORD error) {
    file.Close();
    DeleteFileW(temporary.c_str());
    return StoreResult::Failure(SystemErrorText(error));
  };
  if (!WriteAll(file.get(), bytes.data(), bytes.size())) return fail(GetLastError());
  if (!FlushFileBuffers(file.get())) return fail(GetLastError());
  if (!file.Close()) return fail(GetLastError());

  // Without MOVEFILE_REPLACE_EXISTING the move never replaces a file that appeared meanwhile.
  if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileW(temporary.c_str());
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return StoreResult::Exists(SystemErrorText(error));
    return StoreResult::Failure(SystemErrorText(error));
  }
  return StoreResult::Success();
}

StoreResult Win32ProfileStore::PatchFile(std::string_view path, std::span<const PatchRecord> patches) {
  FileHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return StoreResult::Failure(LastErrorText());
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return StoreResult::Failure(LastErrorText());
  for (const PatchRecord& patch : patches) {
    if (patch.Position < 1 || patch.Position > size.QuadPart) {
      return StoreResult::Failure("Position " + std::to_string(patch.Position) + " lies outside the file.");
    }
  }
  // Consecutive positions go out as one write.
  std::vector<uint8_t> run;
  size_t i = 0;
  while (i < patches.size()) {
    run.assign(1, patches[i].Value);
    size_t j = i + 1;
    while (j < patches.size() && patches[j].Position == patches[j - 1].Position + 1) run.push_back(patches[j++].Value);
    LARGE_INTEGER offset{};
    offset.QuadPart = patches[i].Position - 1;
    if (!SetFilePointerEx(file.get(), offset, nullptr, FILE_BEGIN) || !WriteAll(file.get(), run.data(), run.size())) {
      return StoreResult::Failure(LastErrorText());
    }
    i = j;
  }
  if (!file.Close()) return StoreResult::Failure(LastErrorText());
  return StoreResult::Success();
}

std::optional<int64_t> Win32ProfileStore::FileSize(std::string_view path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace startgrid
