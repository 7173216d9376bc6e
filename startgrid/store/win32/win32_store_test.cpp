// The writer over the Win32 file calls, run under Wine: real files in a scratch folder, and failure
// codes that Wine never gives, reached by replacing one call. Prints a line a case; exit status 1 when
// any failed. With --hold it only keeps a save folder's lock for a while, for a run of another system
// to meet.
//
//   win32_store_test.exe SCRATCH_FOLDER
//   win32_store_test.exe --hold SAVE_FOLDER MILLISECONDS
//   win32_store_test.exe --fixture-plan       the fixture of file_kinds_fixture.h, a "MADE PATH" line a part
//   win32_store_test.exe --fixture FOLDER [--link-to-device-is-a-device]
//                                             checks the fixture made at FOLDER; a line for each wrong outcome
//                                             (with the option, as a Wine that cannot tell a device's final
//                                             path sees the link to a device)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <set>
#include <string>
#include <vector>

#include "cardata/data_folder.h"
#include "core/win32/handles.h"
#include "core/win32/text.h"
#include "profile/profile_names.h"
#include "savefolder/win32/win32_code_page.h"
#include "store/profile_store.h"
#include "store/testing/file_kinds_fixture.h"
#include "store/win32/win32_file_system.h"

namespace startgrid {
namespace {

struct Failed {
  std::string what;
};

void Check(bool condition, const std::string& what) {
  if (!condition) throw Failed{what};
}

std::string scratch;  // a new, empty save folder for each case
const std::vector<uint8_t> kProfile(54966, 0x5A);

std::wstring W(const std::string& path) { return Widen(path); }
std::string In(const std::string& name) { return scratch + "\\" + name; }

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  WIN32_FIND_DATAW data{};
  const HANDLE search = FindFirstFileW(W(folder + "\\*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = Narrow(data.cFileName);
    if (name != "." && name != ".." && name != kLockFileName) names.insert(name);
  } while (FindNextFileW(search, &data));
  FindClose(search);
  return names;
}

std::vector<uint8_t> Read(const std::string& path) {
  std::vector<uint8_t> bytes;
  const HANDLE file = CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  bytes.resize(GetFileSize(file, nullptr));
  DWORD read = 0;
  if (!bytes.empty()) ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  return bytes;
}

void Write(const std::string& path, const std::string& text) {
  const HANDLE file = CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

// Removes everything in a scratch folder, the lock file too.
bool EmptyFolder(const std::string& path) {
  for (const std::string& name : Entries(path)) {
    const std::string inner = path + "\\" + name;
    if (GetFileAttributesW(W(inner).c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
      EmptyFolder(inner);
      RemoveDirectoryW(W(inner).c_str());
    } else {
      DeleteFileW(W(inner).c_str());
    }
  }
  DeleteFileW(W(path + "\\" + kLockFileName).c_str());
  return Entries(path).empty();
}

// A store whose one call fails with `error` whenever `fails` says so.
struct Store {
  explicit Store(Win32FileCalls calls = {}) : files(std::move(calls)), store(files, ProfileNameClashTest(codePage)) {}
  Win32CodePage codePage;
  Win32FileSystem files;
  ProfileStore store;
};

BOOL FailWith(DWORD error) {
  SetLastError(error);
  return FALSE;
}

const PatchRecord kPatches[] = {{2, 0xAA}, {54966, 0xBB}};

void WritesAndPatchesAProfileWhole() {
  Store s;
  const StoreResult created = s.store.CreateProfile(scratch, "abc", kProfile);
  Check(created.ok, "create: " + created.reason);
  Check(Entries(scratch) == std::set<std::string>{"abc"}, "entries after the create");
  Check(s.store.PatchProfile(scratch, "abc", kPatches).ok, "patch");
  std::vector<uint8_t> expected = kProfile;
  expected[1] = 0xAA;
  expected[54965] = 0xBB;
  Check(Read(In("abc\\abc")) == expected, "patched bytes");
  Check(Entries(In("abc")) == std::set<std::string>{"abc"}, "entries of the profile folder");
  const DWORD lock = GetFileAttributesW(W(In(kLockFileName)).c_str());
  Check(lock != INVALID_FILE_ATTRIBUTES && (lock & FILE_ATTRIBUTE_HIDDEN), "the lock file is there and hidden");
  const StoreResult twin = s.store.CreateProfile(scratch, "ABC", kProfile);
  Check(twin.alreadyExists && twin.existing && twin.existing->name == "abc", "letter-case twin refused");
}

// A replace that fails leaves the profile as it was and nothing else behind.
void AFailedReplaceLeavesTheProfileAsItWas() {
  for (const DWORD error : {DWORD{ERROR_SHARING_VIOLATION}, DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_DISK_FULL}}) {
    int tries = 0, pauses = 0;
    bool failing = false;  // from the patch on
    Win32FileCalls calls;
    calls.sleep = [&](DWORD) { ++pauses; };
    calls.moveFile = [&](LPCWSTR from, LPCWSTR to, DWORD flags) {
      if (failing && (flags & MOVEFILE_REPLACE_EXISTING)) {
        ++tries;
        return FailWith(error);
      }
      return MoveFileExW(from, to, flags);
    };
    Store s(calls);
    Check(s.store.CreateProfile(scratch, "p", kProfile).ok, "create");
    failing = true;
    const StoreResult patched = s.store.PatchProfile(scratch, "p", kPatches);
    Check(!patched.ok && patched.reason == SystemErrorText(error), "reason: " + patched.reason);
    Check(Read(In("p\\p")) == kProfile, "the profile changed");
    Check(Entries(scratch) == std::set<std::string>{"p"}, "a patched copy was left");
    // A scanner's brief hold is waited out; other failures are not tried again.
    Check(tries == (error == ERROR_DISK_FULL ? 1 : 21), "tries: " + std::to_string(tries));
    Check(pauses == tries - 1, "pauses between the tries: " + std::to_string(pauses));
    EmptyFolder(scratch);
  }
}

// Failures while the profile is made: nothing appears, nothing is left.
void FailuresWhileCreatingLeaveNothing() {
  const struct {
    const char* what;
    std::function<void(Win32FileCalls&)> arrange;
    DWORD error;
  } cases[] = {
      {"a full disk", [](Win32FileCalls& c) { c.writeFile = [](HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) {
         return FailWith(ERROR_DISK_FULL); }; }, ERROR_DISK_FULL},
      {"a failed flush", [](Win32FileCalls& c) { c.flushFileBuffers = [](HANDLE) { return FailWith(ERROR_IO_DEVICE); }; },
       ERROR_IO_DEVICE},
      {"a refused publish", [](Win32FileCalls& c) {
         c.moveFile = [](LPCWSTR, LPCWSTR, DWORD) { return FailWith(ERROR_ACCESS_DENIED); };
         c.renameOpened = [](HANDLE, LPCWSTR) { return FailWith(ERROR_ACCESS_DENIED); }; }, ERROR_ACCESS_DENIED},
      {"no folder may be made", [](Win32FileCalls& c) {
         c.createDirectory = [](LPCWSTR, LPSECURITY_ATTRIBUTES) { return FailWith(ERROR_ACCESS_DENIED); }; },
       ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    Win32FileCalls calls;
    c.arrange(calls);
    Store s(calls);
    const StoreResult created = s.store.CreateProfile(scratch, "abc", kProfile);
    Check(!created.ok && !created.alreadyExists && created.reason == SystemErrorText(c.error),
          std::string(c.what) + ": " + created.reason);
    Check(Entries(scratch).empty(), std::string(c.what) + ": something was left");
  }
}

// Another run holds the lock: a second writer waits, then says so and writes nothing.
void AnotherRunsLockIsWaitedForThenReported() {
  Store holder;
  Check(holder.store.Hold(scratch).ok, "hold");
  Store waiting;
  const DWORD started = GetTickCount();
  const StoreResult busy = waiting.store.CreateProfile(scratch, "abc", kProfile);
  const DWORD waited = GetTickCount() - started;
  Check(busy.busy && busy.reason.find("Another run of startgrid is writing") == 0, "busy: " + busy.reason);
  Check(waited >= 4500, "waited only " + std::to_string(waited) + " ms");
  Check(Entries(scratch).empty(), "written while another run held the folder");
  holder.store.Release();
  Check(waiting.store.CreateProfile(scratch, "abc", kProfile).ok, "after the release");
}

void ClearsOnlyWhatAWriterMakes() {
  CreateDirectoryW(W(In("~startgrid-0.tmp")).c_str(), nullptr);  // a player's folder
  Write(In("~startgrid-0.tmp\\holiday.jpg"), "keep");
  Write(In("~startgrid-0.tmp\\notes.txt"), "keep");
  const std::string left = WriterTemporaryName(0x1234);
  CreateDirectoryW(W(In(left)).c_str(), nullptr);
  Write(In(left + "\\abc"), "half");
  Write(In("~startgrid-7.tmp"), "half");
  Store s;
  Check(s.store.CreateProfile(scratch, "new", kProfile).ok, "create");
  Check(Entries(scratch) == std::set<std::string>{"new", "~startgrid-0.tmp"}, "entries");
  Check(Entries(In("~startgrid-0.tmp")) == std::set<std::string>{"holiday.jpg", "notes.txt"}, "the player's files");
}

// Another run takes the name while this one writes: nothing of this run's is left, its held file included.
void ANameTakenWhileWritingLeavesNothing() {
  Win32FileCalls calls;
  calls.flushFileBuffers = [](HANDLE file) {
    CreateDirectoryW(W(In("ABC")).c_str(), nullptr);
    return FlushFileBuffers(file);
  };
  Store s(calls);
  const StoreResult created = s.store.CreateProfile(scratch, "abc", kProfile);
  Check(created.alreadyExists && created.existing && created.existing->name == "ABC", "reason: " + created.reason);
  Check(Entries(scratch) == std::set<std::string>{"ABC"}, "something was left");
}

// A profile marked read-only is left as it is, mark included; other marks pass to the patched copy.
void AReadOnlyProfileIsLeftAsItIs() {
  Store s;
  Check(s.store.CreateProfile(scratch, "ro", kProfile).ok, "create");
  const std::wstring file = W(In("ro\\ro"));
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  const StoreResult refused = s.store.PatchProfile(scratch, "ro", kPatches);
  Check(!refused.ok && refused.reason.find("read-only") != std::string::npos, "reason: " + refused.reason);
  Check(Read(In("ro\\ro")) == kProfile, "the profile changed");
  Check(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY, "the mark was lost");
  Check(Entries(scratch) == std::set<std::string>{"ro"}, "a patched copy was left");
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN);
  Check(s.store.PatchProfile(scratch, "ro", kPatches).ok, "the patch once the mark is cleared");
  Check(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, "the hidden mark was lost");
}

// Another run's profile at the place of this run's, a letter-case twin made after this one's was removed,
// is not patched.
void APackGoesOnlyIntoThisRunsProfile() {
  Store mine, other;
  Check(mine.store.CreateProfile(scratch, "abc", kProfile).ok, "create");
  DeleteFileW(W(In("abc\\abc")).c_str());
  RemoveDirectoryW(W(In("abc")).c_str());
  std::vector<uint8_t> theirs = kProfile;
  theirs[0] = 0x11;
  Check(other.store.CreateProfile(scratch, "ABC", theirs).ok, "the twin");
  const StoreResult refused = mine.store.PatchProfile(scratch, "abc", kPatches);
  Check(!refused.ok && refused.reason.find("not the profile this run wrote") != std::string::npos,
        "reason: " + refused.reason);
  Check(Read(In("ABC\\ABC")) == theirs, "the other run's profile changed");
  Check(other.store.PatchProfile(scratch, "ABC", kPatches).ok, "the other run patches its own");
}

// The lock file cannot be removed while a run holds it; a writer at work keeps what it made, even
// when the lock was taken away under it.
void AWriterAtWorkKeepsItsLockAndItsEntries() {
  Store holder;
  Check(holder.store.Hold(scratch).ok, "hold");
  const std::wstring lock = W(In(kLockFileName));
  Check(!DeleteFileW(lock.c_str()) && GetLastError() == ERROR_SHARING_VIOLATION, "the held lock file was removed");
  holder.store.Release();
  // Another run writes, as a writer holds its files: open to nobody else, its first byte locked.
  const std::string copy = WriterTemporaryName(0x77), folder = WriterTemporaryName(0x78);
  CreateDirectoryW(W(In(folder)).c_str(), nullptr);
  std::vector<HANDLE> held;
  for (const std::string& path : {In(copy), In(folder + "\\xyz")}) {
    held.push_back(CreateFileW(W(path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, 0, nullptr));
    OVERLAPPED at{};
    LockFileEx(held.back(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
  }
  Store s;
  Check(s.store.CreateProfile(scratch, "new", kProfile).ok, "create");
  Check(Entries(scratch) == std::set<std::string>{"new", copy, folder}, "the other run's entries were cleared");
  for (HANDLE h : held) CloseHandle(h);
  Check(s.store.CreateProfile(scratch, "new2", kProfile).ok, "create");
  Check(Entries(scratch) == std::set<std::string>{"new", "new2"}, "its leftovers were kept");
}

// A second writer of data beside a first held right before it gives its new folder the name: the second
// waits for the lock, gives up and says so, and has changed nothing; the first then ends whole.
void ASecondWriterBesideAHeldFirstChangesNothing() {
  const std::vector<uint8_t> base(54966, 0x42), other(54966, 0x43);
  const std::string table = "car 1\n";
  bool met = false;
  DataFolderWritten second;
  Win32FileCalls calls;
  calls.moveFile = [&](LPCWSTR from, LPCWSTR to, DWORD flags) {
    if (!met && std::wstring_view(to).ends_with(L"\\learned")) {
      met = true;
      Win32FileCalls quick;
      int waited = 0;
      quick.sleep = [&](DWORD ms) { waited += static_cast<int>(ms); };
      Win32FileSystem beside(quick);
      second = WriteWholeDataFolder(In("learned"), other, table, beside, IfThere::Replace);
      Check(waited >= kLockWaitMilliseconds, "the second writer waited only " + std::to_string(waited) + " ms");
      Check(Entries(scratch).size() == 1, "the second writer changed what is beside");
    }
    return MoveFileExW(from, to, flags);
  };
  Win32FileSystem first(calls);
  const DataFolderWritten written = WriteWholeDataFolder(In("learned"), base, table, first, IfThere::Refuse);
  Check(met, "the folder was published without the seam");
  Check(!written.problem, "the first writer: " + written.problem.value_or(""));
  Check(second.why == DataFolderWritten::Why::AnotherRun && second.problem &&
            second.problem->ends_with("try again when it has finished. Nothing was changed."),
        "the second writer: " + second.problem.value_or(""));
  Check(Read(In("learned\\base_profile.bin")) == base, "base profile");
  Check(Entries(scratch) == std::set<std::string>{"learned"}, "something was left beside");
}

// Windows keeps a folder in place while something inside it is open in another program (Wine does not):
// the set-aside of the folder there is refused after the retries, and the player is told to close what
// shows it; nothing is changed and nothing is left. An open handle on the folder itself, as Explorer
// keeps one, shares everything and keeps nothing from moving.
void AFolderThatWindowsKeepsInPlaceIsToldAndLeftAsItWas() {
  const std::vector<uint8_t> base(54966, 0x42), other(54966, 0x43);
  Win32FileSystem plain;
  Check(!WriteWholeDataFolder(In("startgrid-data"), base, "car 1\n", plain, IfThere::Refuse).problem, "the first folder");
  {
    const UniqueHandle explorer(CreateFileW(W(In("startgrid-data")).c_str(), FILE_LIST_DIRECTORY,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    Check(static_cast<bool>(explorer), "the folder could not be opened as Explorer opens it");
    const DataFolderWritten replaced = WriteWholeDataFolder(In("startgrid-data"), other, "car 2\n", plain, IfThere::Replace);
    Check(!replaced.problem, "with the folder open as Explorer opens it: " + replaced.problem.value_or(""));
    Check(Read(In("startgrid-data\\base_profile.bin")) == other, "not replaced");
  }
  int tries = 0;
  Win32FileCalls calls;
  calls.sleep = [](DWORD) {};
  calls.moveFile = [&](LPCWSTR from, LPCWSTR to, DWORD flags) {
    if (std::wstring_view(from).ends_with(L"\\startgrid-data")) {
      ++tries;
      return FailWith(ERROR_ACCESS_DENIED);  // what Windows answers while a file inside is open
    }
    return MoveFileExW(from, to, flags);
  };
  Win32FileSystem kept(calls);
  const DataFolderWritten refused = WriteWholeDataFolder(In("startgrid-data"), base, "car 1\n", kept, IfThere::Replace);
  Check(refused.why == DataFolderWritten::Why::InUse && refused.problem &&
            refused.problem->find("close the windows and programs that show startgrid-data") != std::string::npos,
        "refused: " + refused.problem.value_or(""));
  Check(tries == 21, "tries: " + std::to_string(tries));
  Check(Read(In("startgrid-data\\base_profile.bin")) == other, "the folder there changed");
  Check(Entries(scratch) == std::set<std::string>{"startgrid-data"}, "something was left beside");
}

// The calls as Windows takes them without long paths enabled, which Wine does not: a path of MAX_PATH
// characters or more (a new folder's of 248 or more) is refused unless it is written "\\?\...".
Win32FileCalls WithWindowsPathLimits() {
  const auto tooLong = [](LPCWSTR path, size_t limit) {
    return !std::wstring_view(path).starts_with(L"\\\\?\\") && wcslen(path) >= limit;
  };
  Win32FileCalls calls;
  calls.createFile = [=](LPCWSTR path, DWORD a, DWORD s, LPSECURITY_ATTRIBUTES sa, DWORD d, DWORD f, HANDLE t) {
    if (tooLong(path, MAX_PATH)) return SetLastError(ERROR_FILENAME_EXCED_RANGE), INVALID_HANDLE_VALUE;
    return CreateFileW(path, a, s, sa, d, f, t);
  };
  calls.createDirectory = [=](LPCWSTR path, LPSECURITY_ATTRIBUTES sa) {
    return tooLong(path, MAX_PATH - 12) ? FailWith(ERROR_FILENAME_EXCED_RANGE) : CreateDirectoryW(path, sa);
  };
  calls.moveFile = [=](LPCWSTR from, LPCWSTR to, DWORD flags) {
    return tooLong(from, MAX_PATH) || tooLong(to, MAX_PATH) ? FailWith(ERROR_FILENAME_EXCED_RANGE)
                                                             : MoveFileExW(from, to, flags);
  };
  calls.deleteFile = [=](LPCWSTR path) { return tooLong(path, MAX_PATH) ? FailWith(ERROR_FILENAME_EXCED_RANGE) : DeleteFileW(path); };
  calls.removeDirectory = [=](LPCWSTR path) {
    return tooLong(path, MAX_PATH) ? FailWith(ERROR_FILENAME_EXCED_RANGE) : RemoveDirectoryW(path);
  };
  return calls;
}

// A folder of data near the length limit of paths (MAX_PATH) is written, replaced and its former one,
// with a player's file in it, kept, under Windows' limits: the file calls take paths of any length.
void AFolderNearTheLengthLimitIsReplacedWhole() {
  std::string deep = scratch;
  while (deep.size() < 230) {
    deep += '\\';  // in steps: GCC 12 warns wrongly about "\\" + std::string (its bug 105651)
    deep.append(std::min<size_t>(40, 232 - deep.size()), 'd');
    CreateDirectoryW((L"\\\\?\\" + W(deep)).c_str(), nullptr);
  }
  const std::string folder = deep + "\\startgrid-data";
  const std::vector<uint8_t> base(54966, 0x42), other(54966, 0x43);
  Win32FileSystem files(WithWindowsPathLimits());
  const DataFolderWritten first = WriteWholeDataFolder(folder, base, "car 1\n", files, IfThere::Refuse);
  Check(!first.problem, "the first folder: " + first.problem.value_or(""));
  const std::wstring note = L"\\\\?\\" + W(folder + "\\notes.txt");
  const HANDLE file = CreateFileW(note.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  Check(file != INVALID_HANDLE_VALUE, "the note");
  CloseHandle(file);
  const DataFolderWritten replaced = WriteWholeDataFolder(folder, other, "car 2\n", files, IfThere::Replace);
  Check(!replaced.problem, "replaced: " + replaced.problem.value_or(""));
  Check(replaced.keptFormer == deep + "\\startgrid-data (replaced)", "kept as " + replaced.keptFormer);
  Check(replaced.keptFormerText.find("held files that startgrid did not write") != std::string::npos,
        replaced.keptFormerText);
  const DataFolderWritten again = WriteWholeDataFolder(folder, base, "car 1\n", files, IfThere::Replace);
  Check(!again.problem && again.keptFormer.empty(), "replaced again: " + again.problem.value_or(again.keptFormer));
  FileStatus status;
  const std::unique_ptr<OpenFolder> opened = files.Open(deep, status);
  Check(opened && opened->List("", status).value_or(std::vector<FolderEntry>{}).size() == 3,
        "entries beside: " + status.reason);  // the folder, the kept one and the lock file
}

// A file put in the place of the one looked at, right before it is opened to be read, is not read.
void AFileReplacedBetweenTheLookAndTheOpenIsNotRead() {
  Write(In("profile"), "profile");
  bool swap = false;
  Win32FileCalls calls;
  calls.createFile = [&](LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                         DWORD flags, HANDLE model) {
    if (swap && access == GENERIC_READ) {
      Write(In("other"), "other");
      MoveFileExW(W(In("other")).c_str(), W(In("profile")).c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    return CreateFileW(path, access, share, security, disposition, flags, model);
  };
  Win32FileSystem files(calls);
  FileStatus status;
  const std::unique_ptr<OpenFolder> folder = files.Open(scratch, status);
  Check(folder != nullptr, "open: " + status.reason);
  FileIdentity identity{1, 2, 3};
  const std::vector<uint8_t> profile = {'p', 'r', 'o', 'f', 'i', 'l', 'e'};
  Check(folder->ReadFile("", "profile", 100, status, &identity) == profile, "read as it is: " + status.reason);
  Check(identity != FileIdentity{1, 2, 3}, "no identity told for the file read");
  swap = true;
  identity = {1, 2, 3};
  Check(!folder->ReadFile("", "profile", 100, status, &identity), "the file put in its place was read");
  Check(status.code == FileStatus::Code::Replaced, "answer: " + status.reason);
  Check(identity == FileIdentity{1, 2, 3}, "an identity was told for a file not read");
}

// Under Wine a path of the drive Z: leads to the Linux file itself: a device there is named, never opened.
void ALinuxDeviceIsNeverOpened() {
  std::vector<std::wstring> opened;
  Win32FileCalls calls;
  calls.createFile = [&](LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                         DWORD flags, HANDLE model) {
    opened.push_back(path);
    return CreateFileW(path, access, share, security, disposition, flags, model);
  };
  Win32FileSystem files(calls);
  FileStatus status;
  const std::unique_ptr<OpenFolder> folder = files.Open("Z:\\dev", status);
  Check(folder != nullptr, "Z:\\dev: " + status.reason);
  Check(!folder->ReadFile("", "zero", 100, status), "Z:\\dev\\zero was read");
  Check(status.code == FileStatus::Code::NotAFile && status.found == EntryKind::Device, "answer: " + status.reason);
  Check(opened.empty(), "Z:\\dev\\zero was opened");
}

}  // namespace
}  // namespace startgrid

int wmain(int argc, wchar_t** argv) {
  using namespace startgrid;
  if (argc == 4 && std::wstring_view(argv[1]) == L"--hold") {
    Store holder;
    const StoreResult held = holder.store.Hold(Narrow(argv[2]));
    std::printf("%s\n", held.ok ? "held" : held.reason.c_str());
    std::fflush(stdout);
    if (!held.ok) return 1;
    Sleep(static_cast<DWORD>(_wtoi(argv[3])));
    return 0;
  }
  if (argc == 2 && std::wstring_view(argv[1]) == L"--fixture-plan") {
    for (const fixture::Part& part : fixture::kParts) std::printf("%s %s\n", fixture::MadeName(part.made), part.path);
    return 0;
  }
  const bool linkToDeviceIsADevice = argc == 4 && std::wstring_view(argv[3]) == L"--link-to-device-is-a-device";
  if ((argc == 3 || linkToDeviceIsADevice) && std::wstring_view(argv[1]) == L"--fixture") {
    Win32FileSystem files;
    const std::vector<std::string> wrong =
        fixture::Check(files, Narrow(argv[2]), linkToDeviceIsADevice ? EntryKind::Device : EntryKind::Link);
    for (const std::string& line : wrong) std::printf("%s\n", line.c_str());
    return wrong.empty() ? 0 : 1;
  }
  if (argc != 2) {
    std::fputs(
        "usage: win32_store_test.exe SCRATCH_FOLDER | --hold SAVE_FOLDER MILLISECONDS | --fixture-plan | "
        "--fixture FOLDER [--link-to-device-is-a-device]\n",
        stderr);
    return 2;
  }
  const std::string root = Narrow(argv[1]);
  const struct {
    const char* name;
    void (*run)();
  } cases[] = {
      {"writes_and_patches_a_profile_whole", WritesAndPatchesAProfileWhole},
      {"a_failed_replace_leaves_the_profile_as_it_was", AFailedReplaceLeavesTheProfileAsItWas},
      {"failures_while_creating_leave_nothing", FailuresWhileCreatingLeaveNothing},
      {"another_runs_lock_is_waited_for_then_reported", AnotherRunsLockIsWaitedForThenReported},
      {"clears_only_what_a_writer_makes", ClearsOnlyWhatAWriterMakes},
      {"a_name_taken_while_writing_leaves_nothing", ANameTakenWhileWritingLeavesNothing},
      {"a_read_only_profile_is_left_as_it_is", AReadOnlyProfileIsLeftAsItIs},
      {"a_pack_goes_only_into_this_runs_profile", APackGoesOnlyIntoThisRunsProfile},
      {"a_writer_at_work_keeps_its_lock_and_its_entries", AWriterAtWorkKeepsItsLockAndItsEntries},
      {"a_second_writer_beside_a_held_first_changes_nothing", ASecondWriterBesideAHeldFirstChangesNothing},
      {"a_folder_that_windows_keeps_in_place_is_told_and_left_as_it_was",
       AFolderThatWindowsKeepsInPlaceIsToldAndLeftAsItWas},
      {"a_folder_near_the_length_limit_is_replaced_whole", AFolderNearTheLengthLimitIsReplacedWhole},
      {"a_file_replaced_between_the_look_and_the_open_is_not_read", AFileReplacedBetweenTheLookAndTheOpenIsNotRead},
      {"a_linux_device_is_never_opened", ALinuxDeviceIsNeverOpened},
  };
  int failed = 0;
  for (const auto& c : cases) {
    scratch = root + "\\" + c.name;
    CreateDirectoryW(W(scratch).c_str(), nullptr);
    try {
      c.run();
      std::printf("ok   %s\n", c.name);
    } catch (const Failed& failure) {
      ++failed;
      std::printf("FAIL %s: %s\n", c.name, failure.what.c_str());
    }
    EmptyFolder(scratch);
    RemoveDirectoryW(W(scratch).c_str());
  }
  std::printf("%d failed\n", failed);
  return failed ? 1 : 0;
}
