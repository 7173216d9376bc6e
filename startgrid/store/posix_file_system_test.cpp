/*
 * Tests the POSIX file layer on real files in a fresh temporary tree, mostly through a
 * ProfileStore built on it and partly through calls made straight on an opened folder. Each test
 * gets a root holding "save", where writers work, and "outside", which no writer should touch:
 * anything that appears or changes there means a link was followed. FileSizeLimit makes writes
 * fail part way, as on a full disk, and PosixFileCalls hooks the open that reads a file so a test
 * can change what is at the name. InChild with RecordLock runs a competing locker in another
 * process, because fcntl record locks held by one process never conflict with each other.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <set>

#include "store/posix_file_system.h"
#include "store/profile_store.h"
#include "store/testing/file_kinds_fixture.h"
#include "store/testing/memory_file_system.h"

namespace startgrid {
namespace {

namespace fs = std::filesystem;

// Files larger than `bytes` cannot be written while this lives: writes fail with EFBIG.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered, so the destructor may raise it back to the saved value, which
  // never exceeds the unchanged hard limit.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the test
    // process with the signal.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is restored before the handler, so no write made after the signal is handled again
  // can still hit the lowered limit.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  // The limits in force when the object was made; zeroed until getrlimit fills them.
  rlimit saved_{};
  // The SIGXFSZ handler that was set before, put back on destruction.
  void (*previous_)(int) = nullptr;
};

class PosixFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place with an unused name and creates that folder,
    // so pattern then holds its path.
    char pattern[] = "/tmp/sg_store_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    save = root + "/save";
    // outside sits beside save, not in it; tests point links at it and then check that it is
    // unchanged.
    outside = root + "/outside";
    fs::create_directory(save);
    fs::create_directory(outside);
  }
  // remove_all deletes links themselves, not their targets, so tearing down stays inside the root.
  void TearDown() override { fs::remove_all(root); }

  // A missing or unreadable file reads as an empty vector, since the stream then yields nothing.
  static std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The temporary stream creates or truncates the file and closes it at the end of the statement,
  // so the text is on disk before the next line runs.
  static void Write(const std::string& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }
  // Names directly in the folder, without recursing; the lock file is left out because writers
  // leave it behind and it belongs to no profile.
  static std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
      if (e.path().filename() != kLockFileName) names.insert(e.path().filename());
    }
    return names;
  }

  std::string root, save, outside;
  // 54966 bytes, more than the 20000 bytes a FileSizeLimit below allows, so that limit stops its
  // write part way.
  const std::vector<uint8_t> profile = std::vector<uint8_t>(54966, 0x5A);
};

// The writer over real files.
struct PosixStore {
  // files is declared before store, so it is fully built before store's constructor receives it.
  explicit PosixStore(bool renameNoReplace = true) : files(renameNoReplace), store(files, AsciiNameClash) {}
  ProfileStore* operator->() { return &store; }
  PosixFileSystem files;
  ProfileStore store;
};

TEST_F(PosixFileSystemTest, CreatesTheFolderWithItsCompleteFileAndNothingElse) {
  // Each rename mode writes its own name into the same save folder, so both profiles stay side by
  // side, as the last check expects.
  for (const bool renameNoReplace : {true, false}) {
    PosixStore store(renameNoReplace);
    const std::string name = renameNoReplace ? "abc" : "Abc2";
    const StoreResult created = store->CreateProfile(save, name, profile);
    ASSERT_TRUE(created.ok) << created.reason;
    // A profile is a folder holding one file of the same name, here save/abc/abc or
    // save/Abc2/Abc2, and nothing else.
    EXPECT_EQ(Read(save + "/" + name + "/" + name), profile);
    EXPECT_EQ(Entries(save + "/" + name), std::set<std::string>{name});
    EXPECT_EQ(store->Separator(), '/');
  }
  EXPECT_EQ(Entries(save), (std::set<std::string>{"abc", "Abc2"}));
}

// For every kind of entry already at save/abc, in both rename modes, creating "abc" must be
// refused as already existing, without adding or removing an entry in save, without writing into
// outside, and keeping a file's content.
TEST_F(PosixFileSystemTest, NeverReplacesOrFollowsWhatIsAtTheProfilesPlace) {
  const struct {
    const char* what;
    void (*arrange)(const std::string& place, const std::string& outside);
  } cases[] = {
      {"a profile",
       [](const std::string& p, const std::string&) {
         fs::create_directory(p);
         Write(p + "/x", "keep");
       }},
      {"an empty folder", [](const std::string& p, const std::string&) { fs::create_directory(p); }},
      {"a file", [](const std::string& p, const std::string&) { Write(p, "keep"); }},
      {"a link to a folder elsewhere", [](const std::string& p, const std::string& o) { fs::create_symlink(o, p); }},
      {"a link to nowhere", [](const std::string& p, const std::string& o) { fs::create_symlink(o + "/none", p); }},
  };
  for (const bool renameNoReplace : {true, false}) {
    for (const auto& c : cases) {
      const std::string place = save + "/abc";
      // Each case arranges its own entry at the place and the loop's end removes it, so cases
      // never see one another's leftovers.
      c.arrange(place, outside);
      const std::set<std::string> before = Entries(save);
      PosixStore store(renameNoReplace);
      const StoreResult created = store->CreateProfile(save, "abc", profile);
      EXPECT_FALSE(created.ok) << c.what;
      EXPECT_TRUE(created.alreadyExists) << c.what;
      EXPECT_EQ(Entries(save), before) << c.what << ": a temporary entry was left";
      EXPECT_TRUE(Entries(outside).empty()) << c.what << ": written through a link";
      // symlink_status does not follow a link, so only a real file at the place is read back,
      // never a link's target.
      if (fs::is_regular_file(fs::symlink_status(place))) {
        EXPECT_EQ(Read(place), std::vector<uint8_t>({'k', 'e', 'e', 'p'})) << c.what;
      }
      fs::remove_all(place);
    }
  }
}

// The writers look at a folder more than once through one opening (the profile's name right before it
// is published, leftovers before they are mended): each look sees every entry.
TEST_F(PosixFileSystemTest, EveryListingOfAnOpenFolderSeesEveryEntry) {
  // One folder and one file, so each listing must report exactly two entries.
  fs::create_directory(save + "/ABC");
  Write(save + "/x", "x");
  PosixFileSystem files;
  FileStatus status;
  const std::unique_ptr<OpenFolder> opened = files.Open(save, status);
  ASSERT_TRUE(opened);
  // Three listings through the same opening: a listing that used up the opening's read position
  // would leave the next one short.
  for (int look = 1; look <= 3; ++look) {
    const std::optional<std::vector<FolderEntry>> entries = opened->List("", status);
    ASSERT_TRUE(entries) << status.reason;
    EXPECT_EQ(entries->size(), 2u) << "look " << look;
  }
}

TEST_F(PosixFileSystemTest, AFailedWriteLeavesTheSaveFolderAsItWas) {
  // The existing entry "other" shows that a failed write removes only what it made.
  Write(save + "/other", "x");
  PosixStore store;
  {
    const FileSizeLimit limit(20000);  // a full disk, as far as this file goes
    const StoreResult created = store->CreateProfile(save, "abc", profile);
    EXPECT_FALSE(created.ok);
    EXPECT_FALSE(created.alreadyExists);
    EXPECT_EQ(created.reason, "File too large");
  }
  // Only "other" is left: no profile folder and no temporary entry from the failed write.
  EXPECT_EQ(Entries(save), std::set<std::string>{"other"});
  // A save folder that does not exist fails with the system's text for ENOENT, not as already
  // existing.
  const StoreResult missing = store->CreateProfile(save + "/gone", "abc", profile);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.reason, "No such file or directory");
  // The name is free again: the next try writes the profile.
  EXPECT_TRUE(store->CreateProfile(save, "abc", profile).ok);
}

TEST_F(PosixFileSystemTest, ClearsOnlyTheLeftoversOfInterruptedRuns) {
  // Left by interrupted runs: a patched copy, a temporary folder with a partly written profile, and
  // one of version 1.2.0.
  const std::string copy = WriterTemporaryName(1), folder = WriterTemporaryName(2);
  // Leftovers to be cleared: a file and a folder under names from WriterTemporaryName, and
  // ~startgrid-1.tmp holding only a file abc.
  Write(save + "/" + copy, "half");
  fs::create_directory(save + "/" + folder);
  Write(save + "/" + folder + "/abc", "half");
  fs::create_directory(save + "/~startgrid-1.tmp");
  Write(save + "/~startgrid-1.tmp/abc", "half");
  // Not what a writer makes: kept, with all that is in it.
  fs::create_directory(save + "/~startgrid-0.tmp");
  Write(save + "/~startgrid-0.tmp/holiday.jpg", "keep");
  Write(save + "/~startgrid-0.tmp/notes.txt", "keep");
  // ~startgrid-2.tmp holds a folder besides its file abc, so it is not kept as a leftover's shape
  // and must stay.
  fs::create_directories(save + "/~startgrid-2.tmp/inner");
  Write(save + "/~startgrid-2.tmp/inner/abc", "keep");
  Write(save + "/~startgrid-2.tmp/abc", "keep");
  Write(outside + "/target", "keep");
  // Links under temporary names point into outside; clearing must not touch their targets.
  fs::create_symlink(outside + "/target", save + "/~startgrid-3.tmp");
  fs::create_symlink(outside, save + "/~startgrid-4.tmp");
  // Names close to the temporary pattern but not matching it: a non-digit, a leading zero, no
  // tilde, a trailing suffix.
  for (const char* name : {"~startgrid-x.tmp", "~startgrid-01.tmp", "startgrid-5.tmp", "~startgrid-6.tmpx"}) {
    Write(save + "/" + name, "keep");
  }

  PosixStore store;
  // One create of a new name is enough to run the clearing of leftovers and check its result.
  ASSERT_TRUE(store->CreateProfile(save, "new", profile).ok);
  // Only the three leftovers are gone; each kept folder keeps all it held, and the link target
  // keeps its content.
  EXPECT_EQ(Entries(save), (std::set<std::string>{"new", "~startgrid-0.tmp", "~startgrid-2.tmp", "~startgrid-3.tmp",
                                                  "~startgrid-4.tmp", "~startgrid-x.tmp", "~startgrid-01.tmp",
                                                  "startgrid-5.tmp", "~startgrid-6.tmpx"}));
  EXPECT_EQ(Entries(save + "/~startgrid-0.tmp"), (std::set<std::string>{"holiday.jpg", "notes.txt"}));
  EXPECT_EQ(Entries(save + "/~startgrid-2.tmp"), (std::set<std::string>{"inner", "abc"}));
  EXPECT_EQ(Entries(save + "/~startgrid-2.tmp/inner"), std::set<std::string>{"abc"});
  EXPECT_EQ(Entries(outside), std::set<std::string>{"target"});
  EXPECT_EQ(Read(outside + "/target"), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
}

// Two openings of one folder stand for two runs: each gets its own lock descriptor, so they
// contend as separate runs would.
TEST_F(PosixFileSystemTest, TheLockFileLetsOneWriterInAtATime) {
  PosixFileSystem files;
  FileStatus status;
  std::unique_ptr<OpenFolder> first = files.Open(save, status);
  std::unique_ptr<OpenFolder> second = files.Open(save, status);
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(first->TryLock().ok());
  EXPECT_EQ(second->TryLock().code, FileStatus::Code::Busy);
  // Destroying the opening closes its lock descriptor, which frees the lock without any explicit
  // unlock.
  first.reset();  // the run ends, however it ends
  EXPECT_TRUE(second->TryLock().ok());
  // The lock file stays, empty, and never counts as anything of a profile's.
  EXPECT_EQ(fs::file_size(save + "/" + kLockFileName), 0u);
  // The lock file's name must not match the temporary pattern, so the clearing of leftovers never
  // takes it for one.
  EXPECT_FALSE(IsWriterTemporaryName(kLockFileName));
  second.reset();
  // With the lock file gone, the next TryLock in a read-only folder (0500) has to create the file
  // and cannot.
  fs::remove(save + "/" + kLockFileName);
  ::chmod(save.c_str(), 0500);
  // Opening only reads the folder, so it still succeeds in a read-only folder; only taking the
  // lock needs to write.
  const std::unique_ptr<OpenFolder> readOnly = files.Open(save, status);
  ASSERT_TRUE(readOnly);
  if (::geteuid() != 0) {  // root writes anywhere
    const FileStatus refused = readOnly->TryLock();
    EXPECT_EQ(refused.code, FileStatus::Code::Failed);
    EXPECT_EQ(refused.reason, std::string(kLockFileName) + ": Permission denied");
  }
  ::chmod(save.c_str(), 0700);
}

// Builds one entry per fixture part, of the kind the part asks for, with links leading into
// outside or to /dev/zero, then lets fixture::Check compare what the file system reports with what
// each part expects.
TEST_F(PosixFileSystemTest, EveryKindOfEntryIsSeenAsOnEverySystem) {
  const std::string fixtureFolder = root + "/fixture";
  fs::create_directory(fixtureFolder);
  Write(outside + "/file", "keep");
  fs::create_directory(outside + "/folder");
  for (const fixture::Part& part : fixture::kParts) {
    const std::string path = fixtureFolder + "/" + part.path;
    switch (part.made) {
      case fixture::Made::File: Write(path, "profile"); break;
      case fixture::Made::Folder: fs::create_directory(path); break;
      case fixture::Made::LinkToFile: fs::create_symlink(outside + "/file", path); break;
      case fixture::Made::LinkToFolder: fs::create_symlink(outside + "/folder", path); break;
      case fixture::Made::LinkToDevice: fs::create_symlink("/dev/zero", path); break;
      case fixture::Made::Fifo: ::mkfifo(path.c_str(), 0600); break;
      case fixture::Made::ReadOnlyFile:
        Write(path, "profile");
        ::chmod(path.c_str(), 0444);
        break;
    }
  }
  PosixFileSystem files;
  // Check returns one message per mismatch, so an empty list means every kind was seen as
  // expected.
  EXPECT_EQ(fixture::Check(files, fixtureFolder), std::vector<std::string>{});
  // The profile and the link targets must still hold what they held: checking writes nothing
  // through links.
  EXPECT_EQ(Read(fixtureFolder + "/abc/abc"), std::vector<uint8_t>({'p', 'r', 'o', 'f', 'i', 'l', 'e'}));
  EXPECT_EQ(Read(outside + "/file"), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
  EXPECT_TRUE(fs::is_empty(outside + "/folder"));
}

// Every non-regular kind must be refused as NotAFile with the kind found, and the hooked open must
// never run for them; only the regular file is opened, once.
TEST_F(PosixFileSystemTest, OnlyARegularFileIsOpenedToBeRead) {
  Write(save + "/profile", "profile");
  Write(outside + "/file", "keep");
  ::mkfifo((save + "/fifo").c_str(), 0600);
  fs::create_directory(save + "/folder");
  fs::create_symlink(outside + "/file", save + "/link");
  fs::create_symlink("/dev/zero", save + "/zlink");
  std::vector<std::string> opened;
  PosixFileCalls calls;
  // Records each name the read open is called for, then opens it as the real call would.
  calls.openToRead = [&](int folder, const char* name, int flags) {
    opened.push_back(name);
    return ::openat(folder, name, flags);
  };
  PosixFileSystem files(true, true, calls);
  const struct {
    const char* folder;
    const char* name;
    EntryKind found;
  } cases[] = {
      {"save", "fifo", EntryKind::Pipe},  {"save", "folder", EntryKind::Folder}, {"save", "link", EntryKind::Link},
      {"save", "zlink", EntryKind::Link}, {"/dev", "null", EntryKind::Device},
  };
  for (const auto& c : cases) {
    FileStatus status;
    // "save" stands for the test's save folder; /dev is opened as given to reach a device node.
    const std::unique_ptr<OpenFolder> folder = files.Open(std::string(c.folder) == "save" ? save : c.folder, status);
    ASSERT_TRUE(folder) << c.name << ": " << status.reason;
    EXPECT_FALSE(folder->ReadFile("", c.name, 100, status)) << c.name;
    EXPECT_EQ(status.code, FileStatus::Code::NotAFile) << c.name;
    EXPECT_EQ(status.found, c.found) << c.name;
  }
  // Empty: each kind was judged without opening, so no FIFO or device was opened.
  EXPECT_EQ(opened, std::vector<std::string>{}) << "opened before it was known to be a file";
  FileStatus status;
  const std::unique_ptr<OpenFolder> folder = files.Open(save, status);
  EXPECT_EQ(folder->ReadFile("", "profile", 100, status), std::vector<uint8_t>({'p', 'r', 'o', 'f', 'i', 'l', 'e'}));
  EXPECT_EQ(opened, std::vector<std::string>{"profile"});
}

// The swap runs inside the hooked open, just before the real openat, so the entry changes after it
// was seen as a regular file and before it is opened.
TEST_F(PosixFileSystemTest, WhatTakesTheFilesPlaceBetweenTheLookAndTheOpenIsNotRead) {
  const std::string place = save + "/profile";
  const struct {
    const char* what;
    std::function<void(const std::string& place, const std::string& outside)> swap;
    FileStatus::Code code;
    EntryKind found;  // with NotAFile
  } cases[] = {
      {"another file",
       [](const std::string& p, const std::string& o) {
         Write(o + "/other", "other");
         fs::rename(o + "/other", p);
       },
       FileStatus::Code::Replaced, EntryKind::Other},
      {"a FIFO",
       [](const std::string& p, const std::string& o) {
         ::mkfifo((o + "/fifo").c_str(), 0600);
         fs::rename(o + "/fifo", p);
       },
       FileStatus::Code::NotAFile, EntryKind::Pipe},
      {"a link",
       [](const std::string& p, const std::string& o) {
         Write(o + "/target", "other");
         fs::create_symlink(o + "/target", o + "/link");
         fs::rename(o + "/link", p);
       },
       FileStatus::Code::NotAFile, EntryKind::Link},
      {"nothing", [](const std::string& p, const std::string&) { fs::remove(p); }, FileStatus::Code::Missing,
       EntryKind::Other},
  };
  for (const auto& c : cases) {
    Write(place, "profile");
    PosixFileCalls calls;
    calls.openToRead = [&](int folder, const char* name, int flags) {
      c.swap(place, outside);
      return ::openat(folder, name, flags);
    };
    PosixFileSystem files(true, true, calls);
    FileStatus status;
    const std::unique_ptr<OpenFolder> folder = files.Open(save, status);
    ASSERT_TRUE(folder) << status.reason;
    // Preset to arbitrary values, so any write to it by a failed read shows.
    FileIdentity identity{1, 2, 3};
    EXPECT_EQ(folder->ReadFile("", "profile", 100, status, &identity), std::nullopt) << c.what;
    EXPECT_EQ(status.code, c.code) << c.what << ": " << status.reason;
    if (c.code == FileStatus::Code::NotAFile) {
      EXPECT_EQ(status.found, c.found) << c.what;
    }
    EXPECT_EQ(identity, (FileIdentity{1, 2, 3})) << c.what << ": an identity was told for a file not read";
    // Each case starts again from a fresh file at place and an empty outside.
    fs::remove(place);
    fs::remove_all(outside);
    fs::create_directory(outside);
  }
}

// Runs `inChild` in a child process (another run, for the locks); its exit status.
int InChild(const std::function<int()>& inChild) {
  // The child leaves with _exit, so it runs no exit handlers or test teardown in its copy of the
  // process; the callable's return value becomes its exit status.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(inChild());
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal reports 255, which no RecordLock result equals.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// The lock the process's record locks take for the file's first byte, as Wine takes it for LockFileEx.
int RecordLock(const std::string& path) {
  // Callers run this in a child, since record locks of the test's own process would not conflict
  // with one another.
  const int fd = ::open(path.c_str(), O_RDWR);
  // Zeroed, then type and length set: l_start 0 and l_len 1 cover the first byte only, the byte
  // LockFile locks.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_len = 1;
  // The descriptor is left open, so the lock lasts until the process exits; 0 means taken, 1
  // refused.
  return ::fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1;
}

TEST_F(PosixFileSystemTest, WithoutOpenFileDescriptionLocksTheLockStillKeepsWineRunsOut) {
  // With open file description locks off, the test asserts the lock still conflicts with a record
  // lock in either direction.
  PosixFileSystem files(true, /*openFileDescriptionLocks=*/false);
  FileStatus status;
  std::unique_ptr<OpenFolder> held = files.Open(save, status);
  ASSERT_TRUE(held && held->TryLock().ok());
  const std::string lock = save + "/" + kLockFileName;
  // 1: the child's record lock was refused while this run held the lock.
  EXPECT_EQ(InChild([&] { return RecordLock(lock); }), 1) << "a Wine run would have taken the lock";
  held.reset();
  // A Wine run holds it: this one waits.
  int ready[2], done[2];
  // Two pipes form a handshake: ready carries the child's lock result, done tells the child when
  // to exit and so release its lock.
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t wine = ::fork();
  if (wine == 0) {
    // The child's read on done blocks until the parent writes, so its record lock is held while
    // the parent tries.
    char byte = static_cast<char>(RecordLock(lock));
    ::write(ready[1], &byte, 1);
    ::read(done[0], &byte, 1);
    ::_exit(0);
  }
  char taken = 1;
  // Waits until the child has tried; 0 means its record lock was granted.
  ASSERT_EQ(::read(ready[0], &taken, 1), 1);
  ASSERT_EQ(taken, 0);
  held = files.Open(save, status);
  EXPECT_EQ(held->TryLock().code, FileStatus::Code::Busy);
  ::write(done[1], "x", 1);
  ::waitpid(wine, nullptr, 0);
  // waitpid returns after the child exited, and its exit released the record lock, so this TryLock
  // now succeeds.
  EXPECT_TRUE(held->TryLock().ok());
  // Closes both ends of both pipes.
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

TEST_F(PosixFileSystemTest, ALockFileReplacedWhileARunWaitedIsNotTakenForTheLock) {
  PosixFileSystem files;
  FileStatus status;
  // The expectations: once the lock file was removed and a new one made and locked, the waiting
  // opening stays Busy after the old file's holder leaves, and gets the lock only when the new
  // file's holder leaves.
  std::unique_ptr<OpenFolder> first = files.Open(save, status), waiting = files.Open(save, status),
                              third = files.Open(save, status);
  ASSERT_TRUE(first->TryLock().ok());
  EXPECT_EQ(waiting->TryLock().code, FileStatus::Code::Busy);  // it has the lock file open now
  fs::remove(save + "/" + kLockFileName);                      // someone removes it
  // The third opening creates a new lock file at the name and locks it, since nothing holds the
  // new file yet.
  ASSERT_TRUE(third->TryLock().ok()) << "a new lock file, a new lock";
  first.reset();
  // The file the waiting run holds open is free now, but it is no longer the lock file.
  EXPECT_EQ(waiting->TryLock().code, FileStatus::Code::Busy);
  third.reset();
  EXPECT_TRUE(waiting->TryLock().ok());
}

// Each case puts something other than a regular file at the lock file's name; creating a profile
// must then fail with a message naming what is there, create no entry, and leave the link target
// as it was.
TEST_F(PosixFileSystemTest, WhatIsNoLockFileAtItsPlaceIsNamedAndLeftAlone) {
  Write(outside + "/target", "keep");
  const std::string lock = save + "/" + kLockFileName;
  const struct {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"a link", [&] { fs::create_symlink(outside + "/target", lock); }},
      {"a link", [&] { fs::create_symlink(outside + "/none", lock); }},
      {"a folder", [&] { fs::create_directory(lock); }},
      {"a FIFO", [&] { ::mkfifo(lock.c_str(), 0600); }},
  };
  // Both links, to an existing target and to nowhere, are reported with the same words.
  for (const auto& c : cases) {
    c.arrange();
    PosixStore store;
    const StoreResult refused = store->CreateProfile(save, "abc", profile);
    EXPECT_EQ(refused.reason, std::string("The save folder cannot be locked for writing: ~startgrid.lock is ") +
                                  c.what +
                                  ", not the file startgrid makes there. It is the empty file by which runs of "
                                  "startgrid take turns in this folder; removing it is safe while no startgrid "
                                  "runs.")
        << c.what;
    // Entries leaves out the lock file's name, so this checks that no profile folder or temporary
    // entry was made.
    EXPECT_EQ(Entries(save), std::set<std::string>{}) << c.what;
    // fs::remove takes away a link, an empty folder or a FIFO alike, clearing the name for the
    // next case.
    fs::remove(lock);
  }
  EXPECT_EQ(Read(outside + "/target"), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
  EXPECT_EQ(Entries(outside), std::set<std::string>{"target"}) << "a link's target was made";
}

// A patch list applies wholly or not at all, keeps the file's permissions, and is refused for
// read-only files, positions outside the file, overlong files and failed writes, with no temporary
// entry left behind.
TEST_F(PosixFileSystemTest, PatchesTheWholeListOrNothing) {
  PosixStore store;
  ASSERT_TRUE(store->CreateProfile(save, "abc", std::vector<uint8_t>{0, 0, 0, 0, 0}).ok);
  const std::string file = save + "/abc/abc";
  ::chmod(file.c_str(), 0640);
  // Positions count from 1: position 2 sets byte index 1, so on five zero bytes this list gives
  // {0, 0xAA, 0xBB, 0, 0xCC}, with 5 the last byte.
  const PatchRecord patches[] = {{2, 0xAA}, {3, 0xBB}, {5, 0xCC}};
  ASSERT_TRUE(store->PatchProfile(save, "abc", patches).ok);
  const std::vector<uint8_t> patched = {0, 0xAA, 0xBB, 0, 0xCC};
  EXPECT_EQ(Read(file), patched);
  // The patched file keeps the 0640 set before patching.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0640));
  // A profile marked read-only (no one may write it) is left as it is, mark included; the message gives the
  // command that clears the mark, the path quoted for a shell.
  ::chmod(file.c_str(), 0444);
  EXPECT_EQ(store->PatchProfile(save, "abc", patches).reason,
            "The profile file is marked read-only; clear the mark (chmod u+w '" + file + "') to apply an unlock pack.");
  // A single quote inside the path closes the quoting, adds an escaped quote and reopens it: it's
  // becomes it'\''s.
  EXPECT_EQ(ChmodCommand("/a/it's b"), "chmod u+w '/a/it'\\''s b'");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0444));
  ::chmod(file.c_str(), 0640);

  // Position 1 is valid but 6 is past a 5-byte file, so the whole list is refused and byte 1 stays
  // as the first patch left it.
  const PatchRecord outsideTheFile[] = {{1, 1}, {6, 1}};
  const PatchRecord zero[] = {{0, 1}};
  EXPECT_EQ(store->PatchProfile(save, "abc", outsideTheFile).reason, "Position 6 lies outside the file.");
  // Position 0 must be refused too.
  EXPECT_FALSE(store->PatchProfile(save, "abc", zero).ok);
  {
    // A 3-byte limit is below the file's 5 bytes, so writing the patched bytes fails with EFBIG.
    const FileSizeLimit limit(3);
    EXPECT_EQ(store->PatchProfile(save, "abc", patches).reason, "File too large");
  }
  // After three refused lists the file still holds the first patch's bytes, and no temporary entry
  // is left in save or in the profile's folder.
  EXPECT_EQ(Read(file), patched);
  EXPECT_EQ(Entries(save), std::set<std::string>{"abc"});
  EXPECT_EQ(Entries(save + "/abc"), std::set<std::string>{"abc"});

  // No more than one byte past the largest file a patch takes is read.
  fs::resize_file(file, kLargestPatchedFile);
  // A file of exactly kLargestPatchedFile bytes is patched; one byte more is refused by its
  // length, which the message gives as 1048576, and its size stays as it was.
  EXPECT_TRUE(store->PatchProfile(save, "abc", patches).ok);
  fs::resize_file(file, kLargestPatchedFile + 1);
  EXPECT_EQ(store->PatchProfile(save, "abc", patches).reason, "The file is longer than 1048576 bytes.");
  EXPECT_EQ(fs::file_size(file), kLargestPatchedFile + 1);
}

// A patch needs a profile this run wrote, and the file at its place must still be that one; each
// case alters the place after creating and must be refused with its own reason while nothing in
// outside changes.
TEST_F(PosixFileSystemTest, APatchNeverCreatesAProfileOrWritesThroughALink) {
  PosixStore store;
  const PatchRecord patches[] = {{1, 0xFF}};
  EXPECT_EQ(store->PatchProfile(save, "none", patches).reason, "This run wrote no profile of that name.");
  Write(outside + "/target", "keep");
  fs::create_directory(outside + "/folder");
  Write(outside + "/folder/lf", "keep");
  const struct {
    const char* name;
    void (*swap)(const std::string& profile, const std::string& outside);  // profile: its folder
    const char* reason;
  } cases[] = {
      {"lf",
       [](const std::string& p, const std::string& o) {
         fs::remove(p + "/lf");
         fs::create_symlink(o + "/target", p + "/lf");
       },
       "The profile file was replaced meanwhile: a link is at its place."},
      {"ld",
       [](const std::string& p, const std::string& o) {
         fs::remove_all(p);
         fs::create_symlink(o + "/folder", p);
       },
       "The profile file was replaced meanwhile: a link is at its place."},
      {"gone", [](const std::string& p, const std::string&) { fs::remove_all(p); },
       "The profile file was removed meanwhile."},
      {"twin",
       [](const std::string& p, const std::string&) {
         // Same name and same bytes but a new file, so the refusal cannot rest on the content.
         const std::vector<uint8_t> bytes = Read(p + "/twin");
         fs::remove(p + "/twin");
         Write(p + "/twin", std::string(bytes.begin(), bytes.end()));
       },
       "The file at the profile's place is not the profile this run wrote: another run or program put it there "
       "after that one was removed."},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(store->CreateProfile(save, c.name, profile).ok) << c.name;
    c.swap(save + "/" + c.name, outside);
    EXPECT_EQ(store->PatchProfile(save, c.name, patches).reason, c.reason) << c.name;
  }
  EXPECT_EQ(Read(outside + "/target"), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
  EXPECT_EQ(Read(outside + "/folder/lf"), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
  // The twin's replacement is left as it was, with the original content.
  EXPECT_EQ(Read(save + "/twin/twin"), profile);
  // The links put in place stay links: no patched file was put over them.
  EXPECT_TRUE(fs::is_symlink(save + "/lf/lf") && fs::is_symlink(save + "/ld"));
  EXPECT_EQ(Entries(save), (std::set<std::string>{"lf", "ld", "twin"}));
}

}  // namespace
}  // namespace startgrid
