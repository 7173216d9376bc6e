// The writer of folders of data in the in-memory folders, which keep Windows' rules: one writer at a time,
// a replacement whole or not at all whatever another program has open, a run killed at any step mended
// by the next, and a second run beside a first held at any step.
#include "cardata/data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/profile_layout.h"
#include "store/temporary_names.h"
#include "store/testing/memory_file_system.h"

namespace startgrid {
namespace {

constexpr const char* kGames = "C:\\Games";
constexpr const char* kData = "C:\\Games\\startgrid-data";
constexpr const char* kKept = "C:\\Games\\startgrid-data (replaced)";
const std::string kTable = "car 1\n";  // the writer takes any text

std::vector<uint8_t> Base(uint8_t fill) { return std::vector<uint8_t>(kProfileSize, fill); }

DataFolderWritten Replace(MemoryFileSystem& files, uint8_t fill) {
  return WriteWholeDataFolder(kData, Base(fill), kTable, files, IfThere::Replace);
}
DataFolderWritten Learn(MemoryFileSystem& files, uint8_t fill) {
  return WriteWholeDataFolder(kData, Base(fill), kTable, files, IfThere::Refuse);
}

// The fill byte of the base profile in `folder`; -1 when it holds none whole.
int FillIn(const MemoryFileSystem& files, const std::string& folder) {
  const auto base = files.files.find(folder + "\\base_profile.bin");
  const auto table = files.files.find(folder + "\\car_table.txt");
  if (base == files.files.end() || table == files.files.end() || base->second.size() != kProfileSize) return -1;
  return base->second.front();
}

// The names in C:\Games.
std::set<std::string> Entries(const MemoryFileSystem& files) {
  std::set<std::string> names;
  const std::string prefix = std::string(kGames) + "\\";
  auto add = [&](const std::string& path) {
    if (path.starts_with(prefix) && path.find('\\', prefix.size()) == std::string::npos) {
      names.insert(path.substr(prefix.size()));
    }
  };
  for (const auto& [path, bytes] : files.files) add(path);
  for (const std::string& path : files.folders) add(path);
  return names;
}

// Where the files named `name` lie.
std::vector<std::string> Found(const MemoryFileSystem& files, const std::string& name) {
  std::vector<std::string> found;
  for (const auto& [path, bytes] : files.files) {
    if (path.ends_with("\\" + name)) found.push_back(path);
  }
  return found;
}

// What every end state holds: the folder whole, the player's note exactly once and never under a name of
// startgrid's, and nothing else of startgrid's left beside it.
void ExpectSound(const MemoryFileSystem& files, bool note, const std::string& where) {
  EXPECT_NE(FillIn(files, kData), -1) << where << ": the folder is not whole";
  EXPECT_EQ(files.files.count(std::string(kData) + "\\car_table.txt") ? files.files.at(std::string(kData) + "\\car_table.txt")
                                                                   : std::vector<uint8_t>{},
            std::vector<uint8_t>(kTable.begin(), kTable.end()))
      << where;
  const std::vector<std::string> notes = Found(files, "notes.txt");
  EXPECT_EQ(notes.size(), note ? 1u : 0u) << where;
  for (const std::string& entry : Entries(files)) EXPECT_FALSE(entry.starts_with("~")) << where << ": " << entry;
}

class DataFolderWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { files.folders.insert(kGames); }
  // The folder of data there, written by a run with `fill`, with the player's note in it when `note`.
  void Existing(MemoryFileSystem& on, uint8_t fill, bool note) {
    ASSERT_EQ(Learn(on, fill).problem, std::nullopt);
    if (note) on.files[std::string(kData) + "\\notes.txt"] = {'n'};
    on.journal.clear();
  }

  MemoryFileSystem files;
};

TEST_F(DataFolderWriterTest, MakesANewFolderWholeOrNotAtAllAndNeverTouchesWhatIsThere) {
  using Why = DataFolderWritten::Why;
  const std::string exists =
      "C:\\Games\\startgrid-data exists already: choose another name for the new folder, or remove the one there. It "
      "was left as it is and nothing was written.";
  const struct {
    const char* what;
    std::function<void(MemoryFileSystem&)> arrange;
    Why why;
    std::string told;  // how the problem begins
  } cases[] = {
      {"a new folder", [](MemoryFileSystem&) {}, Why::None, ""},
      {"a folder there already", [](MemoryFileSystem& f) { f.folders.insert(kData); }, Why::Exists, exists},
      {"a file there already", [](MemoryFileSystem& f) { f.files[kData] = {1}; }, Why::InTheWay,
       "C:\\Games\\startgrid-data is a file: choose another name for the new folder."},
      {"a link there already", [](MemoryFileSystem& f) { f.links.insert(kData); }, Why::InTheWay,
       "C:\\Games\\startgrid-data is a link: choose another name"},
      {"a folder made there by another program at the last moment",
       [](MemoryFileSystem& f) { f.beforePublish = [&f] { f.folders.insert(kData); }; }, Why::InTheWay, exists},
      {"a full disk", [](MemoryFileSystem& f) { f.failWrite = true; }, Why::System,
       "The folder C:\\Games\\startgrid-data cannot be written: There is not enough space on the disk. Nothing was "
       "written."},
      {"no folder to hold it", [](MemoryFileSystem& f) { f.folders.erase(kGames); }, Why::System,
       "The folder C:\\Games\\startgrid-data cannot be made: The system cannot find the path specified."},
      {"another run writing beside it all along", [](MemoryFileSystem& f) { f.locked.insert(kGames); }, Why::AnotherRun,
       "Another startgrid is writing C:\\Games\\startgrid-data at this moment: try again when it has finished. "
       "Nothing was changed."},
  };
  for (const auto& c : cases) {
    MemoryFileSystem f;
    f.folders.insert(kGames);
    c.arrange(f);
    const std::set<std::string> before = Entries(f);
    const DataFolderWritten written = Learn(f, 7);
    EXPECT_EQ(written.why, c.why) << c.what;
    if (c.why == Why::None) {
      EXPECT_EQ(written.problem, std::nullopt) << c.what;
      EXPECT_EQ(FillIn(f, kData), 7) << c.what;
      EXPECT_EQ(Entries(f), std::set<std::string>{"startgrid-data"}) << c.what;
      continue;
    }
    ASSERT_TRUE(written.problem) << c.what;
    EXPECT_TRUE(written.problem->starts_with(c.told)) << c.what << ": " << *written.problem;
    std::set<std::string> after = Entries(f);
    if (std::string_view(c.what).find("last moment") != std::string_view::npos) after.erase("startgrid-data");
    EXPECT_EQ(after, before) << c.what << ": something was left";
    if (c.why == Why::AnotherRun) EXPECT_GE(f.pausedMilliseconds, kLockWaitMilliseconds) << c.what;
  }
  // A device's name leads to the device in every folder: never a folder's name.
  MemoryFileSystem f;
  f.folders.insert(kGames);
  const DataFolderWritten device = WriteWholeDataFolder("C:\\Games\\nul.txt", Base(1), kTable, f, IfThere::Replace);
  EXPECT_EQ(device.why, Why::InTheWay);
  EXPECT_TRUE(device.problem->starts_with("C:\\Games\\nul.txt is a device: choose another name")) << *device.problem;
  EXPECT_EQ(Entries(f), std::set<std::string>{});
}

TEST_F(DataFolderWriterTest, ClearsWhatKilledWritersLeftBesideButNothingElse) {
  const auto temporary = [](uint64_t n) { return std::string(kGames) + "\\" + WriterTemporaryName(n); };
  // Left by killed writers: an empty temporary folder, one with one file and one with both.
  const auto leave = [&] {
    files.folders.insert({temporary(1), temporary(2), temporary(3)});
    files.files[temporary(2) + "\\base_profile.bin"] = Base(1);
    files.files[temporary(3) + "\\base_profile.bin"] = Base(1);
    files.files[temporary(3) + "\\car_table.txt"] = {'c'};
  };
  leave();
  // Not left by a writer of data, or still at work: a save folder's writer's temporary folder, a folder
  // with another file, one whose file a writer still holds, and a folder of another name.
  files.folders.insert({temporary(4), temporary(5), temporary(6), "C:\\Games\\mine"});
  files.files[temporary(4) + "\\abc"] = Base(1);
  files.files[temporary(5) + "\\notes.txt"] = {'n'};
  files.files[temporary(6) + "\\car_table.txt"] = {'c'};
  files.heldElsewhere.insert(temporary(6) + "\\car_table.txt");
  const auto expectCleared = [&](const std::string& by) {
    for (uint64_t n : {1, 2, 3}) EXPECT_FALSE(files.folders.contains(temporary(n))) << by << " " << n;
    for (uint64_t n : {4, 5, 6}) EXPECT_TRUE(files.folders.contains(temporary(n))) << by << " " << n;
    EXPECT_TRUE(files.folders.contains("C:\\Games\\mine")) << by;
  };
  EXPECT_EQ(WriteWholeDataFolder("C:\\Games\\learned", Base(1), kTable, files, IfThere::Refuse).problem, std::nullopt);
  expectCleared("a learn");
  leave();
  EXPECT_EQ(WriteDataFolder("C:\\Games\\exported", ProfileData{Base(1), {}}, files).problem, std::nullopt);
  expectCleared("an export");
  leave();
  EXPECT_EQ(RepairDataFolders(kData, files), std::vector<std::string>{});  // nothing the player sees
  expectCleared("the start");
}

// The replacement against what Windows keeps: another program's handles on the folder there, on a file
// in it and on the new folder; and failures at each step.
TEST_F(DataFolderWriterTest, AFolderThereIsReplacedWholeOrNotAtAllWhateverIsOpenInIt) {
  using Why = DataFolderWritten::Why;
  using R = MemoryFileSystem::Rights;
  const struct {
    const char* what;
    std::function<std::vector<std::shared_ptr<void>>(MemoryFileSystem&)> arrange;  // the handles kept open
    Why why;
  } cases[] = {
      {"nothing is open", [](MemoryFileSystem&) { return std::vector<std::shared_ptr<void>>{}; }, Why::None},
      {"an Explorer window shows the folder there",
       [](MemoryFileSystem& f) { return std::vector{f.OpenElsewhere(kData, R::kRead, R::kAll)}; }, Why::None},
      {"the search indexer reads a file in it, sharing everything",
       [](MemoryFileSystem& f) {
         return std::vector{f.OpenElsewhere(std::string(kData) + "\\base_profile.bin", R::kRead, R::kAll)};
       },
       Why::InUse},
      {"an editor holds car_table.txt, sharing reading",
       [](MemoryFileSystem& f) {
         return std::vector{f.OpenElsewhere(std::string(kData) + "\\car_table.txt", R::kRead | R::kWrite, R::kRead)};
       },
       Why::InUse},
      {"a program holds the folder there without sharing its deletion",
       [](MemoryFileSystem& f) { return std::vector{f.OpenElsewhere(kData, R::kRead, R::kRead | R::kWrite)}; },
       Why::InUse},
      {"an Explorer window opens the new folder as soon as it has its name",
       [](MemoryFileSystem& f) {
         // The second rename gives the new folder its name.
         auto kept = std::make_shared<std::shared_ptr<void>>();
         f.afterRename = [&f, kept] {
           f.afterRename = [&f, kept] { *kept = f.OpenElsewhere(kData, R::kRead, R::kAll); };
         };
         return std::vector<std::shared_ptr<void>>{std::shared_ptr<void>(kept)};
       },
       Why::None},
      {"the new files cannot be written",
       [](MemoryFileSystem& f) {
         f.failWrite = true;
         return std::vector<std::shared_ptr<void>>{};
       },
       Why::System},
      {"the folder there cannot be set aside",
       [](MemoryFileSystem& f) {
         f.failRename = f.renames + 1;
         return std::vector<std::shared_ptr<void>>{};
       },
       Why::System},
      {"the new folder cannot take its place",
       [](MemoryFileSystem& f) {
         f.failRename = f.renames + 2;
         return std::vector<std::shared_ptr<void>>{};
       },
       Why::System},
  };
  for (const bool note : {false, true}) {
    for (const auto& c : cases) {
      const std::string what = std::string(c.what) + (note ? ", with a note" : "");
      MemoryFileSystem f;
      f.folders.insert(kGames);
      Existing(f, 4, note);
      std::vector<std::shared_ptr<void>> open = c.arrange(f);
      for (const auto& handle : open) ASSERT_TRUE(handle) << what << ": Windows would refuse that open";
      const DataFolderWritten written = Replace(f, 12);
      EXPECT_EQ(written.why, c.why) << what << ": " << written.problem.value_or("");
      EXPECT_EQ(FillIn(f, kData), c.why == Why::None ? 12 : 4) << what;
      if (c.why == Why::InUse) {
        EXPECT_NE(written.problem->find("close the windows and programs that show startgrid-data"), std::string::npos)
            << *written.problem;
        EXPECT_TRUE(written.problem->ends_with("Nothing was changed.")) << *written.problem;
      }
      open.clear();  // the other programs close what they had open
      ExpectSound(f, note, what);
      const std::set<std::string> left = note && c.why == Why::None
                                             ? std::set<std::string>{"startgrid-data", "startgrid-data (replaced)"}
                                             : std::set<std::string>{"startgrid-data"};
      EXPECT_EQ(Entries(f), left) << what;
      if (c.why == Why::None) {
        EXPECT_EQ(written.keptFormer, note ? kKept : "") << what;
        // The new folder had its name, durably, before anything of the former folder went.
        const auto at = [&](std::string_view prefix) {
          return std::find_if(f.journal.begin(), f.journal.end(), [&](const std::string& c) { return c.starts_with(prefix); }) -
                 f.journal.begin();
        };
        EXPECT_LT(at("rename C:\\Games\\~startgrid-"), at("remove C:\\Games\\~startgrid-data.")) << what;
      }
    }
  }
}

TEST_F(DataFolderWriterTest, AFormerFolderWithFilesOfThePlayersIsKeptWholeUnderANameThatSaysSo) {
  Existing(files, 4, /*note=*/false);
  int former = 4;
  for (const std::string kept : {kKept, "C:\\Games\\startgrid-data (replaced 2)"}) {
    files.files[std::string(kData) + "\\notes.txt"] = {'n'};
    const DataFolderWritten written = Replace(files, static_cast<uint8_t>(former + 1));
    ASSERT_EQ(written.problem, std::nullopt);
    EXPECT_EQ(written.keptFormer, kept);
    EXPECT_EQ(written.keptFormerText, "The former startgrid-data held files that startgrid did not write, so it was "
                                      "kept as it was, under the name:\n\n" + kept);
    EXPECT_TRUE(files.files.contains(kept + "\\notes.txt"));
    EXPECT_EQ(FillIn(files, kept), former);  // whole
    EXPECT_FALSE(files.files.contains(std::string(kData) + "\\notes.txt"));
    ++former;
  }
  // Removed by the player, to go back to the built-in data: nothing comes back.
  files.files.erase(std::string(kData) + "\\base_profile.bin");
  files.files.erase(std::string(kData) + "\\car_table.txt");
  files.folders.erase(kData);
  EXPECT_EQ(RepairDataFolders(kData, files), std::vector<std::string>{});
  EXPECT_EQ(files.KindAt(kData), std::nullopt);
}

TEST_F(DataFolderWriterTest, WhatVersion140SetAsideIsNeverPutBack) {
  const std::string old = std::string(kGames) + "\\" + ReplacedDataFolderName("startgrid-data");
  EXPECT_EQ(ReplacedDataFolderName("startgrid-data"), "~startgrid-data.old");
  // The player removed the folder after a replacement left the former one aside: it is kept, not put back.
  files.folders.insert(old);
  files.files[old + "\\base_profile.bin"] = Base(4);
  files.files[old + "\\car_table.txt"] = {'c'};
  files.files[old + "\\notes.txt"] = {'n'};
  EXPECT_EQ(RepairDataFolders(kData, files),
            std::vector<std::string>{"The former startgrid-data that startgrid 1.4.0 set aside while replacing it was "
                                     "never put back, so it was kept as it was, under the name:\n\n" + std::string(kKept)});
  EXPECT_EQ(files.KindAt(kData), std::nullopt);
  EXPECT_TRUE(files.files.contains(std::string(kKept) + "\\notes.txt"));
  // Beside a folder of data: one that holds only the two files goes.
  Existing(files, 5, false);
  files.folders.insert(old);
  files.files[old + "\\base_profile.bin"] = Base(4);
  EXPECT_EQ(RepairDataFolders(kData, files), std::vector<std::string>{});
  EXPECT_EQ(FillIn(files, kData), 5);
  EXPECT_EQ(Entries(files), (std::set<std::string>{"startgrid-data", "startgrid-data (replaced)"}));
}

// A replacement killed before each of its steps in turn: the next start mends it to the former folder
// whole or the new one whole and says what it did to the player's folder, the player's note is never
// lost, and once the new folder had its name a player who removes it never sees a folder come back. A
// second replacement after the kill ends whole with its own data.
TEST_F(DataFolderWriterTest, AReplacementKilledAtAnyStepIsMendedAndNothingSetAsideComesBack) {
  for (const bool note : {false, true}) {
    MemoryFileSystem f;
    f.folders.insert(kGames);
    Existing(f, 4, note);
    std::vector<std::pair<std::string, MemoryFileSystem>> killed;  // the folders as a run killed there leaves them
    f.beforeEachChange = [&](const std::string& change) {
      MemoryFileSystem picture = f;
      picture.beforeEachChange = nullptr;
      picture.held.clear();  // a killed run holds nothing
      picture.locked.clear();
      killed.emplace_back("killed before " + change, std::move(picture));
    };
    ASSERT_EQ(Replace(f, 12).problem, std::nullopt);
    f.beforeEachChange = nullptr;
    killed.emplace_back("after the replacement", f);
    ASSERT_GE(killed.size(), note ? 7u : 9u);
    bool newSeen = false;
    for (auto& [step, left] : killed) {
      const std::string where = (note ? "with a note, " : "") + step;
      MemoryFileSystem second = left;
      const std::vector<std::string> told = RepairDataFolders(kData, left);
      const int fill = FillIn(left, kData);
      EXPECT_TRUE(fill == 4 || fill == 12) << where;
      EXPECT_FALSE(newSeen && fill == 4) << where << ": the former folder came back after the new one had its name";
      newSeen = newSeen || fill == 12;
      ExpectSound(left, note, where);
      if (note && fill == 12) EXPECT_TRUE(left.files.contains(std::string(kKept) + "\\notes.txt")) << where;
      const bool putBack = step.find(".tmp -> ") != std::string::npos && step.ends_with("-> C:\\Games\\startgrid-data");
      if (putBack) {
        ASSERT_EQ(told.size(), 1u) << where;
        EXPECT_EQ(told[0], "A replacement of C:\\Games\\startgrid-data was interrupted before the new folder took its "
                           "place: the folder was put back as it was.")
            << where;
      }
      for (const std::string& paragraph : told) EXPECT_FALSE(paragraph.empty()) << where;
      if (fill == 12) {
        // The player removes the new folder: a later start brings nothing back.
        for (auto it = left.files.begin(); it != left.files.end();)
          it = it->first.starts_with(std::string(kData) + "\\") ? left.files.erase(it) : std::next(it);
        left.folders.erase(kData);
        RepairDataFolders(kData, left);
        EXPECT_EQ(left.KindAt(kData), std::nullopt) << where;
      }
      // A second replacement right after the kill: mended first, then its own data whole.
      const DataFolderWritten again = Replace(second, 20);
      EXPECT_EQ(again.problem, std::nullopt) << where;
      EXPECT_EQ(FillIn(second, kData), 20) << where;
      ExpectSound(second, note, where + ", then replaced again");
    }
    EXPECT_TRUE(newSeen);
  }
}

// A first run is held before each of its steps (a slow disk, a scanner, a stopped process) while a
// second one runs beside it: the second never changes anything while the first holds the folder, and
// says so truly; a reader reads the folder whole as it was or as it is, never a part of each; the first
// then ends as it would alone.
TEST_F(DataFolderWriterTest, ASecondRunBesideAFirstHeldAtAnyStepChangesNothingAndSaysSo) {
  using Why = DataFolderWritten::Why;
  const struct {
    const char* what;
    std::function<void(MemoryFileSystem&, const std::string& where)> run;
    bool waits = true;  // for as long as a writer waits (a start waits only when something is to be mended)
  } seconds[] = {
      {"a replacement",
       [](MemoryFileSystem& f, const std::string& where) {
         const DataFolderWritten written = Replace(f, 30);
         EXPECT_EQ(written.why, Why::AnotherRun) << where;
         EXPECT_EQ(written.problem, "Another startgrid is writing C:\\Games\\startgrid-data at this moment: try again "
                                    "when it has finished. Nothing was changed.")
             << where;
       }},
      {"a learn into a new folder",
       [](MemoryFileSystem& f, const std::string& where) { EXPECT_EQ(Learn(f, 30).why, Why::AnotherRun) << where; }},
      {"a start that mends",
       [](MemoryFileSystem& f, const std::string& where) {
         EXPECT_EQ(RepairDataFolders(kData, f), std::vector<std::string>{}) << where;
       },
       false},
      {"an export beside it",
       [](MemoryFileSystem& f, const std::string& where) {
         EXPECT_EQ(WriteDataFolder("C:\\Games\\exported", ProfileData{Base(30), {}}, f).why, Why::AnotherRun) << where;
       }},
  };
  for (const bool replacing : {true, false}) {
    for (const auto& second : seconds) {
      MemoryFileSystem f;
      f.folders.insert(kGames);
      if (replacing) Existing(f, 4, /*note=*/true);
      int steps = 0;
      f.beforeEachChange = [&](const std::string& change) {
        ++steps;
        const std::string where = std::string(second.what) + (replacing ? " beside a replacement" : " beside a learn") +
                                  " held before " + change;
        const MemoryFileSystem before = f;
        const int pausedBefore = f.pausedMilliseconds;
        const auto hook = std::exchange(f.beforeEachChange, nullptr);
        second.run(f, where);
        f.beforeEachChange = hook;
        EXPECT_EQ(f.files, before.files) << where;
        EXPECT_EQ(f.folders, before.folders) << where;
        // It waited as long as a writer waits, then gave up (a start that mends gives up too).
        if (second.waits) EXPECT_GE(f.pausedMilliseconds - pausedBefore, kLockWaitMilliseconds) << where;
      };
      const DataFolderWritten first = replacing ? Replace(f, 12) : Learn(f, 12);
      EXPECT_EQ(first.problem, std::nullopt) << second.what;
      EXPECT_GE(steps, 3) << second.what;
      f.beforeEachChange = nullptr;
      EXPECT_EQ(FillIn(f, kData), 12) << second.what;
      ExpectSound(f, replacing, second.what);
    }
  }
}

}  // namespace
}  // namespace startgrid
