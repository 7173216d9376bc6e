/*
 * Tests LearnFromProfile and LearnReport on profiles that BuildProfile writes from the built-in
 * data, with chosen or random bytes changed before learning. The fixture loads every unlock pack
 * once, and each Learn call checks against them. The first test spoils a good profile one rule at
 * a time and expects the exact refusal. The second learns from edited profiles, then rebuilds
 * profiles for several cars and compares each one, byte by byte, with an expectation worked out
 * separately. The third draws random edits of the car record and requires each one to be refused
 * for a game rule or learned into data that passes CheckProfileData.
 */
#include "cardata/learn.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>

#include "assets/data/embedded_data.h"
#include "core/byte_io.h"
#include "packs/unlock_packs.h"
#include "cardata/car_table_text.h"
#include "cardata/data_notice.h"
#include "cardata/profile_data.h"
#include "core/profile_layout.h"
#include "profile/profile_writer.h"
#include "profile/windows1252.h"
#include "store/profile_store.h"
#include "store/testing/memory_file_system.h"

namespace startgrid {
namespace {

class LearnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This runs before every test, so the unlock positions that CheckProfileLayout reads are in
    // place by the time any profile is learned.
    for (int32_t k = 1; k <= kUnlockPackCount; ++k) LoadUnlockPack(packs, k, UnlockPackResource(k));
  }
  // A profile as startgrid writes it from `data` for `car`: the stand-in for one the game wrote.
  std::vector<uint8_t> Profile(int32_t car, const ProfileData& data, const char* name = "Racer") {
    MOD_Main state;
    state.CarNumber = car;
    state.ProfileName = name;
    // ExpectedProfile writes 400 at kMoneyPosition, so every profile made here must start with
    // that same money, or the byte-for-byte comparisons fail.
    state.StartMoney = 400;
    return *BuildProfile(state, codePage, data);
  }
  LearnResult Learn(std::span<const uint8_t> profile) {
    // The file text shows up only in the message for a Fault refusal.
    return LearnFromProfile(profile, "abc/abc", packs.UnlockPacks);
  }

  MOD_Main packs;
  Windows1252CodePage codePage;
  const ProfileData builtIn = BuiltInData(BaseProfileResource());
};

// The checks return the first rule that is broken, so each spoil breaks only its own rule and
// leaves every earlier check passing. Vector indexes are positions minus 1: p[8] is position 9,
// and the layout check reports 9 there.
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
       "The profile holds 255 at position 23871, which unlock pack 3 writes; every such position holds 0."},
      {"no car of the catalogue", [](std::vector<uint8_t>& p) { p[22664 - 1] ^= 0xFF; },
       "At positions 22661 to 22664 (CAR_TYPE) the profile holds 0xFBFD0522, which names none of the 31 cars: a profile the "
       "game writes holds the type of its car there."},
      {"a byte the car record repeats", [](std::vector<uint8_t>& p) { p[22704 - 1] ^= 1; },
       "At position 22704 (HOOD) the profile holds 92 but at position 22688 (BODY) 93: a profile the game writes holds the "
       "same byte at both."},
  };
  // Each case starts from an unspoiled copy, so no spoil carries over into the next case. Position
  // 22664 is the high byte of the little-endian type at 22661, so the XOR there changes the type
  // read. Flipping bit 0 at 22704 gives 92 beside BODY's 93.
  for (const auto& c : cases) {
    std::vector<uint8_t> profile = good;
    c.spoil(profile);
    const LearnResult result = Learn(profile);
    EXPECT_FALSE(result.learned.has_value()) << c.what;
    EXPECT_EQ(result.problem, c.told) << c.what;
  }
}

// The profile startgrid makes for `car` from learned data, told independently of how the table was made:
// the learned profile, but for each slot of the car record that takes the names (the car's derived hash)
// and the game's known bytes of the car; for the learned car itself, the learned profile.
std::vector<uint8_t> ExpectedProfile(std::span<const uint8_t> game, int32_t learnedCar, int32_t car,
                                     const std::set<std::string>& fromTheProfile) {
  std::vector<uint8_t> expected(game.begin(), game.end());
  if (car != learnedCar) {
    for (int32_t p = kFirstPatchPosition; p <= kLastPatchPosition; ++p) {
      if (const std::optional<uint8_t> known = KnownByteOf(car, p)) expected[static_cast<size_t>(p) - 1] = *known;
    }
    // This runs after the known bytes are written, so where a known byte and a name's hash cover
    // the same position, the hash wins.
    for (const CarRecordSlot& slot : CarRecordSlots()) {
      const SlotName* name = NameOf(car, static_cast<int32_t>(&slot - CarRecordSlots().data()));
      if (!name || fromTheProfile.contains(slot.slot)) continue;
      ByteWriter(expected).PutUInt32LE(slot.firstPosition, name->hash);
    }
  }
  // BuildProfile writes StartMoney into every profile, so the expectation needs the same 400.
  ByteWriter(expected).PutInt32LE(kMoneyPosition, 400);
  return expected;
}

// The edits work like this: changing one SPOILER byte leaves 163 of 164 derived positions
// matching. Changing BODY at 22685 sends HOOD to the profile too, as a tied slot. XOR-ing 22688
// and 22704 together keeps the repeated byte equal, so the profile is learned, with two slots
// differing (162 of 164). With car 10 learned, its own BASE_PAINT name checks car 15's, so nothing
// is reported as unchecked.
TEST_F(LearnTest, EachCarsSlotTakesItsFourBytesFromTheNamesOrTheProfileNeverBoth) {
  const auto put = [](int32_t position, uint8_t value) {
    return [=](std::vector<uint8_t>& p) { p[static_cast<size_t>(position) - 1] = value; };
  };
  // What differs from the names in the profile a game wrote, and the slots every car then takes from that
  // profile (car 1's bumper, whose known byte confirms its name, aside); per car, names the profile could
  // not check are also taken from it.
  const struct {
    const char* what;
    int32_t learnedCar;
    std::function<void(std::vector<uint8_t>&)> edit;
    std::set<std::string> fromTheProfile;
    std::map<int32_t, std::set<std::string>> unchecked;  // per car
    std::vector<std::string> told;                       // in the report
  } cases[] = {
      {"the names throughout",
       12,
       [](std::vector<uint8_t>&) {},
       {},
       {{10, {"BASE_PAINT"}}, {15, {"BASE_PAINT"}}},
       {"matches the game's names at 164 of 164 derived positions.\n",
        "Not checked: kept as your game wrote them:\n"
        "  BASE_PAINT of car 10 Lincoln Navigator: hash(\"GLOSS_L1_COLOR10\"), guess\n"
        "  BASE_PAINT of car 15 Lexus IS300: hash(\"GLOSS_L1_COLOR10\"), guess\n"}},
      {"a plain slot",
       12,
       put(22714, 1),
       {"SPOILER"},
       {{10, {"BASE_PAINT"}}, {15, {"BASE_PAINT"}}},
       {"at 163 of 164", "\n  SPOILER: the profile holds ", "Every car keeps your game's bytes in SPOILER.\n"}},
      {"BODY, tied to HOOD",
       12,
       put(22685, 1),
       {"BODY", "HOOD"},
       {{10, {"BASE_PAINT"}}, {15, {"BASE_PAINT"}}},
       {"\n  BODY: the profile holds ", "in BODY, HOOD (tied to the slots above).\n"}},
      {"the byte BODY and HOOD share",
       4,
       [](std::vector<uint8_t>& p) { p[22688 - 1] ^= 0x40, p[22704 - 1] ^= 0x40; },
       {"BODY", "HOOD"},
       {{10, {"BASE_PAINT"}}, {15, {"BASE_PAINT"}}},
       {"at 162 of 164", "in BODY, HOOD.\n"}},
      {"the brakes",
       12,
       [](std::vector<uint8_t>& p) { p[22773 - 1] ^= 1, p[22777 - 1] ^= 1; },
       {"FRONT_BRAKE", "REAR_BRAKE"},
       {{10, {"BASE_PAINT"}}, {15, {"BASE_PAINT"}}},
       {"in FRONT_BRAKE, REAR_BRAKE.\n"}},
      {"the wheels",
       7,
       [](std::vector<uint8_t>& p) { p[22782 - 1] = p[22786 - 1] = 9; },
       {"FRONT_WHEEL", "REAR_WHEEL"},
       {{10, {"BASE_PAINT"}}, {15, {"BASE_PAINT"}}},
       {}},
      {"the front bumper, confirmed for car 1 by its known byte",
       12,
       put(22670, 1),
       {"FRONT_BUMPER"},
       {{10, {"BASE_PAINT"}}, {15, {"BASE_PAINT"}}},
       {"  But car 1 Peugeout 106 keeps hash(\"PEUGOT106_KIT00_FRONT_BUMPER\") in FRONT_BUMPER: the game's bytes "
        "known for it confirm that name.\n"}},
      {"a paint the learned car's name checks for car 15", 10, [](std::vector<uint8_t>&) {}, {}, {}, {}},
      {"car 1's own bytes, not the known ones",
       1,
       [](std::vector<uint8_t>& p) { p[22641 - 1] = 200; },
       {},
       {{10, {"BASE_PAINT"}}, {15, {"BASE_PAINT"}}},
       {"Your game wrote other bytes than the ones known for car 1 Peugeout 106; it keeps your game's:\n"
        "  position 22641: your game wrote 200, the byte known is 203\n"}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> game = Profile(c.learnedCar, builtIn, "Kai");
    c.edit(game);
    const LearnResult result = Learn(game);
    // ASSERT stops the whole test here, because every check below reads the learned data.
    ASSERT_TRUE(result.learned.has_value()) << c.what << ": " << result.problem;
    const LearnedData& learned = *result.learned;
    const std::string report = LearnReport(learned);
    for (const std::string& told : c.told) EXPECT_NE(report.find(told), std::string::npos) << c.what << ":\n" << report;
    // An empty map for unchecked names means the report must leave out the whole "Not checked"
    // section.
    if (c.unchecked.empty()) {
      EXPECT_EQ(report.find("Not checked"), std::string::npos) << c.what << ":\n" << report;
    }
    // The base profile must equal the learned profile byte for byte, including any edits that
    // differ from the names.
    EXPECT_EQ(learned.data.baseProfile, game) << c.what;
    EXPECT_EQ(CheckProfileData(learned.data.View(), packs.UnlockPacks), std::nullopt) << c.what;
    // Writing the learned table as text and parsing it back must give the same entries, marked as
    // learned.
    const CarTableText text = ParseCarTable(LearnedCarTableText(learned));
    EXPECT_TRUE(text.learned) << c.what;
    EXPECT_EQ(text.table, learned.data.carTable) << c.what;

    // This samples a fixed set of cars plus the learned car. For the learned car, ExpectedProfile
    // is just the game's profile with the money set.
    for (int32_t car : {1, 3, 4, 10, 12, 15, 18, 30, c.learnedCar}) {
      std::set<std::string> fromTheProfile = c.fromTheProfile;
      // Car 1's known byte confirms its FRONT_BUMPER name, so car 1 keeps the name's bytes even
      // when the profile's bumper differs.
      if (car == 1) fromTheProfile.erase("FRONT_BUMPER");
      // Names the profile could not check are kept from the profile for that car only, on top of
      // the slots every car takes from it.
      if (c.unchecked.contains(car)) fromTheProfile.insert(c.unchecked.at(car).begin(), c.unchecked.at(car).end());
      const std::vector<uint8_t> expected = ExpectedProfile(game, c.learnedCar, car, fromTheProfile);
      const std::vector<uint8_t> made = Profile(car, learned.data.View(), "Kai");
      ASSERT_EQ(made.size(), expected.size());
      for (size_t i = 0; i < made.size(); ++i)
        ASSERT_EQ(made[i], expected[i]) << c.what << ": car " << car << " at " << i + 1;
    }
  }
}

TEST_F(LearnTest, EveryEditOfTheCarRecordThatKeepsTheGamesRulesIsLearnedAndKeepsEveryRule) {
  // One- and two-byte edits of the car record of a profile a game wrote, at the positions car lists hold,
  // drawn from a fixed seed: each is refused for a rule of the player's file, or learned into data every
  // run of startgrid takes.
  const std::vector<uint8_t> game = Profile(12, builtIn);
  // Only positions inside the car runs are edited, because those are the positions the car lists
  // hold.
  std::vector<int32_t> positions;
  for (int32_t p = kCarRecordFirstPosition; p <= kCarRecordLastPosition; ++p) {
    if (InCarRuns(p)) positions.push_back(p);
  }
  // A fixed seed makes each round's edits the same from run to run, so a failing round can be
  // reproduced by its number.
  std::mt19937 draw(20261214);
  std::uniform_int_distribution<size_t> position(0, positions.size() - 1);
  std::uniform_int_distribution<int> value(0, 255), edits(1, 2);
  int learnedCount = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> profile = game;
    // Each round makes one or two writes. Two writes may land on the same position, and a write
    // may store the byte already there.
    for (int e = edits(draw); e > 0; --e)
      profile[static_cast<size_t>(positions[position(draw)]) - 1] = static_cast<uint8_t>(value(draw));
    const LearnResult result = Learn(profile);
    if (!result.learned) {
      // Both the unknown-car and the broken-repeat messages contain this phrase. A Fault refusal
      // does not, so data that breaks a rule after learning fails the test.
      EXPECT_TRUE(result.problem.find("a profile the game writes holds") != std::string::npos) << result.problem;
      continue;
    }
    ++learnedCount;
    ASSERT_EQ(CheckProfileData(result.learned->data.View(), packs.UnlockPacks), std::nullopt) << "round " << round;
  }
  // Requiring more than 150 learned out of 200 rounds keeps the refusals from swallowing ordinary
  // edits.
  EXPECT_GT(learnedCount, 150);
}

}  // namespace
}  // namespace startgrid
