/*
 * Exercises the build-on-profile functions on an in-memory file system, with every unlock pack
 * loaded in SetUp. The fixture builds profiles with BuildProfile from the built-in base profile,
 * places them in folders of a save folder, and learns from them. The tests check how
 * CareerProfiles orders and explains the save folder's profiles, what BuildOnQuestion says, how
 * DataFolderAt tells what stands where the data folder goes, and that WriteLearnedData writes
 * nothing when that place changed after it was looked at. The file system's afterRead and
 * beforeEachChange hooks let another run act in the middle of a read or a replacement, to show a
 * reader still gets one whole folder or is told to wait.
 */
#include "cardata/build_on_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "assets/data/embedded_data.h"
#include "core/byte_io.h"
#include "packs/unlock_packs.h"
#include "cardata/car_table_text.h"
#include "cardata/data_folder.h"
#include "cardata/profile_data.h"
#include "core/profile_layout.h"
#include "profile/profile_writer.h"
#include "profile/windows1252.h"
#include "store/testing/memory_file_system.h"

namespace startgrid {
namespace {

constexpr const char* kSave = "C:\\Users\\kai\\AppData\\Local\\NFS Underground 2";
// SetUp never makes this folder, so each test starts with DataFolderAt reporting Kind::None here.
constexpr const char* kData = "C:\\Games\\startgrid-data";

class BuildOnProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The functions under test get packs.UnlockPacks, so every pack from 1 to kUnlockPackCount is
    // in play in each test.
    for (int32_t k = 1; k <= kUnlockPackCount; ++k) LoadUnlockPack(packs, k, UnlockPackResource(k));
    // Both the save folder and the folder meant to hold kData exist; kData itself does not.
    files.folders.insert({kSave, "C:\\Games"});
  }
  // A profile as startgrid writes it for `car`: the stand-in for one a game wrote.
  std::vector<uint8_t> Profile(int32_t car) {
    MOD_Main state;
    state.CarNumber = car;
    state.ProfileName = "Kai";
    state.StartMoney = 400;
    // The result is dereferenced unchecked: every car number the tests pass is expected to build.
    return *BuildProfile(state, codePage, BuiltInData(BaseProfileResource()));
  }
  // A profile folder of the save folder holding `bytes` (nothing when empty).
  void PutProfile(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The profile file is named after its folder and lies inside it, so its path is
    // save\name\name, as the test of CareerProfiles expects of each path.
    const std::string folder = std::string(kSave) + "\\" + name;
    files.folders.insert(folder);
    // An empty `bytes` leaves a folder with no file, which CareerProfiles reports as "no profile
    // file in it".
    if (!bytes.empty()) files.files[folder + "\\" + name] = bytes;
  }
  // Learns as a game-written profile would be learned, and dereferences `learned`, so a refused
  // profile is not expected here.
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

  // Only its UnlockPacks are used: it is what the functions under test receive as `packs`.
  MOD_Main packs;
  Windows1252CodePage codePage;
  MemoryFileSystem files;
};

TEST_F(BuildOnProfileTest, TheSaveFoldersNewCareersComeFirstAndTheOthersSayWhyNot) {
  std::vector<uint8_t> otherGame = Profile(5);
  // Changing the first byte gets the profile refused as not one of the game, the same reason as
  // the 4-byte "short" file.
  otherGame[0] = 'R';
  std::vector<uint8_t> unlocked = Profile(7);
  unlocked[23871 - 1] = 255;  // a position of unlock pack 3
  std::vector<uint8_t> unknownCar = Profile(8);
  // The reasons expected below show what each change leads to: this one gives a car that is none
  // of the 31.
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
  // The list starts with an empty entry and the names follow it, while ExistingProfileCount counts
  // only the ten names.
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
  // The two new careers come first in listing order, "new" (listed third) before "first" (listed
  // last); the refusals follow, also in listing order.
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
  // The value is written little-endian, so its last byte is 0x12; the same byte at 22704 keeps the
  // repeat that the previous test broke, and the profile is learned rather than refused.
  ByteWriter(game).PutUInt32LE(22685, 0x12345678);  // BODY, whose last byte HOOD repeats
  game[22704 - 1] = 0x12;
  const LearnResult result = LearnFromProfile(game, "game", packs.UnlockPacks);
  ASSERT_TRUE(result.learned) << result.problem;
  const LearnedData& differing = *result.learned;
  const LearnedData plain = Learned(10);  // car 10's paint name is checked by its own profile
  const LearnedData fromCar15 = Learned(15);
  using Kind = DataFolderNow::Kind;
  // Each expected fragment must appear somewhere in the question, which always ends with the
  // prompt and never shows the name CAR_TYPE.
  const auto asks = [](const LearnedData& learned, Kind kind, int32_t car, const std::vector<std::string>& told) {
    DataFolderNow now;
    now.kind = kind;
    now.car = car;
    const std::string question = BuildOnQuestion(learned, now);
    for (const std::string& line : told) EXPECT_NE(question.find(line), std::string::npos) << question;
    EXPECT_TRUE(question.ends_with("Build new profiles on this profile?")) << question;
    EXPECT_EQ(question.find("CAR_TYPE"), std::string::npos);
  };
  // With nothing at the folder's place, the question says the folder will be written rather than
  // replaced.
  asks(plain, Kind::None, 0,
       {"Your game wrote car 10, Lincoln Navigator: new profiles will be built on it.\n\n"
        "Every new profile is this profile of your game, with the name, car and money you choose.\n\n"
        "Everything startgrid knew of this car is what your game wrote.\n\n"
        "The data is written into the folder startgrid-data beside startgrid.exe.\n\n"
        "Build new profiles on this profile?"});
  // The folder there holds car 4's learned data, so the question names that car and says which
  // files survive the replacement.
  asks(differing, Kind::Learned, 4,
       {"Your game wrote other parts than startgrid expected for the body and the hood: every new profile, whatever "
        "its car, gets them as your game wrote them.",
        "A new profile with the Lincoln Navigator or the Lexus IS300 gets your car's base paint, as your game wrote "
        "it: it may look other than the one the game gives those cars.",
        "The folder startgrid-data beside startgrid.exe holds data learned from car 4, Ford Focus: it will be "
        "replaced. Files of yours in it besides its two data files are kept: the folder is then kept whole beside "
        "the new one, as startgrid-data (replaced).\n\n"});
  asks(fromCar15, Kind::Own, 4, {"holds data of your own: it will be replaced."});
  asks(fromCar15, Kind::Unusable, 0, {"holds data that cannot be used: it will be replaced."});
}

TEST_F(BuildOnProfileTest, TheFolderThereIsToldForWhatItIs) {
  using Kind = DataFolderNow::Kind;
  EXPECT_EQ(DataFolderAt(kData, files, packs.UnlockPacks).kind, Kind::None);
  // A default DataFolderNow has kind None, so this writes a new folder; the next look finds car
  // 4's learned data.
  ASSERT_EQ(WriteLearnedData(kData, Learned(4), {}, files, packs.UnlockPacks).problem, std::nullopt);
  DataFolderNow now = DataFolderAt(kData, files, packs.UnlockPacks);
  EXPECT_EQ(now.kind, Kind::Learned);
  EXPECT_EQ(now.car, 4);
  // A one-byte car table that cannot be used turns the folder into Unusable.
  files.files[std::string(kData) + "\\car_table.txt"] = {'x'};
  EXPECT_EQ(DataFolderAt(kData, files, packs.UnlockPacks).kind, Kind::Unusable);
  files.files.clear();
  files.folders.erase(kData);
  // A file now stands where the folder was; writing against that look refuses with the same
  // problem and leaves the file's one byte untouched.
  files.files[kData] = {1};
  now = DataFolderAt(kData, files, packs.UnlockPacks);
  EXPECT_EQ(now.kind, Kind::InTheWay);
  EXPECT_EQ(now.problem, std::string(kData) + " is a file, not a folder: move it away first.");
  EXPECT_EQ(WriteLearnedData(kData, Learned(4), now, files, packs.UnlockPacks).problem, now.problem);
  EXPECT_EQ(files.files.at(kData), std::vector<uint8_t>{1});
  // A link to a folder of data is never replaced: the box says so before it asks.
  files.files.erase(kData);
  files.links.insert(kData);
  now = DataFolderAt(kData, files, packs.UnlockPacks);
  EXPECT_EQ(now.kind, Kind::InTheWay);
  EXPECT_TRUE(now.problem.starts_with(std::string(kData) + " is a link to another folder")) << now.problem;
  const DataFolderWritten written = WriteLearnedData(kData, Learned(4), now, files, packs.UnlockPacks);
  EXPECT_EQ(written.why, DataFolderWritten::Why::InTheWay);
  // The advice to move startgrid.exe under Program Files is for system failures, not for something
  // in the way.
  EXPECT_EQ(CannotWriteDataText(*written.problem, written.why).find("Program Files"), std::string::npos);
  EXPECT_TRUE(files.links.contains(kData));
}

// What changed while the question was open is said when Yes is pressed, and nothing is written: a
// folder another run made where there was none, or a link that took the folder's place.
TEST_F(BuildOnProfileTest, WhatChangedWhileTheQuestionWasOpenIsSaid) {
  const DataFolderNow none = DataFolderAt(kData, files, packs.UnlockPacks);
  ASSERT_EQ(none.kind, DataFolderNow::Kind::None);
  // This write acts as another run making the folder after `none` was taken.
  ASSERT_EQ(WriteLearnedData(kData, Learned(7), none, files, packs.UnlockPacks).problem, std::nullopt);  // another run
  // Writing against the stale `none` finds a folder there, says so, and leaves car 7's data in
  // place.
  const DataFolderWritten late = WriteLearnedData(kData, Learned(4), none, files, packs.UnlockPacks);
  EXPECT_EQ(late.problem, "While startgrid asked, another startgrid or another program made the folder "
                          "startgrid-data beside startgrid.exe. It was left as it is and nothing was written: build "
                          "on the profile again to replace it.");
  EXPECT_EQ(CannotWriteDataText(*late.problem, late.why).find("Program Files"), std::string::npos);
  EXPECT_EQ(DataFolderAt(kData, files, packs.UnlockPacks).car, 7);

  const DataFolderNow learned = DataFolderAt(kData, files, packs.UnlockPacks);
  // erase returns the next iterator, so entries can be removed while walking the map.
  for (auto it = files.files.begin(); it != files.files.end();)
    it = it->first.starts_with(std::string(kData) + "\\") ? files.files.erase(it) : std::next(it);
  files.folders.erase(kData);
  files.links.insert(kData);
  // The look taken before saw a learned folder; a link has since taken its place, so nothing is
  // written and the link stays.
  const DataFolderWritten link = WriteLearnedData(kData, Learned(4), learned, files, packs.UnlockPacks);
  EXPECT_EQ(link.why, DataFolderWritten::Why::InTheWay);
  EXPECT_TRUE(link.problem->starts_with(std::string(kData) + " is a link to another folder")) << *link.problem;
  EXPECT_TRUE(files.links.contains(kData));
}

// The wizard reads the folder's two files from one folder: when another run replaces it between the
// two reads, the new folder is read again whole; while a replacement is under way, the reader waits for
// it and says so if it keeps at it.
TEST_F(BuildOnProfileTest, TheFolderIsReadWholeWhateverAnotherRunDoesMeanwhile) {
  const LearnedData before = Learned(4), after = Learned(12);
  const std::vector<CarPatchEntry> afterTable = ParseCarTable(LearnedCarTableText(after)).table;
  ASSERT_EQ(WriteLearnedData(kData, before, {}, files, packs.UnlockPacks).problem, std::nullopt);
  // Another run replaces the folder with car 12's data between the reader's two reads; the reader
  // must then return car 12's base profile and table together.
  files.afterRead = [&] {
    const DataFolderWritten replaced =
        WriteLearnedData(kData, after, DataFolderAt(kData, files, packs.UnlockPacks), files, packs.UnlockPacks);
    EXPECT_EQ(replaced.problem, std::nullopt);
  };
  DataFolderResult read = ReadDataFolder(kData, packs.UnlockPacks, files);
  ASSERT_TRUE(read.data) << read.problem;
  EXPECT_EQ(read.data->baseProfile, after.data.baseProfile);
  EXPECT_EQ(read.data->carTable, afterTable);

  // A reader beside a replacement held before each of its steps: the folder as it was or as it is, or a
  // true word.
  const std::vector<CarPatchEntry> beforeTable = ParseCarTable(LearnedCarTableText(before)).table;
  const DataFolderNow now = DataFolderAt(kData, files, packs.UnlockPacks);
  std::vector<std::string> seen;
  // The hook clears itself while it reads, so its own read cannot set it off again, and puts
  // itself back afterwards.
  files.beforeEachChange = [&](const std::string& change) {
    const auto hook = std::exchange(files.beforeEachChange, nullptr);
    const DataFolderResult beside = ReadDataFolder(kData, packs.UnlockPacks, files);
    files.beforeEachChange = hook;
    if (beside.data) {
      // The folder holds car 12's data and is being replaced by car 4's, so a whole read is either
      // all of car 12's data or all of car 4's, never a mix.
      const bool old = beside.data->baseProfile == after.data.baseProfile;
      EXPECT_EQ(beside.data->baseProfile, old ? after.data.baseProfile : before.data.baseProfile) << change;
      EXPECT_EQ(beside.data->carTable, old ? afterTable : beforeTable) << change;
      seen.push_back("whole");
    } else {
      EXPECT_EQ(beside.problem, "Another startgrid is replacing C:\\Games\\startgrid-data at this moment: try again "
                                "when it has finished.")
          << change;
      EXPECT_TRUE(beside.replacing) << change;
      // Never taken for no folder, nor asked about as one: the start and the question say it is being replaced.
      EXPECT_FALSE(DataFolderAbsent(kData, files)) << change;
      const DataFolderNow asked = DataFolderAt(kData, files, packs.UnlockPacks);
      EXPECT_EQ(asked.kind, DataFolderNow::Kind::InTheWay) << change;
      EXPECT_EQ(asked.problem, beside.problem) << change;
      EXPECT_EQ(DataFolderAtStartText(beside), beside.problem + "\n\nNothing was written: start startgrid again once "
                                                                "the other one has finished.");
      seen.push_back("replacing");
    }
  };
  // Each step of this replacement first runs the hook above; the checks below need both a whole
  // read and a "replacing" answer to have happened at least once.
  ASSERT_EQ(WriteLearnedData(kData, before, now, files, packs.UnlockPacks).problem, std::nullopt);
  files.beforeEachChange = nullptr;
  EXPECT_NE(std::find(seen.begin(), seen.end(), "replacing"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "whole"), seen.end());
}

// Fixed texts: repairs are joined as paragraphs, and a refusal without a folder to go on with
// points to the notices page.
TEST(BuildOnProfileTexts, SayWhatToDo) {
  EXPECT_EQ(RepairedText({"a.", "b."}),
            "startgrid found what an interrupted run left beside startgrid.exe, and mended it:\n\na.\n\nb.");
  EXPECT_EQ(RefusedProfileText("x is missing."), "x is missing.\n\nNothing was written: startgrid goes on with the "
                                                 "data it had, which its notices page names.");
  EXPECT_NE(CannotWriteDataText("Access is denied.").find("Move startgrid.exe to a folder of your own"),
            std::string::npos);
  EXPECT_TRUE(SeveralFilesText(3).starts_with("3 files were dropped on startgrid.exe: drop one profile at a time"));
}

}  // namespace
}  // namespace startgrid
