/*
 * Checks loading and applying of the unlock packs: LoadUnlockPack reads hand-built and embedded
 * resources, and ApplyUnlockPack patches a profile that CreateProfile first wrote into an
 * in-memory store. Pack k lands in UnlockPacks[k - 1], with its records at
 * Records[1..RecordCount]. Apply results are compared byte for byte with the base profile plus the
 * writer's bytes and the pack's bytes. The store's open counter and failure switch show when the
 * file was opened or left unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "assets/data/embedded_data.h"
#include "packs/unlock_packs.h"
#include "cardata/car_patch.h"
#include "cardata/car_record_table.h"
#include "store/testing/memory_file_system.h"
#include "cardata/game_names.h"
#include "core/profile_layout.h"
#include "profile/profile_writer.h"
#include "profile/windows1252.h"

namespace startgrid {
namespace {

// kFile is the save folder, then the profile name twice; LoadedState sets that name to abc.
constexpr const char* kSaveFolder = "C:\\Saves\\NFS Underground 2";
constexpr const char* kFile = "C:\\Saves\\NFS Underground 2\\abc\\abc";

// Encodes the count, then Position and Value for each record, with the 32-bit fields
// little-endian. The count is written as given, so it may disagree with the records that follow.
std::vector<uint8_t> Resource(int32_t count, std::vector<PatchRecord> records) {
  std::vector<uint8_t> bytes;
  auto put32 = [&bytes](int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  };
  put32(count);
  for (const PatchRecord& r : records) {
    put32(r.Position);
    bytes.push_back(r.Value);
  }
  return bytes;
}

MOD_Main LoadedState() {
  MOD_Main state;
  for (int32_t k = 1; k <= 4; ++k) LoadUnlockPack(state, k, UnlockPackResource(k));
  state.SaveFolder = kSaveFolder;
  state.ProfileName = "abc";
  return state;
}

// A count of 2 gives three records, read from index 1; a negative Position and a Value of 255 come
// through unchanged.
TEST(LoadUnlockPack, ReadsCountAndRecordsIntoOneBasedSlots) {
  MOD_Main state;
  LoadUnlockPack(state, 2, Resource(2, {{100, 7}, {-3, 255}}));
  const UnlockPack& pack = state.UnlockPacks[1];
  EXPECT_EQ(pack.RecordCount, 2);
  ASSERT_EQ(pack.Records.size(), 3u);
  EXPECT_EQ(pack.Records[1].Position, 100);
  EXPECT_EQ(pack.Records[1].Value, 7);
  EXPECT_EQ(pack.Records[2].Position, -3);
  EXPECT_EQ(pack.Records[2].Value, 255);
  EXPECT_EQ(state.UnlockPacks[0].RecordCount, 0);  // other packs untouched
}

// Each case starts from a RecordCount of 9, so a passing case shows that the load overwrote it.
// Records always ends up with max(count, 1) + 1 entries.
TEST(LoadUnlockPack, EmptyNegativeShortOrCutResourcesLoadSafely) {
  const struct {
    const char* what;
    std::vector<uint8_t> resource;
    int32_t count;
  } cases[] = {
      {"count 0", Resource(0, {}), 0},
      {"negative count", Resource(-5, {{1, 1}}), 0},
      {"no bytes", {}, 0},
      {"three bytes", {1, 0, 0}, 0},
      {"count above the records held", Resource(3, {{10, 1}, {11, 2}}), 2},
      {"a cut record",
       [] {
         // Two records make 4 + 2 * 5 = 14 bytes; dropping the last byte leaves the second record
         // incomplete, so only the first is read.
         auto r = Resource(2, {{10, 1}, {11, 2}});
         r.pop_back();
         return r;
       }(),
       1},
  };
  for (const auto& c : cases) {
    MOD_Main state;
    state.UnlockPacks[0].RecordCount = 9;
    LoadUnlockPack(state, 1, c.resource);
    EXPECT_EQ(state.UnlockPacks[0].RecordCount, c.count) << c.what;
    EXPECT_EQ(state.UnlockPacks[0].Records.size(), static_cast<size_t>(std::max(c.count, 1) + 1)) << c.what;
  }
  // Pack numbers outside 1..4 fill no slot.
  MOD_Main state;
  LoadUnlockPack(state, 0, Resource(1, {{1, 1}}));
  LoadUnlockPack(state, 5, Resource(1, {{1, 1}}));
  for (const UnlockPack& pack : state.UnlockPacks) EXPECT_TRUE(pack.Records.empty());
}

// Each resource is 4 + 5 * count bytes (1100 records give 5504). Positions rise strictly and every
// value is 255. No position repeats across the four packs (1100 + 40 + 560 + 400 = 2100), and none
// is a position that the car patch table writes.
TEST(UnlockPacks, HoldTheirRecordsInBlockOrder) {
  const MOD_Main state = LoadedState();
  const struct {
    int32_t count, first, last;
    size_t resourceSize;
  } expected[] = {
      {1100, 23763, 32514, 5504}, {40, 24055, 32198, 204}, {560, 23871, 32118, 2804}, {400, 23799, 32794, 2004}};
  std::set<int32_t> seen;
  for (int32_t k = 1; k <= 4; ++k) {
    const UnlockPack& pack = state.UnlockPacks[static_cast<size_t>(k - 1)];
    const auto& e = expected[k - 1];
    EXPECT_EQ(UnlockPackResource(k).size(), e.resourceSize);
    ASSERT_EQ(pack.RecordCount, e.count);
    EXPECT_EQ(pack.Records[1].Position, e.first);
    EXPECT_EQ(pack.Records[static_cast<size_t>(e.count)].Position, e.last);
    for (int32_t i = 1; i <= pack.RecordCount; ++i) {
      const PatchRecord& r = pack.Records[static_cast<size_t>(i)];
      EXPECT_EQ(r.Value, 255);
      if (i > 1) {
        EXPECT_LT(pack.Records[static_cast<size_t>(i - 1)].Position, r.Position);
      }
      EXPECT_TRUE(seen.insert(r.Position).second) << "position " << r.Position << " twice";
      // Each record repeats in all five blocks at the same block offset.
      const int32_t offset = (r.Position - kFirstBlockPosition) % kBlockSize;
      EXPECT_GE(offset, kPackFirstBlockOffset);
      EXPECT_LE(offset, kPackLastBlockOffset);
    }
  }
  EXPECT_EQ(seen.size(), 2100u);
  for (const CarPatchEntry& e : CarPatchTable()) EXPECT_FALSE(seen.contains(e.Position)) << e.Position;
}

// Create asserts that the writer reported Written, so an apply test never runs against a missing
// file.
class ApplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state = LoadedState();
    store.folders.insert(kSaveFolder);
  }
  void Create(int32_t car, const char* money) {
    state.CarNumber = car;
    ASSERT_EQ(CreateProfile(state, money, store, codePage, BuiltInData(BaseProfileResource())).status,
              CreateResult::Status::Written);
  }
  MOD_Main state;
  MemoryProfileStore store;
  Windows1252CodePage codePage;
};

// Pack 2's 40 records are eight consecutive positions in each of five blocks 2034 apart, from
// 24055..24062 up to 32191..32198. The rest of the expected file is what the writer produces, so
// any byte written outside the records would fail the comparison.
TEST_F(ApplyTest, CarThreeWithPackTwoIsByteExact) {
  Create(3, "5000");
  ASSERT_TRUE(ApplyUnlockPack(state, 2, store).ok);

  std::vector<uint8_t> expected(BaseProfileResource().begin(), BaseProfileResource().begin() + kProfileSize);
  const std::vector<std::pair<int32_t, uint8_t>> car3 = {
      {44429, 240}, {44430, 78},  {44431, 146}, {44439, 167}, {44440, 125}, {44441, 213}, {49876, 15},
      {49877, 90},  {49878, 120}, {50108, 161}, {50109, 107}, {50112, 246}, {50113, 123}, {50114, 67},
      {50116, 168}, {50117, 229}, {50118, 131}, {50120, 39},  {50121, 7},   {50122, 124}, {50124, 167},
      {50125, 214}, {50126, 16},  {50128, 254}, {50129, 35},  {50130, 233}};
  for (const auto& [p, v] : car3) expected[static_cast<size_t>(p) - 1] = v;
  // And the car record as the game's names give car 3: its list writes none of it.
  for (int32_t p = kCarRecordFirstPosition; p <= kCarRecordLastPosition; ++p) {
    if (const std::optional<DerivedByte> own = DerivedByteAt(3, p)) expected[static_cast<size_t>(p) - 1] = own->value;
  }
  // 5000 is 0x1388, stored little-endian at position 41323; positions are 1-based.
  const uint8_t money[] = {0x88, 0x13, 0x00, 0x00};
  std::copy(std::begin(money), std::end(money), expected.begin() + 41323 - 1);
  const uint8_t name[] = {'a', 'b', 'c', 0, 0, 0, 0};
  std::copy(std::begin(name), std::end(name), expected.begin() + 53798 - 1);
  for (int32_t block = 0; block < 5; ++block) {
    for (int32_t p = 24055 + 2034 * block; p <= 24062 + 2034 * block; ++p) expected[static_cast<size_t>(p) - 1] = 255;
  }
  EXPECT_EQ(store.files.at(kFile), expected);
}

// The packs share no position, so the order cannot matter. Exactly 2100 changed bytes, all of them
// 255, also shows that no pack position held 255 after the writer ran.
TEST_F(ApplyTest, AllPacksInAnyOrderChangeExactly2100BytesTo255) {
  Create(12, "400");
  const std::vector<uint8_t> written = store.files.at(kFile);
  const std::vector<std::vector<int32_t>> orders = {{1, 2, 3, 4}, {4, 2, 1, 3}};
  std::vector<std::vector<uint8_t>> results;
  for (const auto& order : orders) {
    // Each order starts from the file as the writer left it.
    store.files[kFile] = written;
    for (int32_t k : order) ASSERT_TRUE(ApplyUnlockPack(state, k, store).ok);
    results.push_back(store.files.at(kFile));
  }
  EXPECT_EQ(results[0], results[1]);
  ASSERT_EQ(results[0].size(), static_cast<size_t>(kProfileSize));
  size_t changed = 0;
  for (size_t i = 0; i < written.size(); ++i) {
    if (results[0][i] != written[i]) {
      ++changed;
      EXPECT_EQ(results[0][i], 255);
    }
  }
  EXPECT_EQ(changed, 2100u);
}

// opens is reset after Create, so it counts only the apply calls.
TEST_F(ApplyTest, AnEmptyPackDoesNothing) {
  Create(4, "400");
  LoadUnlockPack(state, 3, Resource(0, {}));
  store.opens = 0;
  EXPECT_TRUE(ApplyUnlockPack(state, 3, store).ok);
  EXPECT_EQ(store.opens, 0);
  EXPECT_TRUE(ApplyUnlockPack(state, 9, store).ok);
  EXPECT_EQ(store.opens, 0);
}

// No Create ran, so the file is absent; the failure names the file, and apply must not create it.
TEST_F(ApplyTest, AMissingOrFailingFileIsReportedAndNeverCreated) {
  const ApplyResult missing = ApplyUnlockPack(state, 1, store);  // the writer made nothing
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find(kFile), std::string::npos);
  EXPECT_NE(missing.message.find("This run wrote no profile of that name."), std::string::npos);
  EXPECT_EQ(missing.title, "Startgrid");
  EXPECT_FALSE(store.files.contains(kFile));

  Create(4, "400");
  const std::vector<uint8_t> written = store.files.at(kFile);
  // A failing patch must leave the file byte-identical to what the writer made.
  store.failPatch = true;
  const ApplyResult failed = ApplyUnlockPack(state, 2, store);
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.message.find("There is not enough space on the disk."), std::string::npos);
  EXPECT_NE(failed.message.find("The profile was left as it was."), std::string::npos);
  EXPECT_EQ(store.files.at(kFile), written);
}

TEST(UnlockPackTexts, LoaderMessagesAndLabels) {
  EXPECT_STREQ(UnlockPackLoadMessage(1), "Load body parts...");
  EXPECT_STREQ(UnlockPackLoadMessage(2), "Load performance data ...");
  EXPECT_STREQ(UnlockPackLoadMessage(3), "Load graphics...");
  EXPECT_STREQ(UnlockPackLoadMessage(4), "Load specialties...");
  EXPECT_STREQ(UnlockPackLabel(1), "BODY PARTS");
  EXPECT_STREQ(UnlockPackLabel(2), "PERFORMANCE");
  EXPECT_STREQ(UnlockPackLabel(3), "GRAPHICS");
  EXPECT_STREQ(UnlockPackLabel(4), "SPECIALTIES");
}

}  // namespace
}  // namespace startgrid
