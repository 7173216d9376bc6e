#include "cardata/build_on_profile.h"

#include <gtest/gtest.h>

#include <functional>

#include "assets/data/embedded_data.h"
#include "core/byte_io.h"
#include "packs/unlock_packs.h"
#include "cardata/data_folder.h"
#include "cardata/profile_data.h"
#include "core/profile_layout.h"
#include "profile/profile_writer.h"
#include "profile/windows1252.h"
#include "store/testing/memory_file_system.h"

namespace startgrid {
namespace {

constexpr const char* kSave = "C:\\Users\\kai\\AppData\\Local\\NFS Underground 2";
constexpr const char* kData = "C:\\Games\\startgrid-data";

class BuildOnProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int32_t k = 1; k <= kUnlockPackCount; ++k) LoadUnlockPack(packs, k, UnlockPackResource(k));
    files.folders.insert({kSave, "C:\\Games"});
  }
  // A profile as startgrid writes it for `car`: the stand-in for one a game wrote.
  std::vector<uint8_t> Profile(int32_t car) {
    MOD_Main state;
    state.CarNumber = car;
    state.ProfileName = "Kai";
    state.StartMoney = 400;
    return *BuildProfile(state, codePage, BuiltInData(BaseProfileResource()));
  }
  // A profile folder of the save folder holding `bytes` (nothing when empty).
  void PutProfile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string folder = std::string(kSave) + "\\" + name;
    files.folders.insert(folder);
    if (!bytes.empty()) files.files[folder + "\\" + name] = bytes;
  }
  LearnedData Learned(int32_t car) { return *LearnFromProfile(Profile(car), "game", packs.UnlockPacks).learned; }
  // The folder's files, read back; empty when it does not hold both.
  std::vector<uint8_t> BaseProfileIn(const std::string& folder) {
    const auto found = files.files.find(folder + "\\base_profile.bin");
    return found == files.files.end() ? std::vector<uint8_t>() : found->second;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> entries;
    for (const std::string& folder : files.folders) {
      if (folder.starts_with("C:\\Games\\")) entries.push_back(folder.substr(9));
    }
    return entries;
  }

  MOD_Main packs;
  Windows1252CodePage codePage;
  MemoryFileSystem files;
};

TEST_F(BuildOnProfileTest, TheSaveFoldersNewCareersComeFirstAndTheOthersSayWhyNot) {
  std::vector<uint8_t> otherGame = Profile(5);
  otherGame[0] = 'R';
  std::vector<uint8_t> unlocked = Profile(7);
  unlocked[23871 - 1] = 255;  // a position of unlock pack 3
  std::vector<uint8_t> unknownCar = Profile(8);
  unknownCar[22664 - 1] ^= 0xFF;
  std::vector<uint8_t> repeatBroken = Profile(9);
  repeatBroken[22704 - 1] ^= 1;
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } profiles[] = {{"odd", otherGame},
                  {"later", unlocked},
                  {"new", Profile(12)},
                  {"weird", unknownCar},
                  {"edit", repeatBroken},
                  {"empty", {}},
                  {"short", {'2', '0', 'C', 'M'}},
                  {"held", Profile(4)},
                  {"locked", Profile(4)},
                  {"first", Profile(3)}};
  MOD_Main state;
  state.SaveFolder = kSave;
  state.ExistingProfiles = {""};
  for (const auto& p : profiles) {
    PutProfile(p.name, p.bytes);
    state.ExistingProfiles.push_back(p.name);
  }
  state.ExistingProfileCount = static_cast<int32_t>(std::size(profiles));
  // The game has one open and keeps everyone out (Windows); another may not be read by this user.
  files.unreadableFiles[std::string(kSave) + "\\held\\held"] =
      FileStatus::Of(FileStatus::Code::InUse, "The process cannot access the file because it is being used by another process.");
  files.unreadableFiles[std::string(kSave) + "\\locked\\locked"] = FileStatus::Failure("Access is denied.");

  const std::vector<CareerProfile> careers = CareerProfiles(state, files, packs.UnlockPacks);
  std::vector<std::string> told;
  for (const CareerProfile& c : careers) {
    told.push_back(c.name + ": " + (c.car ? "car " + std::to_string(*c.car) : c.reason));
    EXPECT_EQ(c.path, std::string(kSave) + "\\" + c.name + "\\" + c.name);
  }
  EXPECT_EQ(told,
            (std::vector<std::string>{"new: car 12", "first: car 3", "odd: not a profile of the game",
                                      "later: parts unlocked: not a new career", "weird: its car is none of the 31",
                                      "edit: changed after the game wrote it", "empty: no profile file in it",
                                      "short: not a profile of the game",
                                      "held: in use by another program: close the game first",
                                      "locked: cannot be read: Access is denied."}));
}

TEST_F(BuildOnProfileTest, TheQuestionTellsTheCarWhatDiffersAndWhatBecomesOfTheFolderThere) {
  std::vector<uint8_t> game = Profile(12);
  ByteWriter(game).PutUInt32LE(22685, 0x12345678);  // BODY, whose last byte HOOD repeats
  game[22704 - 1] = 0x12;
  const LearnResult result = LearnFromProfile(game, "game", packs.UnlockPacks);
  ASSERT_TRUE(result.learned) << result.problem;
  const LearnedData& differing = *result.learned;
  const LearnedData plain = Learned(10);  // car 10's paint name is checked by its own profile
  const LearnedData fromCar15 = Learned(15);
  using Kind = DataFolderNow::Kind;
  const auto asks = [](const LearnedData& learned, Kind kind, int32_t car, const std::vector<std::string>& told) {
    DataFolderNow now;
    now.kind = kind;
    now.car = car;
    const std::string question = BuildOnQuestion(learned, now);
    for (const std::string& line : told) EXPECT_NE(question.find(line), std::string::npos) << question;
    EXPECT_TRUE(question.ends_with("Build new profiles on this profile?")) << question;
    EXPECT_EQ(question.find("CAR_TYPE"), std::string::npos);
  };
  asks(plain, Kind::None, 0,
       {"Your game wrote car 10, Lincoln Navigator: new profiles will be built on it.\n\n"
        "Every new profile is this profile of your game, with the name, car and money you choose.\n\n"
        "Everything startgrid knew of this car is what your game wrote.\n\n"
        "The data is written into the folder startgrid-data beside startgrid.exe.\n\n"
        "Build new profiles on this profile?"});
  asks(differing, Kind::Learned, 4,
       {"Your game wrote other parts than startgrid expected for the body and the hood: every new profile, whatever "
        "its car, gets them as your game wrote them.",
        "A new profile with the Lincoln Navigator or the Lexus IS300 gets your car's base paint, as your game wrote "
        "it: it may look other than the one the game gives those cars.",
        "The folder startgrid-data beside startgrid.exe holds data learned from car 4, Ford Focus: it will be "
        "replaced."});
  asks(fromCar15, Kind::Own, 4, {"holds data of your own: it will be replaced."});
  asks(fromCar15, Kind::Unusable, 0, {"holds data that cannot be used: it will be replaced."});
}

TEST_F(BuildOnProfileTest, TheFolderThereIsToldForWhatItIs) {
  using Kind = DataFolderNow::Kind;
  EXPECT_EQ(DataFolderAt(kData, files, packs.UnlockPacks).kind, Kind::None);
  ASSERT_EQ(WriteLearnedData(kData, Learned(4), {}, files).problem, std::nullopt);
  DataFolderNow now = DataFolderAt(kData, files, packs.UnlockPacks);
  EXPECT_EQ(now.kind, Kind::Learned);
  EXPECT_EQ(now.car, 4);
  files.files[std::string(kData) + "\\car_table.txt"] = {'x'};
  EXPECT_EQ(DataFolderAt(kData, files, packs.UnlockPacks).kind, Kind::Unusable);
  files.files.clear();
  files.folders.erase(kData);
  files.files[kData] = {1};
  now = DataFolderAt(kData, files, packs.UnlockPacks);
  EXPECT_EQ(now.kind, Kind::InTheWay);
  EXPECT_EQ(now.problem, std::string(kData) + " is a file, not a folder: move it away first.");
  EXPECT_EQ(WriteLearnedData(kData, Learned(4), now, files).problem, now.problem);
  EXPECT_EQ(files.files.at(kData), std::vector<uint8_t>{1});
  // A link to a folder of data is never replaced: the box says so before it asks.
  files.files.erase(kData);
  files.links.insert(kData);
  now = DataFolderAt(kData, files, packs.UnlockPacks);
  EXPECT_EQ(now.kind, Kind::InTheWay);
  EXPECT_TRUE(now.problem.starts_with(std::string(kData) + " is a link to another folder")) << now.problem;
  const DataFolderWritten written = WriteLearnedData(kData, Learned(4), now, files);
  EXPECT_EQ(written.why, DataFolderWritten::Why::InTheWay);
  EXPECT_EQ(CannotWriteDataText(*written.problem, written.why).find("Program Files"), std::string::npos);
  EXPECT_TRUE(files.links.contains(kData));
}

// Runs `act` right before the n-th rename from now on (1 the next), as another run at work would.
void BeforeRename(MemoryFileSystem& files, int n, std::function<void()> act) {
  const int at = files.renames + n;
  files.beforePublish = [&files, at, act] {
    if (files.renames + 1 == at)
      act();
    else
      BeforeRename(files, at - files.renames, act);
  };
}

TEST_F(BuildOnProfileTest, AFolderThereIsReplacedWholeOrNotAtAll) {
  const LearnedData before = Learned(4), after = Learned(12);
  const auto otherRun = [this] {
    // Another run beside: it clears what it takes for leftovers while it makes a folder of its own.
    EXPECT_EQ(WriteNewDataFolder("C:\\Games\\other", Profile(7), "car 1\n", files), std::nullopt);
  };
  const struct {
    const char* what;
    std::function<void(MemoryFileSystem&)> arrange;
    bool replaced;
    DataFolderWritten::Why why;
  } cases[] = {
      {"nothing fails", [](MemoryFileSystem&) {}, true, DataFolderWritten::Why::None},
      {"the new files cannot be written", [](MemoryFileSystem& f) { f.failWrite = true; }, false,
       DataFolderWritten::Why::System},
      {"the folder there cannot be moved", [](MemoryFileSystem& f) { f.failRename = 1; }, false,
       DataFolderWritten::Why::System},
      {"the new folder cannot take its place", [](MemoryFileSystem& f) { f.failRename = 2; }, false,
       DataFolderWritten::Why::System},
      {"another run clears leftovers while the new folder takes its place",
       [&](MemoryFileSystem& f) { BeforeRename(f, 2, otherRun); }, true, DataFolderWritten::Why::None},
      {"another run clears leftovers while the folder there is moved",
       [&](MemoryFileSystem& f) { BeforeRename(f, 1, otherRun); }, true, DataFolderWritten::Why::None},
      {"another run takes a file from the new folder once it has its name",
       [](MemoryFileSystem& f) {
         f.afterRename = [&f] {
           f.afterRename = [&f] { f.files.erase(std::string(kData) + "\\car_table.txt"); };
         };
       },
       false, DataFolderWritten::Why::AnotherRun},
  };
  for (const auto& c : cases) {
    files = MemoryFileSystem();
    files.folders.insert("C:\\Games");
    ASSERT_EQ(WriteLearnedData(kData, before, {}, files).problem, std::nullopt);
    const DataFolderNow now = DataFolderAt(kData, files, packs.UnlockPacks);
    files.renames = 0;
    c.arrange(files);
    const DataFolderWritten written = WriteLearnedData(kData, after, now, files);
    EXPECT_EQ(!written.problem, c.replaced) << c.what << ": " << written.problem.value_or("");
    EXPECT_EQ(written.why, c.why) << c.what;
    EXPECT_EQ(written.keptFormer, "") << c.what;
    EXPECT_EQ(BaseProfileIn(kData), c.replaced ? after.data.baseProfile : before.data.baseProfile) << c.what;
    EXPECT_EQ(DataFolderAt(kData, files, packs.UnlockPacks).car, c.replaced ? 12 : 4) << c.what;
    std::vector<std::string> left = Entries();
    std::erase(left, "other");
    EXPECT_EQ(left, std::vector<std::string>{"startgrid-data"}) << c.what;  // nothing else left
    if (files.folders.contains("C:\\Games\\other")) EXPECT_EQ(BaseProfileIn("C:\\Games\\other"), Profile(7)) << c.what;
    if (c.why == DataFolderWritten::Why::AnotherRun) {
      EXPECT_TRUE(written.problem->starts_with("Another startgrid is writing beside")) << *written.problem;
      EXPECT_EQ(CannotWriteDataText(*written.problem, written.why).find("Program Files"), std::string::npos);
    }
  }
}

TEST_F(BuildOnProfileTest, AFormerFolderWithFilesOfThePlayersIsKeptWholeUnderANameThatSaysSo) {
  ASSERT_EQ(WriteLearnedData(kData, Learned(4), {}, files).problem, std::nullopt);
  for (const char* keptAs : {"C:\\Games\\startgrid-data (replaced)", "C:\\Games\\startgrid-data (replaced 2)"}) {
    files.files[std::string(kData) + "\\notes.txt"] = {'n'};
    const DataFolderWritten written =
        WriteLearnedData(kData, Learned(12), DataFolderAt(kData, files, packs.UnlockPacks), files);
    ASSERT_EQ(written.problem, std::nullopt);
    EXPECT_EQ(written.keptFormer, keptAs);
    EXPECT_TRUE(files.files.contains(std::string(keptAs) + "\\notes.txt"));
    EXPECT_TRUE(files.files.contains(std::string(keptAs) + "\\base_profile.bin"));  // whole
    EXPECT_FALSE(files.files.contains(std::string(kData) + "\\notes.txt"));
    EXPECT_TRUE(KeptFormerDataText(written.keptFormer).ends_with(keptAs));
  }
  // Removed by the player, to go back to the built-in data: nothing comes back.
  files.files.erase(std::string(kData) + "\\base_profile.bin");
  files.files.erase(std::string(kData) + "\\car_table.txt");
  files.folders.erase(kData);
  EXPECT_EQ(RepairReplacedDataFolder(kData, files), "");
  EXPECT_EQ(files.KindAt(kData), std::nullopt);
}

// A replacement killed before each of its steps in turn: the next start mends it to the former folder
// whole or the new one whole, a player's file is never lost, and once the new folder had its name, a
// player who removes it never sees a folder come back.
TEST_F(BuildOnProfileTest, AReplacementKilledAtAnyStepIsMendedAndNothingSetAsideComesBack) {
  const LearnedData before = Learned(4), after = Learned(12);
  for (const bool note : {false, true}) {
    files = MemoryFileSystem();
    files.folders.insert("C:\\Games");
    ASSERT_EQ(WriteLearnedData(kData, before, {}, files).problem, std::nullopt);
    if (note) files.files[std::string(kData) + "\\notes.txt"] = {'n'};
    std::vector<MemoryFileSystem> killed;  // the folders as a run killed before each step leaves them
    files.beforeEachChange = [&] {
      MemoryFileSystem picture = files;
      picture.beforeEachChange = nullptr;
      picture.held.clear();  // a killed run holds nothing
      killed.push_back(std::move(picture));
    };
    ASSERT_EQ(WriteLearnedData(kData, after, DataFolderAt(kData, files, packs.UnlockPacks), files).problem,
              std::nullopt);
    files.beforeEachChange = nullptr;
    killed.push_back(files);
    ASSERT_GE(killed.size(), 7u);
    bool newSeen = false;
    for (size_t step = 0; step < killed.size(); ++step) {
      MemoryFileSystem& left = killed[step];
      const std::string where = (note ? "with a note, killed before step " : "killed before step ") +
                                std::to_string(step);
      RepairReplacedDataFolder(kData, left);
      const auto base = left.files.find(std::string(kData) + "\\base_profile.bin");
      ASSERT_NE(base, left.files.end()) << where;
      const bool isNew = base->second == after.data.baseProfile;
      EXPECT_TRUE(isNew || base->second == before.data.baseProfile) << where;
      EXPECT_TRUE(left.files.contains(std::string(kData) + "\\car_table.txt")) << where;
      EXPECT_FALSE(newSeen && !isNew) << where << ": the former folder came back after the new one had its name";
      newSeen = newSeen || isNew;
      if (note) {
        EXPECT_TRUE(left.files.contains(std::string(kData) + (isNew ? " (replaced)" : "") + "\\notes.txt")) << where;
      }
      if (isNew) {
        // The player removes the new folder: a later start brings nothing back.
        for (auto it = left.files.begin(); it != left.files.end();)
          it = it->first.starts_with(std::string(kData) + "\\") ? left.files.erase(it) : std::next(it);
        for (auto it = left.folders.begin(); it != left.folders.end();)
          it = *it == kData || it->starts_with(std::string(kData) + "\\") ? left.folders.erase(it) : std::next(it);
        RepairReplacedDataFolder(kData, left);
        EXPECT_EQ(left.KindAt(kData), std::nullopt) << where;
      }
    }
    EXPECT_TRUE(newSeen);
  }
}

TEST_F(BuildOnProfileTest, WhatVersion140SetAsideIsNeverPutBack) {
  const std::string old = std::string("C:\\Games\\") + ReplacedDataFolderName("startgrid-data");
  EXPECT_EQ(ReplacedDataFolderName("startgrid-data"), "~startgrid-data.old");
  // The player removed the folder after a replacement left the former one aside: it is kept, not put back.
  ASSERT_EQ(WriteNewDataFolder(old, Profile(4), "car 1\n", files), std::nullopt);
  files.files[old + "\\notes.txt"] = {'n'};
  EXPECT_EQ(RepairReplacedDataFolder(kData, files), "C:\\Games\\startgrid-data (replaced)");
  EXPECT_EQ(files.KindAt(kData), std::nullopt);
  EXPECT_TRUE(files.files.contains("C:\\Games\\startgrid-data (replaced)\\notes.txt"));
  // Beside a folder of data: one that holds only the two files goes.
  ASSERT_EQ(WriteNewDataFolder(kData, Profile(4), "car 1\n", files), std::nullopt);
  ASSERT_EQ(WriteNewDataFolder(old, Profile(5), "car 1\n", files), std::nullopt);
  EXPECT_EQ(RepairReplacedDataFolder(kData, files), "");
  EXPECT_EQ(BaseProfileIn(kData), Profile(4));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"startgrid-data", "startgrid-data (replaced)"}));
}

TEST(BuildOnProfileTexts, SayWhatToDo) {
  EXPECT_EQ(RefusedProfileText("x is missing."), "x is missing.\n\nNothing was written: startgrid goes on with the "
                                                 "data it had, which its notices page names.");
  EXPECT_NE(CannotWriteDataText("Access is denied.").find("Move startgrid.exe to a folder of your own"),
            std::string::npos);
  EXPECT_TRUE(SeveralFilesText(3).starts_with("3 files were dropped on startgrid.exe: drop one profile at a time"));
}

}  // namespace
}  // namespace startgrid
