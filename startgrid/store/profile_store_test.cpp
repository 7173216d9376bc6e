/*
 * Tests ProfileStore against an in-memory file system whose hooks (beforePublish, beforeWrite,
 * afterWrite, onPause) run test code at set moments inside a store call, so the save folder can be
 * changed between the store's own steps. Each fixture test starts with only the save folder kSave
 * present and, after creating or patching, compares the exact sets of folders, files and links
 * left behind. The cases cover name clashes in any letter case, waiting on another run's lock,
 * held turns, temporary names, clean-up of leftovers and patches that must land whole or not at
 * all. A last test checks the temporary-name and leftover rules directly.
 */
#include "store/profile_store.h"

#include <gtest/gtest.h>

#include "store/testing/memory_file_system.h"

namespace startgrid {
namespace {

constexpr const char* kSave = "C:\\NFS Underground 2";

// Builds the key of an entry directly inside kSave; the memory file system's keys join path parts
// with a backslash.
std::string In(std::string_view name) { return std::string(kSave) + "\\" + std::string(name); }

class ProfileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { files.folders.insert(kSave); }

  MemoryFileSystem files;
  // AsciiNameClash is the clash test: the cases below show "ABC", "aBc" and "Abc" all colliding
  // with "abc".
  ProfileStore store{files, AsciiNameClash};
  const std::vector<uint8_t> profile = std::vector<uint8_t>(64, 0x5A);
};

TEST_F(ProfileStoreTest, CreatesTheFolderWithItsFileAndLeavesNothingElse) {
  // One store creates two profiles in turn, so each call must take the lock and let it go again.
  for (const std::string name : {"abc", "def"}) {
    // Nothing claims the name before the profile is complete.
    files.beforePublish = [&] { EXPECT_FALSE(files.folders.contains(In(name))); };
    const StoreResult created = store.CreateProfile(kSave, name, profile);
    ASSERT_TRUE(created.ok) << created.reason;
    EXPECT_EQ(files.files.at(In(name) + "\\" + name), profile);
  }
  // Only the two profile folders were added: each temporary folder became a profile folder by its
  // rename, and none is left.
  EXPECT_EQ(files.folders, (std::set<std::string>{kSave, In("abc"), In("def")}));
  EXPECT_EQ(files.files.size(), 2u);
  EXPECT_TRUE(files.locked.empty()) << "the lock outlived the call";
}

TEST_F(ProfileStoreTest, ANameTakenInAnyLetterCaseIsRefusedWithTheNameAsStored) {
  const struct {
    const char* what;
    std::function<void(MemoryFileSystem&)> arrange;
    // A meanwhile clash is put in through afterWrite, so the first name check passes and only the
    // second check, right before Rename, can catch it.
    bool meanwhile;  // appears after the first look, while the profile is written
  } cases[] = {
      {"a profile", [](MemoryFileSystem& f) { f.folders.insert(In("ABC")); }, false},
      {"a file", [](MemoryFileSystem& f) { f.files[In("aBc")] = {1}; }, false},
      {"a link", [](MemoryFileSystem& f) { f.links.insert(In("Abc")); }, false},
      {"another run's new profile", [](MemoryFileSystem& f) { f.folders.insert(In("ABC")); }, true},
  };
  for (const auto& c : cases) {
    MemoryFileSystem fresh;
    fresh.folders.insert(kSave);
    if (c.meanwhile) {
      fresh.afterWrite = [&] { c.arrange(fresh); };
    } else {
      c.arrange(fresh);
    }
    ProfileStore other(fresh, AsciiNameClash);
    const StoreResult created = other.CreateProfile(kSave, "abc", profile);
    EXPECT_FALSE(created.ok) << c.what;
    EXPECT_TRUE(created.alreadyExists) << c.what;
    ASSERT_TRUE(created.existing) << c.what;
    const std::string stored = created.existing->name;
    EXPECT_TRUE(stored == "ABC" || stored == "aBc" || stored == "Abc") << c.what << ": " << stored;
    // Only what was there is there: no temporary entry, nothing named abc.
    EXPECT_EQ(fresh.folders.size() + fresh.files.size() + fresh.links.size(), 2u) << c.what;
    // Asking in another letter case finds the same stored entry, so the lookup does not depend on
    // the case of the question either.
    const std::optional<FolderEntry> taken = other.TakenBy(kSave, "ABC");
    EXPECT_EQ(taken ? taken->name : "", stored) << c.what;
    EXPECT_EQ(taken->kind, created.existing->kind) << c.what;
  }
  EXPECT_FALSE(store.TakenBy(kSave, "abc"));
}

TEST_F(ProfileStoreTest, WaitsForAnotherRunAndTellsWhenItKeepsTheFolder) {
  files.locked.insert(kSave);  // another run is writing
  // Every call waits on the lock; with the lock never freed, the total paused time lies between
  // the wait limit and one retry pause past it, and the result is busy.
  const StoreResult refused = store.CreateProfile(kSave, "abc", profile);
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.busy);
  EXPECT_EQ(refused.reason, std::string("Another run of startgrid is writing in the save folder ") + kSave + ".");
  EXPECT_GE(files.pausedMilliseconds, kLockWaitMilliseconds);
  EXPECT_LE(files.pausedMilliseconds, kLockWaitMilliseconds + kLockRetryMilliseconds);
  EXPECT_EQ(files.folders, std::set<std::string>{kSave});
  const PatchRecord patch[] = {{1, 1}};
  // A patch is busy too, not refused for having no profile: the lock is taken before the store
  // looks up what it wrote.
  EXPECT_TRUE(store.PatchProfile(kSave, "abc", patch).busy);

  // The other run finishes after a second: this one goes on.
  files.pausedMilliseconds = 0;
  // The other run lets go once one second has been paused; exactly 1000 ms then shows the store
  // stops pausing as soon as it gets the lock.
  files.onPause = [&] {
    if (files.pausedMilliseconds >= 1000) files.locked.clear();
  };
  ASSERT_TRUE(store.CreateProfile(kSave, "abc", profile).ok);
  EXPECT_EQ(files.pausedMilliseconds, 1000);
}

TEST_F(ProfileStoreTest, AHeldTurnKeepsOtherRunsOutUntilReleased) {
  // The held turn is reused by the store's own calls for the same folder, while a second store
  // gets busy until Release.
  ASSERT_TRUE(store.Hold(kSave).ok);
  ASSERT_TRUE(store.CreateProfile(kSave, "abc", profile).ok);
  ProfileStore other(files, AsciiNameClash);
  EXPECT_TRUE(other.CreateProfile(kSave, "def", profile).busy);
  const PatchRecord patch[] = {{2, 0xFF}};
  ASSERT_TRUE(store.PatchProfile(kSave, "abc", patch).ok);
  store.Release();
  EXPECT_TRUE(other.CreateProfile(kSave, "def", profile).ok);
  // Position 2 is 1-based, so it is byte index 1.
  EXPECT_EQ(files.files.at(In("abc\\abc"))[1], 0xFF);
}

TEST_F(ProfileStoreTest, ClearsOnlyWhatAWriterMakes) {
  const std::string t1 = WriterTemporaryName(0x1111), t2 = WriterTemporaryName(0x2222);
  const std::string t3 = WriterTemporaryName(0x3333), t4 = WriterTemporaryName(0x4444);
  const std::string t5 = WriterTemporaryName(0x5555), t6 = WriterTemporaryName(0x6666);
  // Left by interrupted writers: removed.
  files.files[In(t1)] = {1, 2};                     // a patched copy
  files.folders.insert(In(t2));                     // a temporary folder with its profile
  files.files[In(t2) + "\\abc"] = {1};
  files.folders.insert(In(t3));                     // an empty one
  files.folders.insert(In("~startgrid-4.tmp"));     // one of version 1.2.0
  files.files[In("~startgrid-4.tmp\\Jörg")] = {1};
  // Not what a writer makes: kept, with everything in it.
  files.folders.insert(In(t4));  // a player's folder
  files.files[In(t4) + "\\holiday.jpg"] = {1};
  files.files[In(t4) + "\\notes.txt"] = {1};
  files.folders.insert(In(t5));  // a file named unlike a profile
  files.files[In(t5) + "\\holiday.jpg"] = {1};
  files.folders.insert(In(t6));  // a folder inside
  files.folders.insert(In(t6) + "\\abc");
  // A link is neither File nor Folder, so the clean-up skips it.
  files.links.insert(In(WriterTemporaryName(0x7777)));  // a link
  // Names close to a writer's name that IsWriterTemporaryName rejects, several of which the last
  // test also lists: these files stay.
  for (const char* name : {"~startgrid-x.tmp", "~startgrid-01.tmp", "~startgrid-1000.tmp", "startgrid-5.tmp",
                           "~startgrid-00000000000000AB.tmp", "~startgrid-0000000000000ab.tmp"}) {
    files.files[In(name)] = {9};
  }
  // Computed before the create: every file now present except the three inside leftovers.
  const auto keptFiles = [&] {
    auto kept = files.files;
    kept.erase(In(t1));
    kept.erase(In(t2) + "\\abc");
    kept.erase(In("~startgrid-4.tmp\\Jörg"));
    return kept;
  }();
  const std::set<std::string> keptLinks = files.links;

  ASSERT_TRUE(store.CreateProfile(kSave, "new", profile).ok);
  auto expectedFiles = keptFiles;
  expectedFiles[In("new\\new")] = profile;
  EXPECT_EQ(files.files, expectedFiles);
  EXPECT_EQ(files.folders, (std::set<std::string>{kSave, In("new"), In(t4), In(t5), In(t6), In(t6) + "\\abc"}));
  EXPECT_EQ(files.links, keptLinks);
}

TEST_F(ProfileStoreTest, EachRunDrawsItsOwnTemporaryNames) {
  // A name that is taken (here by a link) is never used: the next one drawn is.
  files.numbers = {0xAB, 0xAB, 0xCD};
  files.links.insert(In(WriterTemporaryName(0xAB)));
  files.beforePublish = [&] { EXPECT_TRUE(files.folders.contains(In(WriterTemporaryName(0xCD)))); };
  ASSERT_TRUE(store.CreateProfile(kSave, "abc", profile).ok);
  EXPECT_TRUE(files.links.contains(In(WriterTemporaryName(0xAB))));
  // Sixteen lowercase hex digits, padded with zeros.
  EXPECT_EQ(WriterTemporaryName(0xAB), "~startgrid-00000000000000ab.tmp");
  // Once the listed numbers are used up, successive draws still differ.
  EXPECT_NE(WriterTemporaryName(files.UniqueNumber()), WriterTemporaryName(files.UniqueNumber()));
}

TEST_F(ProfileStoreTest, FailuresLeaveTheSaveFolderAsItWas) {
  const auto before = files.files;
  // The failed write removes the empty temporary folder again, so only kSave remains.
  files.failWrite = true;
  const StoreResult full = store.CreateProfile(kSave, "abc", profile);
  EXPECT_FALSE(full.ok);
  EXPECT_FALSE(full.alreadyExists);
  EXPECT_EQ(full.reason, "There is not enough space on the disk.");
  EXPECT_EQ(files.folders, std::set<std::string>{kSave});
  EXPECT_EQ(files.files, before);
  // A save folder that cannot be opened passes the system's reason on unchanged.
  EXPECT_EQ(store.CreateProfile("C:\\gone", "abc", profile).reason, "The system cannot find the path specified.");
}

TEST_F(ProfileStoreTest, APatchLandsWholeOrNotAtAll) {
  ASSERT_TRUE(store.CreateProfile(kSave, "abc", std::vector<uint8_t>{0, 0, 0, 0, 0}).ok);
  const std::string file = In("abc\\abc");
  // Positions 2, 3 and 5 change byte indexes 1, 2 and 4.
  const PatchRecord patches[] = {{2, 0xAA}, {3, 0xBB}, {5, 0xCC}};
  ASSERT_TRUE(store.PatchProfile(kSave, "abc", patches).ok);
  const std::vector<uint8_t> patched = {0, 0xAA, 0xBB, 0, 0xCC};
  EXPECT_EQ(files.files.at(file), patched);

  // Position 1 is valid but 6 is past the five bytes: PatchBytes checks every record before
  // writing any, so the file stays as patched above.
  const PatchRecord outsideTheFile[] = {{1, 1}, {6, 1}};
  EXPECT_EQ(store.PatchProfile(kSave, "abc", outsideTheFile).reason, "Position 6 lies outside the file.");
  files.failPatch = true;
  EXPECT_EQ(store.PatchProfile(kSave, "abc", patches).reason, "There is not enough space on the disk.");
  files.failPatch = false;
  // The profile removed while its patched copy was written: not brought back.
  files.afterWrite = [&] { files.files.erase(file); };
  EXPECT_EQ(store.PatchProfile(kSave, "abc", patches).reason, "The profile file was removed meanwhile.");
  EXPECT_EQ(files.files.size(), 0u) << "a patched copy was left, or the profile made again";
  // Putting bytes back at the place does not make a patch possible for "none", which this store
  // never created.
  files.files[file] = patched;
  EXPECT_FALSE(store.PatchProfile(kSave, "none", patches).ok);
  // Reading refuses a file past kLargestPatchedFile, before any copy is made, so only that file
  // remains.
  files.files[file] = std::vector<uint8_t>(kLargestPatchedFile + 1);
  EXPECT_EQ(store.PatchProfile(kSave, "abc", patches).reason, "The file is longer than 1048576 bytes.");
  EXPECT_EQ(files.files.size(), 1u);
}

TEST_F(ProfileStoreTest, APatchGoesOnlyIntoTheFileThisStoreWroteAndNamesWhatIsThereInstead) {
  const std::string file = In("abc\\abc");
  const PatchRecord patches[] = {{2, 0xAA}};
  const struct {
    const char* what;
    std::function<void(MemoryFileSystem&)> arrange;
    const char* reason;
  } cases[] = {
      {"marked read-only", [&](MemoryFileSystem& f) { f.readOnly.insert(file); },
       "The profile file is marked read-only; clear the mark (in its Properties, untick Read-only) to apply an "
       "unlock pack."},
      {"another run's profile after this one's was removed", [&](MemoryFileSystem& f) { f.identities[file] = 4242; },
       "The file at the profile's place is not the profile this run wrote: another run or program put it there "
       "after that one was removed."},
      {"a folder",
       [&](MemoryFileSystem& f) {
         f.files.erase(file);
         f.folders.insert(file);
       },
       "The profile file was replaced meanwhile: a folder is at its place."},
      {"a FIFO",
       [&](MemoryFileSystem& f) {
         f.files.erase(file);
         f.pipes.insert(file);
       },
       "The profile file was replaced meanwhile: a FIFO is at its place."},
      {"a link",
       [&](MemoryFileSystem& f) {
         f.files.erase(file);
         f.links.insert(file);
       },
       "The profile file was replaced meanwhile: a link is at its place."},
  };
  // Without meanwhile the read already sees the change; with it the change comes after the copy is
  // written, and the replace sees it.
  for (const bool meanwhile : {false, true}) {  // before the patch reads the file, or while it writes its copy
    for (const auto& c : cases) {
      MemoryFileSystem fresh;
      fresh.folders.insert(kSave);
      ProfileStore writer(fresh, AsciiNameClash);
      ASSERT_TRUE(writer.CreateProfile(kSave, "abc", profile).ok);
      if (meanwhile) {
        fresh.afterWrite = [&] { c.arrange(fresh); };
      } else {
        c.arrange(fresh);
      }
      const StoreResult patched = writer.PatchProfile(kSave, "abc", patches);
      EXPECT_FALSE(patched.ok) << c.what;
      EXPECT_EQ(patched.reason, c.reason) << c.what << (meanwhile ? ", meanwhile" : "");
      // Nothing was written into what is there, and no patched copy is left.
      EXPECT_TRUE(!fresh.files.contains(file) || fresh.files.at(file) == profile) << c.what;
      // No patched copy is left beside whatever is at the place.
      EXPECT_EQ(fresh.files.size(), fresh.files.contains(file) ? 1u : 0u) << c.what;
    }
  }
  // A store patches only what it created itself.
  ASSERT_TRUE(store.CreateProfile(kSave, "abc", profile).ok);
  ProfileStore other(files, AsciiNameClash);
  // The other store has no record of this profile.
  EXPECT_FALSE(other.PatchProfile(kSave, "abc", patches).ok);
  EXPECT_TRUE(store.PatchProfile(kSave, "abc", patches).ok);
  // The second patch works only because the first recorded its copy's identity as the profile's.
  EXPECT_TRUE(store.PatchProfile(kSave, "abc", patches).ok) << "the patched copy became the profile this run wrote";
}

TEST_F(ProfileStoreTest, AWriterAtWorkKeepsWhatItMadeWhateverHappensToTheLock) {
  // Another run, at work although the lock file was taken away under it, holds its temporary file and
  // the profile in its temporary folder: the clean-up leaves both.
  const std::string copy = In(WriterTemporaryName(0x1111)), folder = In(WriterTemporaryName(0x2222));
  files.files[copy] = {1};
  files.folders.insert(folder);
  files.files[folder + "\\xyz"] = {2};
  // Files marked held by another writer answer HeldByWriter, so the clean-up keeps them and the
  // folder they are in.
  files.heldElsewhere = {copy, folder + "\\xyz"};
  // Its clean-up, in turn, takes this run's temporary folder in the moment before the file is in it:
  // another one is made.
  files.numbers = {0xA1, 0xA2};
  // The 0xA1 folder vanishes before the file is written into it; the write answers Missing and
  // CreateProfile draws 0xA2.
  files.beforeWrite = [&] { files.folders.erase(In(WriterTemporaryName(0xA1))); };
  ASSERT_TRUE(store.CreateProfile(kSave, "abc", profile).ok);
  EXPECT_EQ(files.files.at(In("abc\\abc")), profile);
  EXPECT_TRUE(files.files.contains(copy) && files.files.contains(folder + "\\xyz"));
  EXPECT_EQ(files.folders, (std::set<std::string>{kSave, folder, In("abc")}));
  // The store lets go of its new profile file once the profile has its name.
  EXPECT_TRUE(files.held.empty()) << "the new profile is still held";
}

TEST(WriterTemporaryNames, AreRecognisedAndLeftoversTold) {
  EXPECT_EQ(WriterTemporaryName(0x0123456789abcdefULL), "~startgrid-0123456789abcdef.tmp");
  for (const char* name : {"~startgrid-0123456789abcdef.tmp", "~startgrid-0.tmp", "~startgrid-999.tmp"}) {
    EXPECT_TRUE(IsWriterTemporaryName(name)) << name;
  }
  for (const char* name : {"~startgrid-0123456789ABCDEF.tmp", "~startgrid-0123456789abcde.tmp", "~startgrid-01.tmp",
                           "~startgrid-1000.tmp", "~startgrid-.tmp", "~startgrid-0.tmp.x", "startgrid-0.tmp",
                           "~startgrid.lock"}) {
    EXPECT_FALSE(IsWriterTemporaryName(name)) << name;
  }
  // As these cases show, a leftover folder is empty or holds one file with a short name; a second
  // entry, a non-file entry or a longer name like abcdefgh keeps it.
  const struct {
    std::vector<FolderEntry> inside;
    bool leftover;
  } cases[] = {
      {{}, true},
      {{{"abc", EntryKind::File}}, true},
      {{{"Jörg7ab", EntryKind::File}}, true},
      {{{"abcdefgh", EntryKind::File}}, false},
      {{{"abc", EntryKind::Folder}}, false},
      {{{"abc", EntryKind::Other}}, false},
      {{{"abc", EntryKind::File}, {"def", EntryKind::File}}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsLeftoverFolder(c.inside), c.leftover) << (c.inside.empty() ? "" : c.inside.front().name);
  }
}

}  // namespace
}  // namespace startgrid
