/*
 * Exercises PosixProfileStore on a real temporary directory. Each test gets a fresh root holding a
 * save folder and an outside folder, and the outside folder reveals any write that went through a
 * symbolic link. Tests call CreateProfile or PatchProfile, then use Read, Write and Entries to
 * check both the result and that nothing extra was left behind. FileSizeLimit lowers the process's
 * file-size limit so that a write fails partway, which reaches the failure paths without filling a
 * disk.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "profile/posix_profile_store.h"

namespace startgrid {
namespace {

namespace fs = std::filesystem;

// Files larger than `bytes` cannot be written while this lives: writes fail with EFBIG.
class FileSizeLimit {
 public:
  // The signal must be ignored first: while SIGXFSZ keeps its default action, exceeding the limit
  // ends the process instead of making the write fail with EFBIG. Only the soft limit is lowered,
  // so the destructor can raise it back.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undoes the constructor's two steps, so later tests run with the original limit and signal
  // handler.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

class PosixProfileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/sg_store_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    save = root + "/save";
    outside = root + "/outside";
    fs::create_directory(save);
    fs::create_directory(outside);
  }
  // remove_all deletes symbolic links themselves and not their targets; outside lies under root
  // and goes with it.
  void TearDown() override { fs::remove_all(root); }

  static std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const std::string& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }
  // Lists only the direct entries of a folder, not nested ones. A link appears under its own name
  // and is not followed.
  static std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
  }

  std::string root, save, outside;
  // Large enough that the 20000-byte limit in the failed-write test cuts the write partway.
  const std::vector<uint8_t> profile = std::vector<uint8_t>(54966, 0x5A);
};

TEST_F(PosixProfileStoreTest, CreatesTheFolderWithItsCompleteFileAndNothingElse) {
  // Each mode uses its own name, so both profiles end up side by side in save and the final check
  // sees both.
  for (const bool renameNoReplace : {true, false}) {
    PosixProfileStore store(renameNoReplace);
    const std::string name = renameNoReplace ? "abc" : "Abc2";
    const StoreResult created = store.CreateProfile(save, name, profile);
    ASSERT_TRUE(created.ok) << created.reason;
    EXPECT_EQ(Read(save + "/" + name + "/" + name), profile);
    EXPECT_EQ(Entries(save + "/" + name), std::set<std::string>{name});
    EXPECT_EQ(store.Separator(), '/');
  }
  EXPECT_EQ(Entries(save), (std::set<std::string>{"abc", "Abc2"}));
}

TEST_F(PosixProfileStoreTest, NeverReplacesOrFollowsWhatIsAtTheProfilesPlace) {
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
  // Every case starts from an empty place, because the arrangement is removed at the end of each
  // pass.
  for (const bool renameNoReplace : {true, false}) {
    for (const auto& c : cases) {
      const std::string place = save + "/abc";
      c.arrange(place, outside);
      const std::set<std::string> before = Entries(save);
      PosixProfileStore store(renameNoReplace);
      const StoreResult created = store.CreateProfile(save, "abc", profile);
      EXPECT_FALSE(created.ok) << c.what;
      EXPECT_TRUE(created.alreadyExists) << c.what;
      // An unchanged listing of save shows that the refused attempt left no temporary file or
      // folder behind.
      EXPECT_EQ(Entries(save), before) << c.what << ": a temporary entry was left";
      EXPECT_TRUE(Entries(outside).empty()) << c.what << ": written through a link";
      // symlink_status does not follow links, so only the plain-file case reaches the content
      // check.
      if (fs::is_regular_file(fs::symlink_status(place))) {
        EXPECT_EQ(Read(place), std::vector<uint8_t>({'k', 'e', 'e', 'p'})) << c.what;
      }
      fs::remove_all(place);
    }
  }
}

// A failed create must leave only the entries that were there before, and must report the error
// text rather than alreadyExists.
TEST_F(PosixProfileStoreTest, AFailedWriteLeavesTheSaveFolderAsItWas) {
  Write(save + "/other", "x");
  PosixProfileStore store;
  {
    // 20000 bytes is below the profile's 54966, so the write fails after part of the file is
    // written.
    const FileSizeLimit limit(20000);  // a full disk, as far as this file goes
    const StoreResult created = store.CreateProfile(save, "abc", profile);
    EXPECT_FALSE(created.ok);
    EXPECT_FALSE(created.alreadyExists);
    EXPECT_EQ(created.reason, "File too large");
  }
  EXPECT_EQ(Entries(save), std::set<std::string>{"other"});
  // A save folder that does not exist gives the ENOENT text, not alreadyExists.
  const StoreResult missing = store.CreateProfile(save + "/gone", "abc", profile);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.reason, "No such file or directory");
  // The name is free again: the next try writes the profile.
  EXPECT_TRUE(store.CreateProfile(save, "abc", profile).ok);
}

// Only a plain file, or a folder holding only plain files, named "~startgrid-", digits and ".tmp"
// is expected to go. Names with a leading zero or a non-digit, names without the tilde or with
// extra text after ".tmp", links, and folders holding a folder all stay.
TEST_F(PosixProfileStoreTest, ClearsOnlyTheLeftoversOfInterruptedRuns) {
  // Left by interrupted runs: a temporary file, a temporary folder with a partly written profile.
  Write(save + "/~startgrid-0.tmp", "half");
  fs::create_directory(save + "/~startgrid-1.tmp");
  Write(save + "/~startgrid-1.tmp/abc", "half");
  // Not the writer's, or not only: kept.
  fs::create_directories(save + "/~startgrid-2.tmp/inner");
  Write(outside + "/target", "keep");
  fs::create_symlink(outside + "/target", save + "/~startgrid-3.tmp");
  fs::create_symlink(outside, save + "/~startgrid-4.tmp");
  for (const char* name : {"~startgrid-x.tmp", "~startgrid-01.tmp", "startgrid-5.tmp", "~startgrid-6.tmpx"}) {
    Write(save + "/" + name, "keep");
  }
  // In use by a running writer (it holds the lock): kept.
  Write(save + "/~startgrid-7.tmp", "busy");
  // The lock is taken on a separate open descriptor. Its exclusive flock stays held until close,
  // so the store's own attempt to lock this file cannot succeed while it runs.
  const int busy = ::open((save + "/~startgrid-7.tmp").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);

  PosixProfileStore store;
  ASSERT_TRUE(store.CreateProfile(save, "new", profile).ok);
  ::close(busy);
  // "new" is the only entry added, and the two leftovers are the only ones removed.
  EXPECT_EQ(Entries(save), (std::set<std::string>{"new", "~startgrid-2.tmp", "~startgrid-3.tmp", "~startgrid-4.tmp",
                                                  "~startgrid-x.tmp", "~startgrid-01.tmp", "startgrid-5.tmp",
                                                  "~startgrid-6.tmpx", "~startgrid-7.tmp"}));
  EXPECT_EQ(Entries(save + "/~startgrid-2.tmp"), std::set<std::string>{"inner"});
  EXPECT_EQ(Entries(outside), std::set<std::string>{"target"});
  EXPECT_EQ(Read(outside + "/target"), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
}

// Positions are 1-based. On five zero bytes, {2,AA}, {3,BB} and {5,CC} give 0, AA, BB, 0, CC. The
// file's mode, set to 0640 here, must survive the patch.
TEST_F(PosixProfileStoreTest, PatchesTheWholeListOrNothing) {
  PosixProfileStore store;
  ASSERT_TRUE(store.CreateProfile(save, "abc", std::vector<uint8_t>{0, 0, 0, 0, 0}).ok);
  const std::string file = save + "/abc/abc";
  ::chmod(file.c_str(), 0640);
  const PatchRecord patches[] = {{2, 0xAA}, {3, 0xBB}, {5, 0xCC}};
  ASSERT_TRUE(store.PatchProfile(save, "abc", patches).ok);
  const std::vector<uint8_t> patched = {0, 0xAA, 0xBB, 0, 0xCC};
  EXPECT_EQ(Read(file), patched);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0640));

  // Position 6 lies past the 5-byte file, so the whole list is refused, including the valid {1,1}
  // before it. Position 0 is refused as well.
  const PatchRecord outsideTheFile[] = {{1, 1}, {6, 1}};
  const PatchRecord zero[] = {{0, 1}};
  EXPECT_EQ(store.PatchProfile(save, "abc", outsideTheFile).reason, "Position 6 lies outside the file.");
  EXPECT_FALSE(store.PatchProfile(save, "abc", zero).ok);
  {
    // With a 3-byte limit, rewriting the 5-byte file fails, and the checks below show the old
    // bytes kept and no temporary entry left.
    const FileSizeLimit limit(3);
    EXPECT_EQ(store.PatchProfile(save, "abc", patches).reason, "File too large");
  }
  EXPECT_EQ(Read(file), patched);
  EXPECT_EQ(Entries(save), std::set<std::string>{"abc"});
  EXPECT_EQ(Entries(save + "/abc"), std::set<std::string>{"abc"});
}

// A patch only changes an existing profile file reached without links: it creates no file and
// never writes to a link's target.
TEST_F(PosixProfileStoreTest, APatchNeverCreatesAProfileOrWritesThroughALink) {
  PosixProfileStore store;
  const PatchRecord patches[] = {{1, 0xFF}};
  EXPECT_EQ(store.PatchProfile(save, "none", patches).reason, "No such file or directory");
  fs::create_directory(save + "/empty");
  // A profile folder without its file is refused, and no file is created in it.
  EXPECT_FALSE(store.PatchProfile(save, "empty", patches).ok);
  EXPECT_TRUE(fs::is_empty(save + "/empty"));

  Write(outside + "/link", "keep");
  fs::create_directory(save + "/link");
  fs::create_symlink(outside + "/link", save + "/link/link");  // the profile file is a link
  fs::create_directory(outside + "/folder");
  Write(outside + "/folder/folder", "keep");
  fs::create_symlink(outside + "/folder", save + "/folder");  // the profile folder is a link
  for (const char* name : {"link", "folder"}) {
    EXPECT_FALSE(store.PatchProfile(save, name, patches).ok) << name;
  }
  EXPECT_EQ(Read(outside + "/link"), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
  EXPECT_EQ(Read(outside + "/folder/folder"), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
  // The link itself stays in place; it is not replaced by a regular file.
  EXPECT_TRUE(fs::is_symlink(save + "/link/link"));
  EXPECT_EQ(Entries(save), (std::set<std::string>{"empty", "link", "folder"}));
}

}  // namespace
}  // namespace startgrid
