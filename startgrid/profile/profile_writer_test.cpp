/*
 * Tests CreateProfile and CheckNewProfileName against an in-memory profile store that holds only
 * the save folder, using the built-in base profile and the Windows-1252 code page. Cases compare
 * the written bytes with the base profile position by position and check the encodings of the
 * money and name fields. They also check that every refusal or failure leaves the store's files
 * and folders as they were. The fixture's state names the profile "abc" with car 4, so kFile is
 * the path written unless a case changes the name.
 */
#include <gtest/gtest.h>

#include <vector>

#include "assets/data/embedded_data.h"
#include "core/byte_io.h"
#include "cardata/car_patch.h"
#include "store/testing/memory_file_system.h"
#include "core/profile_layout.h"
#include "profile/profile_writer.h"
#include "profile/windows1252.h"

namespace startgrid {
namespace {

constexpr const char* kSaveFolder = "C:\\Users\\u\\AppData\\Local\\NFS Underground 2";
// The profile folder and the file inside it both take the profile name, so the name appears twice
// in the path.
constexpr const char* kFile = "C:\\Users\\u\\AppData\\Local\\NFS Underground 2\\abc\\abc";

class ProfileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.SaveFolder = kSaveFolder;
    state.ProfileName = "abc";
    // The base profile already holds car 4's patch, as the first test shows: for this car no patch
    // is loaded.
    state.CarNumber = 4;
  }
  CreateResult Create(std::string_view money) { return CreateIn(store, money); }
  // Writes `as` (the fixture's state unless given) into `target` from the program's own data.
  CreateResult CreateIn(MemoryProfileStore& target, std::string_view money, MOD_Main* as = nullptr) {
    // Uses the given state, or the fixture's state when none is given. No packs are passed, so the
    // profile is the base with the car patch, the money and the name only.
    return CreateProfile(as ? *as : state, money, target, codePage, BuiltInData(BaseProfileResource()));
  }
  // An in-memory file system holding just the save folder, as each case starts.
  static MemoryProfileStore EmptySaveFolder() {
    MemoryProfileStore fresh;
    // Only the save folder exists, so CreateProfile has to make the profile folder itself.
    fresh.folders.insert(kSaveFolder);
    return fresh;
  }
  // at throws if nothing was written at kFile, so a missing file fails the test instead of being
  // read.
  const std::vector<uint8_t>& Written() { return store.files.at(kFile); }
  // The first kProfileSize bytes of the resource, which is the part BuildProfile copies.
  std::span<const uint8_t> Base() { return BaseProfileResource().first(kProfileSize); }

  MOD_Main state;
  MemoryProfileStore store = EmptySaveFolder();
  Windows1252CodePage codePage;
};

TEST_F(ProfileWriterTest, CarFourIsTheBaseProfileWithMoneyAndName) {
  const CreateResult result = Create("400");
  ASSERT_EQ(result.status, CreateResult::Status::Written) << result.message;
  EXPECT_EQ(state.StartMoney, 400);
  EXPECT_TRUE(state.PatchPositions.empty());  // the car patch is left out for car 4
  EXPECT_TRUE(store.folders.contains(std::string(kSaveFolder) + "\\abc"));
  const std::vector<uint8_t>& bytes = Written();
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kProfileSize));
  // The little-endian int32 at position 5 equals kProfileSize. It lies outside the money and name
  // fields, so the writer keeps it as the base has it.
  EXPECT_EQ(ReadInt32LE(bytes, 5), kProfileSize);
  for (int32_t p = 1; p <= kProfileSize; ++p) {
    const size_t i = static_cast<size_t>(p) - 1;
    // Skips the four money bytes and the name field; every other position must equal the base.
    if (p >= kMoneyPosition && p < kMoneyPosition + 4) continue;
    if (p >= kNamePosition && p < kNamePosition + kNameFieldSize) continue;
    ASSERT_EQ(bytes[i], Base()[i]) << "position " << p;
  }
  // 400 is 0x190, so the little-endian int32 is 90 01 00 00.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kMoneyPosition - 1, bytes.begin() + kMoneyPosition + 3),
            (std::vector<uint8_t>{0x90, 0x01, 0x00, 0x00}));
  // The name is written and the rest of its field is zero-filled: "abc" followed by four zeros.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kNamePosition - 1, bytes.begin() + kNamePosition + 6),
            (std::vector<uint8_t>{'a', 'b', 'c', 0, 0, 0, 0}));
}

TEST_F(ProfileWriterTest, OtherCarsGetTheirWholeListAndNothingElseChanges) {
  // Each car gets a fresh store, so that kFile can be written again for every car.
  for (int32_t car : {1, 3, 10, 12, 30, 31}) {
    MemoryProfileStore fresh = EmptySaveFolder();
    state.CarNumber = car;
    ASSERT_EQ(CreateIn(fresh, "0").status, CreateResult::Status::Written);
    const std::vector<uint8_t>& bytes = fresh.files.at(kFile);
    std::vector<uint8_t> expected(Base().begin(), Base().end());
    // Builds the expected bytes in the order BuildProfile uses: the base with every entry of the
    // car's patch list, then money 0, then the padded name.
    for (const CarPatchEntry& e : CarPatchOf(car)) expected[static_cast<size_t>(e.Position) - 1] = e.Value;
    ByteWriter writer(expected);
    writer.PutInt32LE(kMoneyPosition, 0);
    writer.PutBytes(kNamePosition, std::vector<uint8_t>{'a', 'b', 'c', 0, 0, 0, 0});
    EXPECT_EQ(bytes, expected) << "car " << car;
    // For every car, the first kHeaderSize bytes stay those of the base.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + kHeaderSize, Base().begin())) << "car " << car;
    // LoadCarPatch has filled PatchPositions with the car's whole list.
    EXPECT_EQ(state.PatchPositions.size(), CarPatchOf(car).size());
  }
}

TEST_F(ProfileWriterTest, MoneyAndNameFieldEncodings) {
  const struct {
    const char* money;
    const char* name;
    std::vector<uint8_t> moneyBytes, nameBytes;
  } cases[] = {
      {"0", "a", {0, 0, 0, 0}, {'a', 0, 0, 0, 0, 0, 0}},
      {"1000000", "abcdefg", {0x40, 0x42, 0x0F, 0x00}, {'a', 'b', 'c', 'd', 'e', 'f', 'g'}},
      {"825", "J\xC3\xB6rg", {0x39, 0x03, 0, 0}, {'J', 0xF6, 'r', 'g', 0, 0, 0}},
  };
  // 1000000 is 0x0F4240 and 825 is 0x339, giving 40 42 0F 00 and 39 03 00 00. A seven-byte name
  // fills the field with no zero after it. The two UTF-8 bytes of the third name become the single
  // byte 0xF6.
  for (const auto& c : cases) {
    MemoryProfileStore fresh = EmptySaveFolder();
    state.ProfileName = c.name;
    ASSERT_EQ(CreateIn(fresh, c.money).status, CreateResult::Status::Written);
    // The path joins the save folder, the name and the name again, so each name gets its own
    // folder and file.
    const std::vector<uint8_t>& bytes = fresh.files.at(AddBackslash(kSaveFolder) + c.name + "\\" + c.name);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kMoneyPosition - 1, bytes.begin() + kMoneyPosition + 3),
              c.moneyBytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kNamePosition - 1, bytes.begin() + kNamePosition + 6), c.nameBytes);
  }
}

TEST_F(ProfileWriterTest, RefusedMoneyWritesNothing) {
  // Set beforehand so the test can show that no refused text overwrites StartMoney.
  state.StartMoney = 77;
  // Out of range, or more than a number: "1,000" is no 1, and "abc" no 0.
  for (const char* money : {"-1", "1000001", "99999999999", "1000000.6", "1,000", "1.000,5", "12abc", "abc"}) {
    const CreateResult result = Create(money);
    EXPECT_EQ(result.status, CreateResult::Status::MoneyRefused) << money;
    EXPECT_EQ(result.message, "Please type a valid value between 0 and 1000000!");
    EXPECT_EQ(result.title, "Startgrid");
  }
  EXPECT_EQ(state.StartMoney, 77);
  // The save folder is still the only folder, and no file was opened: refused money text never
  // reaches the store.
  EXPECT_EQ(store.folders.size(), 1u);
  EXPECT_EQ(store.opens, 0);
  // "1000000.5" is taken as 1000000 and written, while "1000000.6" is refused in the loop above.
  EXPECT_EQ(Create("1000000.5").status, CreateResult::Status::Written);
  EXPECT_EQ(state.StartMoney, 1000000);
}

TEST_F(ProfileWriterTest, FailuresAreReportedAndLeaveTheSaveFolderAsItWas) {
  using Status = CreateResult::Status;
  struct Case {
    const char* what;
    void (*arrange)(MemoryProfileStore&);
    Status status;
    const char* title;
    const char* pathInMessage;
    const char* reasonInMessage;
  };
  // Each case fails at a different step: the write itself, a missing save folder, a lock held by
  // another run, or something already at the profile's name in another letter case.
  const Case cases[] = {
      {"the write fails", [](MemoryProfileStore& s) { s.failWrite = true; }, Status::WriteFailed, "Startgrid", kFile,
       "There is not enough space on the disk."},
      {"the save folder vanished", [](MemoryProfileStore& s) { s.folders.clear(); }, Status::WriteFailed, "Startgrid",
       kFile, "cannot find the path"},
      {"another run keeps the save folder", [](MemoryProfileStore& s) { s.locked.insert(kSaveFolder); },
       Status::WriteFailed, "Startgrid", kFile, "Another run of startgrid is writing in the save folder"},
      // A profile folder gets the name page's message, with its name as it is stored; anything else
      // is named with its place.
      {"a file takes the folder's place",
       [](MemoryProfileStore& s) { s.files[std::string(kSaveFolder) + "\\ABC"] = {1, 2, 3}; }, Status::AlreadyExists,
       "Startgrid", "There is a file or folder already at\r\n" "C:\\Users\\u\\AppData\\Local\\NFS Underground 2\\ABC\r\n",
       "left as it is"},
      {"a profile made after the name page looked",
       [](MemoryProfileStore& s) {
         // A folder and file both named "aBc" are reported as an existing profile under the stored
         // name "aBc", not the typed "abc".
         s.folders.insert(std::string(kSaveFolder) + "\\aBc");
         s.files[std::string(kSaveFolder) + "\\aBc\\aBc"] = {1, 2, 3};
       },
       Status::AlreadyExists, "Existing profile", "The profile 'aBc' allredy exists!", ""},
  };
  for (const Case& c : cases) {
    MemoryProfileStore fresh = EmptySaveFolder();
    c.arrange(fresh);
    // A copy taken before the write, so the test can show afterward that the failure left files
    // and folders unchanged.
    const MemoryProfileStore before = fresh;
    const CreateResult result = CreateIn(fresh, "400");
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(result.title, c.title) << c.what;
    EXPECT_NE(result.message.find(c.pathInMessage), std::string::npos) << c.what << ": " << result.message;
    EXPECT_NE(result.message.find(c.reasonInMessage), std::string::npos) << c.what << ": " << result.message;
    EXPECT_EQ(fresh.files, before.files) << c.what;
    EXPECT_EQ(fresh.folders, before.folders) << c.what;
  }
}

TEST_F(ProfileWriterTest, TheNamePageRefusesEveryNameTheWriterWouldRefuse) {
  const struct {
    const char* typed;
    void (*arrange)(MemoryProfileStore&);
    const char* title;
    const char* message;
  } cases[] = {
      {"x dvd 1", [](MemoryProfileStore& s) { s.folders.insert(std::string(kSaveFolder) + "\\X DVD 1"); }, "Startgrid",
       "There is a file or folder already at\r\nC:\\Users\\u\\AppData\\Local\\NFS Underground 2\\X DVD 1\r\n\r\n"
       "It was left as it is. Please type another name for the new profile."},
      {"bob", [](MemoryProfileStore& s) { s.files[std::string(kSaveFolder) + "\\Bob"] = {1}; }, "Startgrid",
       "There is a file or folder already at\r\nC:\\Users\\u\\AppData\\Local\\NFS Underground 2\\Bob\r\n\r\n"
       "It was left as it is. Please type another name for the new profile."},
      {" new ", [](MemoryProfileStore& s) { s.folders.insert(std::string(kSaveFolder) + "\\NEW"); }, "Existing profile",
       "The profile 'NEW' allredy exists! Please selecet another name to create a new profile!"},
  };
  for (const auto& c : cases) {
    MemoryProfileStore fresh = EmptySaveFolder();
    c.arrange(fresh);
    // The name page sees the same arrangements the writer meets: a folder, a file, or a profile
    // whose name differs only in letter case.
    const NameDecision decision = CheckNewProfileName(state, c.typed, codePage, fresh);
    EXPECT_FALSE(decision.accepted) << c.typed;
    EXPECT_TRUE(decision.clearText) << c.typed;
    EXPECT_EQ(decision.title, c.title) << c.typed;
    EXPECT_EQ(decision.message, c.message) << c.typed;
    // The writer, asked anyway, refuses it alike.
    MOD_Main named = state;
    // Trims the typed text as the name page would, so the writer is asked for the very name that
    // the check refused.
    named.ProfileName = TrimSpaces(c.typed);
    const CreateResult written = CreateIn(fresh, "400", &named);
    EXPECT_EQ(written.status, CreateResult::Status::AlreadyExists) << c.typed;
    // The name page and the writer give the same message, word for word.
    EXPECT_EQ(written.message, c.message) << c.typed;
  }
  // On the fixture's empty store, the surrounding spaces are trimmed and the name is accepted.
  const NameDecision free = CheckNewProfileName(state, " abc ", codePage, store);
  EXPECT_TRUE(free.accepted);
  EXPECT_EQ(free.name, "abc");
}

TEST_F(ProfileWriterTest, ADamagedBaseProfileOrAnUnwritableNameWritesNothing) {
  // A base cut to 1000 bytes is too short for a profile and is expected to be refused.
  const std::vector<uint8_t> shortBase(BaseProfileResource().begin(), BaseProfileResource().begin() + 1000);
  EXPECT_EQ(CreateProfile(state, "400", store, codePage, BuiltInData(shortBase)).status,
            CreateResult::Status::WriteFailed);
  // A name that cannot be put into the name field also fails before the store is touched.
  state.ProfileName = "\xE4\xB8\xAD";
  EXPECT_EQ(Create("400").status, CreateResult::Status::WriteFailed);
  // opens stays 0: both failures happen before any file is opened.
  EXPECT_EQ(store.opens, 0);
}

}  // namespace
}  // namespace startgrid
