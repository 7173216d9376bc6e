/*
 * Tests the words startgrid uses to refuse a file that is not a new career's profile. The
 * wrong-file test checks the first sentence exactly and the figures after the path. The
 * unlocked-pack test checks what a career that went on is told. The save-folder test checks the
 * short reasons beside each name, and the last test checks the closing sentence on the data
 * startgrid goes on with. Every file lives in an in-memory file system, and every profile is built
 * fresh from the built-in base profile before a single byte of it is changed.
 */
#include "cardata/profile_refusal.h"

#include <gtest/gtest.h>

#include <functional>

#include "assets/data/embedded_data.h"
#include "cardata/build_on_profile.h"
#include "cardata/data_notice.h"
#include "core/byte_io.h"
#include "core/profile_layout.h"
#include "packs/unlock_packs.h"
#include "profile/profile_writer.h"
#include "profile/windows1252.h"
#include "store/testing/memory_file_system.h"

namespace startgrid {
namespace {

constexpr const char* kDesktop = "C:\\Users\\kai\\Desktop";

// The in-memory folders, where the game may hold a profile open as Windows lets it: reading and writing,
// sharing nothing, so that every other program's open is a sharing violation.
class GameHoldsOpen : public MemoryFileSystem {
 public:
  std::shared_ptr<void> game;
  // The returned handle is kept in `game`, so the exclusive open lasts until this object is
  // replaced or destroyed.
  void HoldOpen(const std::string& path) { game = OpenElsewhere(path, kRead | kWrite, 0); }
};

class ProfileRefusalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every unlock pack is loaded first, because learning and the save-folder listing compare a
    // profile's bytes with the positions the packs write.
    for (int32_t k = 1; k <= kUnlockPackCount; ++k) LoadUnlockPack(packs, k, UnlockPackResource(k));
    // The desktop folder must exist, or every path under it would be refused as missing before any
    // other check.
    files.folders.insert(kDesktop);
  }
  std::vector<uint8_t> Career(int32_t car) {
    MOD_Main state;
    state.CarNumber = car;
    state.ProfileName = "Kai";
    state.StartMoney = 400;
    // A profile as a new career of car `car` would be written; the tests change one byte of it or
    // cut it short to make each wrong file.
    return *BuildProfile(state, codePage, BuiltInData(BaseProfileResource()));
  }
  std::string At(std::string_view name) { return std::string(kDesktop) + "\\" + std::string(name); }
  // What the wizard's box and the command line say first, and the rest.
  std::pair<std::string, std::string> Refused(std::string_view name) {
    const LearnResult result = LearnFromFile(At(name), files, packs.UnlockPacks);
    EXPECT_FALSE(result.learned.has_value()) << name;
    const size_t end = result.problem.find('\n');
    // The problem is split at its first line break, and `rest` keeps that break: for
    // "A\n\nC:\\...\\Gamer", first is "A" and rest is "\n\nC:\\...\\Gamer".
    return {result.problem.substr(0, end), end == std::string::npos ? "" : result.problem.substr(end)};
  }

  MOD_Main packs;
  Windows1252CodePage codePage;
  GameHoldsOpen files;
};

// Where a player finds the file they meant, as the refusals of anything but a profile say it: in words for a
// file whose folder does not tell the career's name.
constexpr const char* kWhere =
    "the game keeps each career's profile in its save folder NFS Underground 2, as a file named after the career, "
    "inside a folder of the same name.";
constexpr const char* kNewCareer =
    "start a new career in the game, quit the game, and use the profile it wrote for that career.";

TEST_F(ProfileRefusalTest, EachWrongFileIsToldWhatItIsAndWhatToDoFirstWithTheFiguresAfter) {
  std::vector<uint8_t> unknownCar = Career(8);
  // Every bit of the last byte of CAR_TYPE (positions are 1-based, hence the - 1) is flipped, so
  // the car type names none of the 31 cars.
  unknownCar[22664 - 1] ^= 0xFF;
  std::vector<uint8_t> changed = Career(9);
  changed[22704 - 1] ^= 1;  // HOOD repeats a byte of BODY
  std::vector<uint8_t> header = Career(3);
  // Only the first byte changes, so the length is still a profile's but the header is no longer
  // the one a profile begins with.
  header[0] = 'R';
  std::vector<uint8_t> shortProfile = Career(3);
  // The beginning is kept, so the file still begins like a profile, but 40000 is not the profile's
  // 54966 bytes.
  shortProfile.resize(40000);
  std::vector<uint8_t> text(18381, 'a');
  // Both the text and the program are 18381 bytes, neither empty nor over the read bound, so only
  // their content tells them apart.
  std::vector<uint8_t> program(18381, 0);
  program[0] = 'M';
  program[1] = 'Z';
  const struct {
    const char* what;
    std::function<void(GameHoldsOpen&)> put;  // puts the file "Gamer" on the desktop
    std::string first;                        // the first sentence, exactly
    std::string figures;                      // the figures after the path hold this; none when empty
  } cases[] = {
      {"nothing there", [](GameHoldsOpen&) {}, std::string("There is no file Gamer there: check its name and folder; ") + kWhere,
       ""},
      {"a career's folder",
       [&](GameHoldsOpen& f) {
         f.folders.insert(At("Gamer"));
         f.files[At("Gamer") + "\\Gamer"] = Career(3);
       },
       "Gamer is a career's folder, not its profile: use the file Gamer inside it.", ""},
      {"another folder", [&](GameHoldsOpen& f) { f.folders.insert(At("Gamer")); },
       std::string("Gamer is a folder, not a profile: ") + kWhere, ""},
      {"a link", [&](GameHoldsOpen& f) { f.links.insert(At("Gamer")); },
       "Gamer is a file-system link (a symbolic link or a junction), which startgrid never follows: use the profile "
       "itself.",
       ""},
      {"a FIFO", [&](GameHoldsOpen& f) { f.pipes.insert(At("Gamer")); },
       std::string("Gamer is a FIFO, not a file: use the profile your game wrote; ") + kWhere, ""},
      {"a file of 0 bytes", [&](GameHoldsOpen& f) { f.files[At("Gamer")] = {}; },
       std::string("Gamer is an empty file, not a profile of the game: ") + kWhere, ""},
      {"a text file", [&](GameHoldsOpen& f) { f.files[At("Gamer")] = text; },
       std::string("Gamer is a text file, not a profile of the game: ") + kWhere,
       "It is 18381 bytes long; a profile has 54966 bytes."},
      {"a program", [&](GameHoldsOpen& f) { f.files[At("Gamer")] = program; },
       std::string("Gamer is a program, not a profile of the game: ") + kWhere,
       "It is 18381 bytes long; a profile has 54966 bytes."},
      {"a profile of another size", [&](GameHoldsOpen& f) { f.files[At("Gamer")] = shortProfile; },
       std::string("Gamer begins like a profile of the game, but it is not as long as one: use the profile your game "
                   "wrote, as it wrote it; ") +
           kWhere,
       "It is 40000 bytes long; a profile has 54966 bytes."},
      {"a huge file", [&](GameHoldsOpen& f) { f.files[At("Gamer")] = std::vector<uint8_t>(3 << 20, 'a'); },
       std::string("Gamer is far larger than a profile of the game, so it is not one: ") + kWhere,
       "It is 3145728 bytes long; a profile has 54966 bytes."},
      {"a profile's length, not laid out as one", [&](GameHoldsOpen& f) { f.files[At("Gamer")] = header; },
       std::string("Gamer is not a profile of the game: ") + kWhere, "does not begin with \"20CM\""},
      {"held open by the game", [&](GameHoldsOpen& f) { f.files[At("Gamer")] = Career(3), f.HoldOpen(At("Gamer")); },
       "Gamer is in use by another program, the game perhaps: close the game first, then try again.",
       "being used by another process"},
      {"its car none of the 31", [&](GameHoldsOpen& f) { f.files[At("Gamer")] = unknownCar; },
       std::string("Gamer holds a car that is none of the game's 31 starting cars: ") + kNewCareer,
       "At positions 22661 to 22664 (CAR_TYPE) the profile holds 0x"},
      {"changed after the game wrote it", [&](GameHoldsOpen& f) { f.files[At("Gamer")] = changed; },
       std::string("Gamer was changed after the game wrote it: ") + kNewCareer,
       "At position 22704 (HOOD) the profile holds"},
  };
  for (const auto& c : cases) {
    // The whole file system is replaced, handle included, so a hold or file from the previous case
    // cannot leak into this one.
    files = GameHoldsOpen();
    files.folders.insert(kDesktop);
    c.put(files);
    const auto [first, rest] = Refused("Gamer");
    EXPECT_EQ(first, c.first) << c.what;
    // The path on a line of its own after the first sentence, then the figures, if any.
    const std::string path = "\n\n" + At("Gamer");
    if (c.figures.empty()) {
      EXPECT_EQ(rest, path) << c.what;
    } else {
      // The path must stand on its own line: a blank line after the first sentence, then a line
      // break before the figures.
      EXPECT_TRUE(rest.starts_with(path + "\n")) << c.what << ": " << rest;
      // The search starts after the path, so figures that appear only before it would not count.
      EXPECT_NE(rest.find(c.figures, path.size()), std::string::npos) << c.what << ": " << rest;
    }
  }
  // A device's name names a device in every folder on Windows.
  EXPECT_EQ(Refused("CON").first, std::string("CON is a device, not a file: use the profile your game wrote; ") + kWhere);
  // Where the path tells the career's name (a file in a folder of its own name), the words say it.
  files.folders.insert(At("Racer"));
  // The file sits in a folder of its own name, so the refusal can name the career Racer instead of
  // giving the general words.
  files.files[At("Racer") + "\\Racer"] = {};
  EXPECT_EQ(Refused("Racer\\Racer").first,
            "Racer is an empty file, not a profile of the game: the game keeps each career's profile in its save "
            "folder NFS Underground 2, as the file Racer inside the career's folder Racer.");
}

TEST_F(ProfileRefusalTest, AProfileWithEachPackUnlockedIsToldToStartANewCareerBeforeAnyFigure) {
  for (int32_t pack = 1; pack <= kUnlockPackCount; ++pack) {
    std::vector<uint8_t> unlocked = Career(12);
    // Index 1 is the pack's second record. Each round starts from a fresh Career(12), so only this
    // one pack's position is non-zero.
    const PatchRecord& first = packs.UnlockPacks[static_cast<size_t>(pack - 1)].Records[1];
    unlocked[static_cast<size_t>(first.Position) - 1] = first.Value;
    files.files[At("Gamer")] = unlocked;
    const auto [said, rest] = Refused("Gamer");
    EXPECT_EQ(said,
              std::string("Gamer is the profile of a career that went on (parts are unlocked in it), not of a new "
                          "career: ") +
                  kNewCareer)
        << "pack " << pack;
    // The figures name the value, its 1-based position and the pack that writes it, e.g. "holds
    // 255 at position 23871, which unlock pack 3 writes".
    EXPECT_EQ(rest, "\n\n" + At("Gamer") + "\nThe profile holds " + std::to_string(first.Value) + " at position " +
                        std::to_string(first.Position) + ", which unlock pack " + std::to_string(pack) +
                        " writes; every such position holds 0.")
        << "pack " << pack;
  }
}

TEST_F(ProfileRefusalTest, TheSaveFoldersListSaysItInAFewWords) {
  std::vector<uint8_t> unlocked = Career(7);
  unlocked[23871 - 1] = 255;  // a position of unlock pack 3
  const struct {
    const char* name;
    std::function<void(GameHoldsOpen&, const std::string& file)> put;
    const char* reason;
  } cases[] = {
      {"none", [](GameHoldsOpen&, const std::string&) {}, "no profile file in it"},
      {"folder", [](GameHoldsOpen& f, const std::string& file) { f.folders.insert(file); },
       "a folder where its profile should be"},
      {"link", [](GameHoldsOpen& f, const std::string& file) { f.links.insert(file); },
       "a file-system link, never followed"},
      {"empty", [](GameHoldsOpen& f, const std::string& file) { f.files[file] = {}; }, "an empty file, not a profile"},
      {"text", [](GameHoldsOpen& f, const std::string& file) { f.files[file] = {'h', 'i'}; },
       "not a profile of the game"},
      {"later", [&](GameHoldsOpen& f, const std::string& file) { f.files[file] = unlocked; },
       "parts unlocked: not a new career"},
      {"new", [&](GameHoldsOpen& f, const std::string& file) { f.files[file] = Career(12); }, nullptr},
  };
  MOD_Main state;
  state.SaveFolder = kDesktop;
  // Element 0 is a filler: the profile names are read from index 1 up to ExistingProfileCount.
  state.ExistingProfiles = {""};
  for (const auto& c : cases) {
    files.folders.insert(At(c.name));
    // Each case gets a folder named after it, with the file put at folder\name. The "none" case
    // leaves that folder empty.
    c.put(files, At(c.name) + "\\" + c.name);
    state.ExistingProfiles.push_back(c.name);
  }
  state.ExistingProfileCount = static_cast<int32_t>(std::size(cases));
  const std::vector<CareerProfile> careers = CareerProfiles(state, files, packs.UnlockPacks);
  ASSERT_EQ(careers.size(), std::size(cases));
  for (const auto& c : cases) {
    const auto career = std::find_if(careers.begin(), careers.end(), [&](const CareerProfile& p) { return p.name == c.name; });
    ASSERT_NE(career, careers.end()) << c.name;
    // Only the untouched new career yields a car. Every other case must carry a reason instead.
    EXPECT_EQ(career->car.has_value(), c.reason == nullptr) << c.name;
    if (c.reason) {
      EXPECT_EQ(career->reason, c.reason) << c.name;
    }
  }
}

TEST_F(ProfileRefusalTest, ARefusalEndsWithTheDataStartgridGoesOnWith) {
  // The third member marks the data as learned from a game's profile, which selects the sentence
  // naming the car it was learned from.
  DataFolder learned{Career(12), {}, true};
  DataFolder own{Career(12), {}, false};
  const struct {
    const DataFolder* data;
    const char* last;
  } cases[] = {
      {nullptr, "Nothing was written: startgrid goes on with its built-in stand-in data, whose profiles may not load "
                "in the game."},
      {&own, "Nothing was written: startgrid goes on with your own data in the folder startgrid-data."},
      {&learned, "Nothing was written: startgrid goes on with the data in the folder startgrid-data, learned from "
                 "your game's profile (car 12 Hyundai Tiburon)."},
  };
  for (const auto& c : cases) {
    // The refusal is kept as given, then a blank line, then the one sentence on the data startgrid
    // goes on with.
    EXPECT_EQ(RefusedProfileText("Gamer is a text file.", c.data), "Gamer is a text file.\n\n" + std::string(c.last));
    EXPECT_TRUE(SeveralFilesText(3, c.data).ends_with(std::string("new career.\n\n") + c.last));
  }
  // With no data folder, the several-files text still opens with the count of files dropped and
  // what to do.
  EXPECT_TRUE(SeveralFilesText(3, nullptr).starts_with("3 files were dropped on startgrid.exe: drop one profile"));
}

}  // namespace
}  // namespace startgrid
