#include <gtest/gtest.h>

#include "assets/data/embedded_data.h"
#include "packs/unlock_packs.h"
#include "store/testing/memory_file_system.h"
#include "cardata/game_names.h"
#include "cardata/car_record_table.h"
#include "core/profile_layout.h"
#include "profile/profile_reader.h"
#include "profile/profile_writer.h"
#include "profile/windows1252.h"

namespace startgrid {
namespace {

constexpr const char* kSave = "C:\\Saves";

class ProfileReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int32_t k = 1; k <= kUnlockPackCount; ++k) LoadUnlockPack(state, k, UnlockPackResource(k));
    state.SaveFolder = kSave;
  }
  // A profile as the writer makes it, with the given packs applied.
  std::vector<uint8_t> Written(int32_t car, const char* name, const char* money, std::vector<int32_t> packs,
                               const ProfileData& data) {
    MemoryProfileStore store;
    store.folders.insert(kSave);
    state.CarNumber = car;
    state.ProfileName = name;
    EXPECT_EQ(CreateProfile(state, money, store, codePage, data).status, CreateResult::Status::Written);
    for (int32_t k : packs) EXPECT_TRUE(ApplyUnlockPack(state, k, store).ok);
    return store.files.at(ProfileFilePath(state));
  }
  std::optional<ProfileSummary> Read(std::span<const uint8_t> bytes, const ProfileData& data) {
    return ReadProfileSummary(bytes, data, state.UnlockPacks, codePage);
  }

  MOD_Main state;
  Windows1252CodePage codePage;
  const ProfileData builtIn = BuiltInData(BaseProfileResource());
};

TEST_F(ProfileReaderTest, ReadsBackWhatTheWriterWroteForEveryCar) {
  using enum PackState;
  const std::vector<std::vector<int32_t>> mixes = {{}, {2}, {1, 3}, {4, 2, 1, 3}};
  for (int32_t car = 1; car <= 31; ++car) {
    const std::vector<int32_t>& packs = mixes[static_cast<size_t>(car) % mixes.size()];
    const std::vector<uint8_t> bytes = Written(car, "J\xC3\xB6rg", "5000", packs, builtIn);
    const std::optional<ProfileSummary> summary = Read(bytes, builtIn);
    ASSERT_TRUE(summary.has_value()) << car;
    EXPECT_EQ(summary->name, "J\xC3\xB6rg");
    EXPECT_EQ(summary->money, 5000);
    EXPECT_EQ(summary->car, car);
    EXPECT_EQ(summary->carNamedBy, CarNamedBy::CarType) << car;  // as the game names it
    // Every slot the names give holds this car's own part.
    for (const SlotReading& slot : ReadCarRecord(bytes)) {
      const SlotName* own = NameOf(car, static_cast<int32_t>(slot.slot - CarRecordSlots().data()));
      if (!own) continue;
      ASSERT_NE(slot.knownName, nullptr) << car << " " << slot.slot->slot;
      EXPECT_STREQ(slot.knownName->name, own->name) << car;
    }
    for (int32_t k = 1; k <= kUnlockPackCount; ++k) {
      const bool applied = std::find(packs.begin(), packs.end(), k) != packs.end();
      EXPECT_EQ(summary->packs[static_cast<size_t>(k - 1)], applied ? Applied : NotApplied) << car << " pack " << k;
    }
  }
  const std::vector<uint8_t> full = Written(10, "abcdefg", "1000000", {}, builtIn);
  EXPECT_EQ(Read(full, builtIn)->name, "abcdefg");
  EXPECT_EQ(Read(full, builtIn)->money, 1000000);
}

TEST_F(ProfileReaderTest, DamagedProfilesAreToldApart) {
  const std::vector<uint8_t> bytes = Written(12, "abc", "400", {2}, builtIn);
  for (size_t size : {size_t{0}, size_t{54965}, size_t{54967}}) {
    std::vector<uint8_t> cut = bytes;
    cut.resize(size);
    EXPECT_FALSE(Read(cut, builtIn).has_value()) << size;
  }
  std::vector<uint8_t> otherCar = bytes;
  otherCar[22664 - 1] ^= 0xFF;  // a car type that names no car: the car bytes after the car record still do
  EXPECT_EQ(Read(otherCar, builtIn)->car, 12);
  EXPECT_EQ(Read(otherCar, builtIn)->carNamedBy, CarNamedBy::BytesAfterRecord);
  EXPECT_EQ(Read(otherCar, builtIn)->carType, 0xFBFD0522u);  // hash("TIBURON") = 0x04FD0522, its top byte flipped
  EXPECT_EQ(Read(otherCar, builtIn)->money, 400);            // all else is read as ever
  otherCar[44421 - 1] ^= 0xFF;                               // and car bytes that match no list
  EXPECT_EQ(Read(otherCar, builtIn)->car, std::nullopt);
  std::vector<uint8_t> halfPack = bytes;
  halfPack[24055 - 1] = 0;
  EXPECT_EQ(Read(halfPack, builtIn)->packs[1], PackState::Partial);
  std::vector<uint8_t> startedPack = bytes;
  startedPack[23763 - 1] = 255;  // one byte of pack 1
  EXPECT_EQ(Read(startedPack, builtIn)->packs[0], PackState::Partial);
}

TEST_F(ProfileReaderTest, ACarTypeThatNamesNoCarIsReadWithTheTableTheProfileWasMadeWith) {
  // A player's table whose car 7 has no car type of the game (as the previous release's stand-ins).
  std::vector<CarPatchEntry> table(CarPatchTable().begin(), CarPatchTable().end());
  for (CarPatchEntry& e : table) {
    if (e.Car == 7 && e.Position == 22662) e.Value ^= 0x5A;
  }
  const ProfileData players{builtIn.baseProfile, table};
  const std::vector<uint8_t> bytes = Written(7, "abc", "400", {}, players);
  EXPECT_EQ(Read(bytes, players)->car, 7);
  EXPECT_EQ(Read(bytes, players)->carNamedBy, CarNamedBy::CarBytes);
  // Read with the built-in table, whose car 7 has the game's car type: its bytes after the car record.
  EXPECT_EQ(Read(bytes, builtIn)->car, 7);
  EXPECT_EQ(Read(bytes, builtIn)->carNamedBy, CarNamedBy::BytesAfterRecord);
  // The car type wins over the bytes: car 7's bytes with the car type of car 12 are car 12.
  std::vector<uint8_t> retyped = Written(7, "def", "400", {}, builtIn);
  const std::vector<uint8_t> tiburon = Written(12, "ghi", "400", {}, builtIn);
  std::copy_n(tiburon.begin() + 22661 - 1, 4, retyped.begin() + 22661 - 1);
  EXPECT_EQ(Read(retyped, builtIn)->car, 12);
}

}  // namespace
}  // namespace startgrid
