#include "profile/learn.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "assets/data/embedded_data.h"
#include "core/byte_io.h"
#include "packs/unlock_packs.h"
#include "profile/car_table_text.h"
#include "profile/data_notice.h"
#include "profile/profile_data.h"
#include "profile/profile_layout.h"
#include "profile/profile_writer.h"
#include "profile/windows1252.h"
#include "store/testing/memory_save_folder_files.h"

namespace startgrid {
namespace {

class LearnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every pack from 1 to kUnlockPackCount must be loaded before any Learn call, since the check
    // for unlocked parts reads the positions each pack writes.
    for (int32_t k = 1; k <= kUnlockPackCount; ++k) LoadUnlockPack(packs, k, UnlockPackResource(k));
  }
  // A profile as startgrid writes it from `data` for `car`: the stand-in for one the game wrote.
  std::vector<uint8_t> Profile(int32_t car, const ProfileData& data, const char* name = "Racer") {
    MOD_Main state;
    state.CarNumber = car;
    state.ProfileName = name;
    // The amount 400 is what the expected profiles later write at kMoneyPosition, so built and
    // expected bytes agree there.
    state.StartMoney = 400;
    return *BuildProfile(state, codePage, data);
  }
  LearnResult Learn(std::span<const uint8_t> profile) {
    // Every refusal message begins with this file name, as the first test's expected texts show.
    return LearnFromProfile(profile, "abc/abc", packs.UnlockPacks);
  }

  // This MOD_Main serves only to hold the loaded unlock packs.
  MOD_Main packs;
  Windows1252CodePage codePage;
  const ProfileData builtIn = BuiltInData(BaseProfileResource());
};

// Positions in the messages count from 1, so each spoiling indexes one lower: p[8] = 9 changes
// position 9. Each case breaks exactly one rule, so the message names that rule.
TEST_F(LearnTest, RefusesAProfileThatNoNewCareerWroteNamingTheFirstRuleBroken) {
  const std::vector<uint8_t> good = Profile(12, builtIn);
  const struct {
    const char* what;
    void (*spoil)(std::vector<uint8_t>&);
    const char* told;
  } cases[] = {
      {"a byte short", [](std::vector<uint8_t>& p) { p.pop_back(); },
       "The profile is 54965 bytes long; a profile has 54966 bytes."},
      {"another game's file", [](std::vector<uint8_t>& p) { p[0] = 'R'; },
       "The profile does not begin with \"20CM\" (positions 1 to 4), as every profile does."},
      {"a header field", [](std::vector<uint8_t>& p) { p[8] = 9; },
       "The header of the profile holds 9 at position 9; it must hold 8, 8."},
      {"a block identifier", [](std::vector<uint8_t>& p) { p[BlockPosition(3) - 1] = 0; },
       "Block 3 of the profile (position 26705) begins with 0x319A8C00; its identifier is 0x319A8CA3."},
      {"a part unlocked", [](std::vector<uint8_t>& p) { p[23871 - 1] = 255; },
       "The profile holds 255 at position 23871, which unlock pack 3 writes; every such position holds 0. It has "
       "parts unlocked: start a new career in the game, quit the game, and learn from that new profile."},
      {"no car of the catalogue", [](std::vector<uint8_t>& p) { p[22664 - 1] ^= 0xFF; },
       "Its car type (position 22661) is 0xFBFD0522, the hash of none of the 31 cars' names."},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh copy of the good profile, so no spoiling carries into the next
    // case.
    std::vector<uint8_t> profile = good;
    c.spoil(profile);
    const LearnResult result = Learn(profile);
    EXPECT_FALSE(result.learned.has_value()) << c.what;
    EXPECT_EQ(result.problem, std::string("abc/abc is not a profile to learn from. ") + c.told) << c.what;
  }
}

TEST_F(LearnTest, ProfilesForEveryCarAreTheLearnedProfileWithTheKnownAndTheNamesBytes) {
  // As if the game had written car 12: startgrid's own profile for car 12 stands in for it.
  const std::vector<uint8_t> game = Profile(12, builtIn, "Kai");
  const LearnResult result = Learn(game);
  ASSERT_TRUE(result.learned.has_value()) << result.problem;
  const LearnedData& learned = *result.learned;
  EXPECT_EQ(LearnReport(learned),
            "The game wrote car 12 Hyundai Tiburon. Its car record matches the game's names at 164 of 164 derived "
            "positions.\n");
  // The learned base profile must be the game's bytes, unchanged.
  EXPECT_EQ(learned.data.baseProfile, game);
  EXPECT_EQ(BaseCar(learned.data.baseProfile), 12);
  // CheckProfileData yields nullopt when the learned data passes every check.
  EXPECT_EQ(CheckProfileData(learned.data.View(), packs.UnlockPacks), std::nullopt);

  // What the learned table says when read back: learned, each origin told, and the same pairs.
  const CarTableText text = ParseCarTable(LearnedCarTableText(learned));
  EXPECT_TRUE(text.learned);
  EXPECT_EQ(text.table, learned.data.carTable);

  // Car 4 is patched now that the base holds car 12; car 3 gets its car record although its list writes
  // none of it; car 30 its six car-record bytes its list leaves out; car 12 is the base profile.
  for (int32_t car : {4, 3, 30, 12}) {
    std::vector<uint8_t> expected = game;
    for (int32_t p = kCarRecordFirstPosition; p <= kCarRecordLastPosition; ++p) {
      if (const std::optional<DerivedByte> own = DerivedByteAt(car, p))
        expected[static_cast<size_t>(p) - 1] = own->value;
    }
    for (int32_t p = kFirstPatchPosition; p <= kLastPatchPosition; ++p) {
      if (const std::optional<uint8_t> known = KnownByteOf(car, p)) expected[static_cast<size_t>(p) - 1] = *known;
    }
    // The money goes in last because the builder writes StartMoney 400 into every profile it
    // makes.
    ByteWriter(expected).PutInt32LE(kMoneyPosition, 400);
    const std::vector<uint8_t> made = Profile(car, learned.data.View(), "Kai");
    ASSERT_EQ(made.size(), expected.size());
    // ASSERT stops at the first differing byte and reports its position counting from 1.
    for (size_t i = 0; i < made.size(); ++i) ASSERT_EQ(made[i], expected[i]) << "car " << car << " at " << i + 1;
  }
  // Nothing of the stand-in base profile reaches them: outside the car record a profile for car 4 is the
  // learned profile but for the game's known bytes of car 4.
  const std::vector<uint8_t> car4 = Profile(4, learned.data.View(), "Kai");
  // Outside the car record, position 44429 of car 4's profile must hold the game's byte, not one
  // of the built-in data.
  EXPECT_EQ(car4[44429 - 1], game[44429 - 1]);
  EXPECT_EQ(car4[49876 - 1], 15);
}

// Writing a hash that no name gives into the four-byte slot at 22669 makes the slot differ. Four
// of the 164 derived positions stop matching, so the report gives 160.
TEST_F(LearnTest, ASlotWhereTheGameDisagreesWithTheNamesIsTakenFromTheProfileForEveryCar) {
  std::vector<uint8_t> game = Profile(12, builtIn);
  ByteWriter(game).PutUInt32LE(22669, 0xDEADBEEF);  // FRONT_BUMPER: not TIBURON_KIT00_FRONT_BUMPER
  const LearnResult result = Learn(game);
  ASSERT_TRUE(result.learned.has_value()) << result.problem;
  const LearnedData& learned = *result.learned;
  EXPECT_EQ(LearnReport(learned),
            "The game wrote car 12 Hyundai Tiburon. Its car record matches the game's names at 160 of 164 derived "
            "positions.\n"
            "  FRONT_BUMPER: the profile holds 0xDEADBEEF, hash(\"TIBURON_KIT00_FRONT_BUMPER\") is " +
                Hex32(NameOf(12, *SlotAt(22669))->hash) +
                ".\n"
                "No car's bytes are taken from the names of these slots: every car keeps the profile's bytes there.\n");
  // Only the four positions of that slot are checked. Every entry there holds the profile's byte,
  // except car 1's known byte at 22669, which stays 67.
  for (const CarPatchEntry& e : learned.data.carTable) {
    if (e.Position < 22669 || e.Position > 22672) continue;
    if (e.Car == 1 && e.Position == 22669) {
      EXPECT_EQ(e.Value, 67);  // the game's known byte of car 1 stays
      continue;
    }
    EXPECT_EQ(e.Value, game[static_cast<size_t>(e.Position) - 1]) << "car " << e.Car << " at " << e.Position;
  }
  // 239 is 0xEF, the low byte of 0xDEADBEEF, which PutUInt32LE writes first, at 22669.
  EXPECT_NE(LearnedCarTableText(learned).find("\n# FRONT_BUMPER: from the learned profile\n22669 239\n"),
            std::string::npos);
}

// A success must leave exactly the two files; a failure must leave no file and no new folder other
// than the target itself.
TEST(WriteNewDataFolder, MakesTheFolderWholeOrNotAtAllAndNeverTouchesWhatIsThere) {
  const std::vector<uint8_t> base(kProfileSize, 7);
  const std::string table = "car 1\n";
  const struct {
    const char* what;
    std::function<void(MemorySaveFolderFiles&)> arrange;
    std::optional<std::string> told;
  } cases[] = {
      {"a new folder", [](MemorySaveFolderFiles&) {}, std::nullopt},
      {"without a rename that never replaces", [](MemorySaveFolderFiles& f) { f.noRenameNoReplace = true; },
       std::nullopt},
      {"a folder there already", [](MemorySaveFolderFiles& f) { f.folders.insert("C:\\Games\\startgrid-data"); },
       "C:\\Games\\startgrid-data exists already; it was left as it is and nothing was written."},
      {"a folder made there at the last moment",
       [](MemorySaveFolderFiles& f) { f.beforePublish = [&f] { f.folders.insert("C:\\Games\\startgrid-data"); }; },
       "C:\\Games\\startgrid-data exists already; it was left as it is and nothing was written."},
      {"a full disk", [](MemorySaveFolderFiles& f) { f.failWrite = true; },
       "The folder C:\\Games\\startgrid-data cannot be written: There is not enough space on the disk. Nothing was "
       "written."},
      {"no parent", [](MemorySaveFolderFiles& f) { f.folders.erase("C:\\Games"); },
       "The folder C:\\Games\\startgrid-data cannot be made: "},
  };
  for (const auto& c : cases) {
    MemorySaveFolderFiles files;
    files.folders.insert("C:\\Games");
    c.arrange(files);
    const std::set<std::string> foldersBefore = files.folders;
    // A folder is named as given; a separator after it names the same folder.
    const std::string folder = c.told ? "C:\\Games\\startgrid-data" : "C:\\Games\\startgrid-data\\";
    const std::optional<std::string> told = WriteNewDataFolder(folder, base, table, files);
    if (!c.told) {
      EXPECT_EQ(told, std::nullopt) << c.what;
      EXPECT_EQ(files.files.at("C:\\Games\\startgrid-data\\base_profile.bin"), base) << c.what;
      // The table file is compared by length only.
      EXPECT_EQ(files.files.at("C:\\Games\\startgrid-data\\car_table.txt").size(), table.size()) << c.what;
      EXPECT_EQ(files.files.size(), 2u) << c.what;
      continue;
    }
    ASSERT_TRUE(told.has_value()) << c.what;
    // The prefix is compared because the "no parent" message continues with the system's own
    // reason.
    EXPECT_TRUE(told->starts_with(*c.told)) << c.what << ": " << *told;
    EXPECT_TRUE(files.files.empty()) << c.what;
    // The target folder is the only folder allowed to be new, as in the case where it is made at
    // the last moment.
    for (const std::string& folder : files.folders) {
      EXPECT_TRUE(foldersBefore.contains(folder) || folder == "C:\\Games\\startgrid-data") << c.what << ": " << folder;
    }
  }
}

}  // namespace
}  // namespace startgrid
