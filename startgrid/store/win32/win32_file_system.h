// The file calls over the wide Win32 file API.
#pragma once

#include <windows.h>

#include <functional>

#include "store/file_system.h"

namespace startgrid {

// SetFileInformationByHandle's rename of an open file or folder, without replacing anything.
BOOL RenameOpened(HANDLE opened, LPCWSTR to);

// The Win32 calls whose failures the writer must handle. A test replaces one of them to answer with
// a code that Wine never gives (a sharing violation, access denied, a full disk). `sleep` is how the
// calls wait: the wizard keeps painting its page meanwhile.
struct Win32FileCalls {
  std::function<HANDLE(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE)> createFile = ::CreateFileW;
  std::function<BOOL(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED)> writeFile = ::WriteFile;
  std::function<BOOL(HANDLE)> flushFileBuffers = ::FlushFileBuffers;
  std::function<BOOL(LPCWSTR, LPSECURITY_ATTRIBUTES)> createDirectory = ::CreateDirectoryW;
  std::function<BOOL(LPCWSTR, LPCWSTR, DWORD)> moveFile = ::MoveFileExW;
  // Renames what `opened` (opened with DELETE access) is to the full path `to`, never replacing.
  std::function<BOOL(HANDLE, LPCWSTR)> renameOpened = RenameOpened;
  std::function<BOOL(LPCWSTR)> deleteFile = ::DeleteFileW;
  std::function<BOOL(LPCWSTR)> removeDirectory = ::RemoveDirectoryW;
  std::function<BOOL(HANDLE, DWORD, DWORD, DWORD, DWORD, LPOVERLAPPED)> lockFile = ::LockFileEx;
  std::function<void(DWORD)> sleep = ::Sleep;
};

class Win32FileSystem : public FileSystem {
 public:
  explicit Win32FileSystem(Win32FileCalls calls = {}) : calls_(std::move(calls)) {}

  char Separator() const override { return '\\'; }
  std::unique_ptr<OpenFolder> Open(std::string_view folder, FileStatus& status) override;
  Presence Look(std::string_view path, std::string& reason) override;
  void Pause(int milliseconds) override { calls_.sleep(static_cast<DWORD>(milliseconds)); }
  uint64_t UniqueNumber() override;
  // In the file's Properties on Windows; under Wine, on Linux with chmod (the mark is the permission).
  std::string HowToClearReadOnly(std::string_view path) const override;

 private:
  Win32FileCalls calls_;
};

}  // namespace startgrid
