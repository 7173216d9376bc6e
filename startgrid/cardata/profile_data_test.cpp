/*
 * Tests the checks and readers behind a new profile's data. CheckProfileData is run on the
 * built-in base profile and car table, with one rule broken at a time. The car-table text is
 * written by FormatCarTable and read back by ParseCarTable, and the data folder is exported by
 * WriteDataFolder and read back by ReadDataFolder. ReadBroughtFile's size and kind bounds are also
 * checked. Each case starts from fresh copies of the built-in data, so one case's edits never
 * reach the next. The data-folder tests share a temporary directory made in SetUp and removed in
 * TearDown, and run on the real POSIX file system.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "assets/data/embedded_data.h"
#include "packs/unlock_packs.h"
#include "cardata/car_table_text.h"
#include "cardata/data_folder.h"
#include "cardata/profile_data.h"
#include "cardata/profile_refusal.h"
#include "core/profile_layout.h"
#include "store/posix_file_system.h"

namespace startgrid {
namespace {

namespace fs = std::filesystem;

// Loads every unlock pack, 1 through kUnlockPackCount, from its resource; the checks use the
// resulting UnlockPacks to learn which base-profile positions the packs write, and those positions
// must hold 0.
MOD_Main WithPacks() {
  MOD_Main state;
  for (int32_t k = 1; k <= kUnlockPackCount; ++k) LoadUnlockPack(state, k, UnlockPackResource(k));
  return state;
}

// Keeps only the first kProfileSize bytes of the resource, dropping the two zero bytes it carries
// beyond a profile, so the copy equals what a data folder holds and what ReadDataFolder hands
// back.
std::vector<uint8_t> BuiltInBase() {
  return {BaseProfileResource().begin(), BaseProfileResource().begin() + kProfileSize};
}
// A mutable copy in the built-in order (grouped by car, positions going up), for cases that edit
// the table.
std::vector<CarPatchEntry> BuiltInTable() { return {CarPatchTable().begin(), CarPatchTable().end()}; }

// Linear search for the pair of `car` at `position`; a case naming a pair the table lacks throws,
// which fails the test instead of editing some other entry.
CarPatchEntry& Entry(std::vector<CarPatchEntry>& table, int32_t car, int32_t position) {
  for (CarPatchEntry& e : table) {
    if (e.Car == car && e.Position == position) return e;
  }
  throw std::runtime_error("no such pair");
}

// Both forms must pass: the resource with its two trailing zero bytes, and the copy cut to 54966
// bytes, so the length rule accepts either.
TEST(CheckProfileData, TheProgramsOwnDataKeepsEveryRule) {
  const MOD_Main packs = WithPacks();
  EXPECT_EQ(CheckProfileData(BuiltInData(BaseProfileResource()), packs.UnlockPacks), std::nullopt);
  const std::vector<uint8_t> base = BuiltInBase();  // 54966 bytes, as a data folder holds it
  EXPECT_EQ(CheckProfileData({base, CarPatchTable()}, packs.UnlockPacks), std::nullopt);
}

// Each case breaks one rule in fresh copies and expects the returned text to contain its fragment;
// only a fragment is matched, so the rest of the message may differ.
TEST(CheckProfileData, TellsTheFirstBrokenRuleWhereAndWhy) {
  using Base = std::vector<uint8_t>;
  using Table = std::vector<CarPatchEntry>;
  const struct {
    // rule labels the case in failure output, breakIt edits the two copies in place, and told is
    // the fragment the message must contain.
    const char* rule;
    std::function<void(Base&, Table&)> breakIt;
    const char* told;
  } cases[] = {
      {"length", [](Base& b, Table&) { b.resize(1000); }, "The base profile is 1000 bytes long; a profile has 54966"},
      {"header", [](Base& b, Table&) { b[1] = '1'; }, "does not begin with \"20CM\""},
      {"header length", [](Base& b, Table&) { b[4] = 0xB7; }, "holds 54967 at position 5; it must hold 54966"},
      {"header 8", [](Base& b, Table&) { b[8] = 9; }, "holds 9 at position 9; it must hold 8"},
      {"block identifier", [](Base& b, Table&) { b[BlockPosition(3) - 1] = 0; },
       "Block 3 of the base profile (position 26705) begins with 0x319A8C00; its identifier is 0x319A8CA3"},
      {"pack positions hold 0", [](Base& b, Table&) { b[24055 - 1] = 7; },
       "holds 7 at position 24055, which unlock pack 2 writes"},
      {"a car missing", [](Base&, Table& t) { std::erase_if(t, [](const CarPatchEntry& e) { return e.Car == 7; }); },
       "no list for car 7 (Mazda MX5)"},
      {"a position missing",
       [](Base&, Table& t) {
         // Removing a middle position leaves car 5 with 199 pairs against a list of 200, and the
         // message names the position that is absent.
         std::erase_if(t, [](const CarPatchEntry& e) { return e.Car == 5 && e.Position == 22700; });
       },
       "car 5 (Toyota Corolla) has 199 pairs, its list 200: position 22700 is missing"},
      {"the last position missing",
       [](Base&, Table& t) {
         // The last position of car 5's list, so a gap is found at the end of a car's pairs too,
         // not only between two present ones.
         std::erase_if(t, [](const CarPatchEntry& e) { return e.Car == 5 && e.Position == 50130; });
       },
       "car 5 (Toyota Corolla) has 199 pairs, its list 200: position 50130 is missing"},
      // A position the list may not hold is told before one it misses, wherever the two lie.
      {"a position missing before one left out",
       [](Base&, Table& t) {
         // Car 1 gets two faults that keep its count at 200: 22700 removed and 50114 added; the
         // expected text names 50114, though 22700 lies earlier.
         std::erase_if(t, [](const CarPatchEntry& e) { return e.Car == 1 && e.Position == 22700; });
         // Inserting before 50116 keeps the positions going up, so the going-up rule does not trip
         // first.
         const auto at = std::find(t.begin(), t.end(), Entry(t, 1, 50116));
         t.insert(at, CarPatchEntry{1, 50114, 0});
       },
       "car 1 (Peugeout 106) has 200 pairs, its list 200: position 50114 is one that this car's list leaves out"},
      {"a position left out",
       [](Base&, Table& t) {
         // The same insertion alone gives 201 pairs against 200, and it is still told as a
         // position the list leaves out, not only as a count.
         const auto at = std::find(t.begin(), t.end(), Entry(t, 1, 50116));
         t.insert(at, CarPatchEntry{1, 50114, 0});
       },
       "car 1 (Peugeout 106) has 201 pairs, its list 200: position 50114 is one that this car's list leaves out"},
      {"outside the runs", [](Base&, Table& t) { Entry(t, 2, 22643).Position = 22650; },
       "position 22650 is none that a car list holds"},
      {"going up", [](Base&, Table& t) { Entry(t, 6, 22700).Position = 22697; },
       "The positions of car 6 (Nissan 240 SX) do not go up: 22697 follows 22699"},
      {"repeated bytes", [](Base&, Table& t) { Entry(t, 12, 22704).Value ^= 1; }, "the car record repeats that byte"},
      {"the game's bytes of car 3", [](Base&, Table& t) { Entry(t, 3, 44429).Value = 241; },
       "car 3 (Peugeout 206) holds 241 at 44429; the game's byte there is 240"},
      {"the game's first bytes of car 1", [](Base&, Table& t) { Entry(t, 1, 22669).Value = 68; },
       "car 1 (Peugeout 106) holds 68 at 22669; the game's byte there is 67"},
      {"the game's 49876 of car 20", [](Base&, Table& t) { Entry(t, 20, 49877).Value = 1; },
       "the game's byte there is 153"},
      {"car numbers", [](Base&, Table& t) { t.back().Car = 32; }, "names car 32; cars are 1 to 31"},
      {"car 4 in the base", [](Base& b, Table&) { b[22641 - 1] ^= 1; }, "the base profile's car is car 4"},
  };
  // Packs are loaded once; every iteration rebuilds base and table from the built-in data.
  const MOD_Main packs = WithPacks();
  for (const auto& c : cases) {
    Base base = BuiltInBase();
    Table table = BuiltInTable();
    c.breakIt(base, table);
    const std::optional<std::string> told = CheckProfileData({base, table}, packs.UnlockPacks);
    // ASSERT_TRUE ends the test when a broken case is accepted, because the next line dereferences
    // told.
    ASSERT_TRUE(told.has_value()) << c.rule;
    EXPECT_NE(told->find(c.told), std::string::npos) << c.rule << ": " << *told;
  }
}

// Round trip: the formatted built-in table parses back to the same entries with no problem.
TEST(CarTableText, WritesAndReadsBackTheWholeTable) {
  const std::string text = FormatCarTable(CarPatchTable());
  EXPECT_TRUE(text.starts_with("# startgrid car table"));
  // The formatted text gives car 12 a header line with its name as a comment, one further comment
  // line, then its first pair at 22641.
  EXPECT_NE(text.find("\ncar 12  # Hyundai Tiburon\n# stand-in\n22641 "), std::string::npos);
  const CarTableText read = ParseCarTable(text);
  EXPECT_EQ(read.problem, "");
  EXPECT_EQ(read.table, BuiltInTable());

  // Edited by hand on Windows: CR LF, tabs, comments, blank lines, cars in another order.
  std::string edited = "# mine\r\n";
  // Cars are written from 31 down to 1; the parsed result still equals the built-in table, which
  // is grouped from car 1 up.
  for (int32_t car = 31; car >= 1; --car) {
    edited += "car\t" + std::to_string(car) + " # the car\r\n\r\n";
    for (const CarPatchEntry& e : CarPatchOf(car)) {
      edited += "  " + std::to_string(e.Position) + "\t" + std::to_string(e.Value) + "   # pair\r\n";
    }
  }
  // Equality shows that CR LF, tabs, trailing comments, blank lines and car order change nothing
  // that is read.
  EXPECT_EQ(ParseCarTable(edited).table, BuiltInTable());

  // A car without pairs (which the data check refuses) is read, and written back with its line.
  for (int32_t without : {1, 5, 31}) {
    // Cars 1, 5 and 31 (first, middle, last) are each removed whole in turn.
    std::vector<CarPatchEntry> table = BuiltInTable();
    std::erase_if(table, [without](const CarPatchEntry& e) { return e.Car == without; });
    // The parser accepts a car line with no pairs, and FormatCarTable still writes that car's
    // line, so the round trip gives back the same table.
    const CarTableText again = ParseCarTable(FormatCarTable(table));
    EXPECT_EQ(again.problem, "") << without;
    EXPECT_EQ(again.table, table) << without;
  }
}

TEST(CarTableText, ReadsTheLineEndsAndMarkOfEveryEditor) {
  const std::string lf = FormatCarTable(CarPatchTable());
  // Replaces each LF of the formatted text with the given line end.
  auto withEnds = [&](std::string_view end) {
    std::string text;
    for (char c : lf) text += c == '\n' ? std::string(end) : std::string(1, c);
    return text;
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"LF", lf},
      {"CR LF", withEnds("\r\n")},
      {"CR alone", withEnds("\r")},
      {"a UTF-8 byte-order mark and CR LF", "\xEF\xBB\xBF" + withEnds("\r\n")},
      {"a byte-order mark and CR alone", "\xEF\xBB\xBF" + withEnds("\r")},
  };
  // Every variant, with or without the three-byte mark, must parse to the built-in table with no
  // problem.
  for (const auto& c : cases) {
    const CarTableText read = ParseCarTable(c.text);
    EXPECT_EQ(read.problem, "") << c.what;
    EXPECT_EQ(read.table, BuiltInTable()) << c.what;
  }
  // Lines are counted alike whatever ends them.
  for (const char* end : {"\n", "\r\n", "\r"}) {
    const std::string text = std::string("car 1") + end + end + "x 1" + end;
    EXPECT_EQ(ParseCarTable(text).problem, "line 3: \"x\" is not a position.") << static_cast<int>(end[1]);
  }
}

TEST(CarTableText, TellsWhichLineCannotBeRead) {
  std::string allCars;
  for (int32_t car = 2; car <= 31; ++car) allCars += "car " + std::to_string(car) + "\n";
  const struct {
    std::string text;
    const char* problem;
  } cases[] = {
      {"22641 203\n", "line 1: a pair comes before the first \"car\" line."},
      {"car 0\n", "line 1: \"car\" is followed by the car's number, 1 to 31."},
      {"car one\n", "line 1: \"car\" is followed by the car's number, 1 to 31."},
      {"car 1\n22641\n", "line 2: a pair is two numbers, the position and the byte."},
      {"car 1\n22641 1 2\n", "line 2: a pair is two numbers, the position and the byte."},
      {"car 1\nabc 3\n", "line 2: \"abc\" is not a position."},
      // A bad word is quoted short, and a control byte in it cannot reach a terminal.
      {"car 1\n" + std::string(1000000, '7') + "x 3\n", "line 2: \"777777777777777777777777...\" is not a position."},
      {"car 1\n22641 \x1B[2J\n", "line 2: \"\\x1B[2J\" is not a byte value."},
      {"car 1\n22641 -3\n", "line 2: \"-3\" is not a byte value."},
      // Numbers have at most nine digits; blanks of either kind stand around them.
      {"car 1\n1234567890 3\n", "line 2: \"1234567890\" is not a position."},
      {"car 1\n22641 0000000255\n", "line 2: \"0000000255\" is not a byte value."},
      {"car 1\n22641 1x\n", "line 2: \"1x\" is not a byte value."},
      {"car 1\n \t022641\t 000000001 \t# a note\n" + allCars, ""},
      {"car 1\n22641 256\n", "line 2: 256 is not a byte value (0 to 255)."},
      {"car 1\n60000 1\n", "line 2: position 60000 lies outside a profile (1 to 54966)."},
      // Beyond its list a car may hold positions of its car record, and no other.
      {"car 1\n23345 1\n",
       "line 2: position 23345 is none that a car list holds (they lie in twenty runs from "
       "22641 to 50130)."},
      {"car 1\n50114 1\n", "line 2: position 50114 is one that the list of car 1 leaves out."},
      {"car 1\n0 1\n", "line 2: position 0 lies outside a profile (1 to 54966)."},
      {"car 1\n# note\n22641 1\n22641 2\n", "line 4: car 1 has position 22641 a second time (first on line 3)."},
      {"car 1\n22642 1\n22641 2\n", "line 3: position 22641 comes after 22642; a car's positions go up."},
      {"car 1\n\ncar 1\n", "line 3: car 1 is given a second time (first on line 1)."},
      {"car 1\n22641 1\n", "car 2 is missing; the table has a list for each of the 31 cars."},
      {"car 1\n22641 1\n" + allCars, ""},  // read; the rules then find the short lists
  };
  // A byte of the car record that car 30's list leaves out is read.
  std::string beyondTheList = "car 1\n22641 1\n";
  // Only cars 1 and 30 carry a pair; the other car lines stand empty, which the parser accepts.
  for (int32_t car = 2; car <= 31; ++car)
    beyondTheList += "car " + std::to_string(car) + (car == 30 ? "\n22675 1\n" : "\n");
  EXPECT_EQ(ParseCarTable(beyondTheList).problem, "");
  for (const auto& c : cases) {
    const CarTableText read = ParseCarTable(c.text);
    EXPECT_EQ(read.problem, c.problem) << c.text;
    // read is true exactly when problem is empty, and a failed parse returns no entries, so no
    // partly read table comes back.
    EXPECT_EQ(read.read, read.problem.empty()) << c.text;
    if (!read.problem.empty()) {
      EXPECT_TRUE(read.table.empty()) << c.text;
    }
  }
}

// Each test gets a fresh directory under /tmp; folder names a subdirectory that cases create or
// leave absent as they need.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so pattern holds the created path afterwards; on a
    // null return ASSERT stops SetUp.
    char pattern[] = "/tmp/sg_data_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    folder = root + "/mine";
  }
  // Removes the whole temporary tree, including anything a case left in folder.
  void TearDown() override { fs::remove_all(root); }
  // Binary streams, so the bytes are written and read unchanged.
  static void Write(const std::string& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string root, folder;
  // gtest builds a fixture for each test, so the packs are loaded once per test.
  const MOD_Main packs = WithPacks();
  PosixFileSystem files;
};

TEST_F(DataFolderTest, ExportsWhatTheProgramCarriesAndReadsItBack) {
  // Exports the built-in data; the base file is the resource cut to 54966 bytes, as the size check
  // confirms.
  ASSERT_EQ(WriteDataFolder(folder, BuiltInData(BaseProfileResource()), files).problem, std::nullopt);
  EXPECT_EQ(fs::file_size(folder + "/base_profile.bin"), 54966u);
  // Reading back gives equal bytes and entries, so export and reader agree on both files' format.
  const DataFolderResult read = ReadDataFolder(folder, packs.UnlockPacks, files);
  ASSERT_TRUE(read.data.has_value()) << read.problem;
  EXPECT_EQ(read.data->baseProfile, BuiltInBase());
  EXPECT_EQ(read.data->carTable, BuiltInTable());

  // A second export never replaces the player's files.
  Write(folder + "/car_table.txt", "my own");
  const std::optional<std::string> again = WriteDataFolder(folder, BuiltInData(BaseProfileResource()), files).problem;
  ASSERT_TRUE(again.has_value());
  EXPECT_NE(again->find("base_profile.bin exists already"), std::string::npos) << *again;
  EXPECT_EQ(Read(folder + "/car_table.txt"), "my own");

  // Only the table is there (put there after any look, say): it stays, and the base profile just
  // written goes again, so that nothing half is left.
  fs::remove(folder + "/base_profile.bin");
  // After removing the base profile, the export refuses because the table exists, and the base
  // profile stays absent afterwards.
  const std::optional<std::string> half = WriteDataFolder(folder, BuiltInData(BaseProfileResource()), files).problem;
  ASSERT_TRUE(half.has_value());
  EXPECT_EQ(*half, folder + "/car_table.txt exists already; it was left as it is and nothing was written.");
  EXPECT_FALSE(fs::exists(folder + "/base_profile.bin"));
  EXPECT_EQ(Read(folder + "/car_table.txt"), "my own");
}

// Each case starts from a valid folder and spoils one file; the reader must return no data and the
// exact message for that file.
TEST_F(DataFolderTest, ReadsNoMoreThanAProfileOrACarTableCanBe) {
  const std::string table = FormatCarTable(CarPatchTable());
  const std::string base(BaseProfileResource().begin(), BaseProfileResource().begin() + kProfileSize);
  const std::string basePath = folder + "/base_profile.bin", tablePath = folder + "/car_table.txt";
  const struct {
    const char* what;
    void (*arrange)(const std::string& path);  // makes the base profile's or the table's file
    bool isTable;
    std::string told;
  } cases[] = {
      {"a 4 GB base profile", [](const std::string& p) { fs::resize_file(p, 4294967296ULL); }, false,
       "/base_profile.bin is longer than 54966 bytes; a profile has 54966 bytes."},
      {"a base profile one byte too long", [](const std::string& p) { fs::resize_file(p, 54967); }, false,
       "/base_profile.bin is longer than 54966 bytes; a profile has 54966 bytes."},
      {"a FIFO for a base profile",
       [](const std::string& p) {
         // A FIFO takes the base profile's place, and it must be refused by its kind.
         fs::remove(p);
         ::mkfifo(p.c_str(), 0600);
       },
       false, "/base_profile.bin is a FIFO, not a file."},
      {"a 2 MiB car table", [](const std::string& p) { fs::resize_file(p, 2097152); }, true,
       "/car_table.txt is longer than 1048576 bytes; a car table has at most 1048576 bytes."},
      {"a link to a device for a car table",
       [](const std::string& p) {
         // A symbolic link to /dev/zero takes the table's place, and it is refused as a link.
         fs::remove(p);
         fs::create_symlink("/dev/zero", p);
       },
       true, "/car_table.txt is a link, not a file."},
  };
  for (const auto& c : cases) {
    // The folder is rebuilt for each case, so the previous case's FIFO, link or oversized file is
    // gone.
    fs::remove_all(folder);
    fs::create_directory(folder);
    Write(basePath, base);
    Write(tablePath, table);
    c.arrange(c.isTable ? tablePath : basePath);
    const DataFolderResult read = ReadDataFolder(folder, packs.UnlockPacks, files);
    EXPECT_FALSE(read.data.has_value()) << c.what;
    EXPECT_EQ(read.problem, folder + c.told) << c.what;
  }
  // A profile the player brings is read within its bound too.
  const BroughtFile device = ReadBroughtFile("/dev/zero", files);
  EXPECT_FALSE(device.bytes);
  EXPECT_EQ(device.refusal.kind, ProfileRefusal::Kind::NotAFile);
  EXPECT_EQ(device.refusal.found, EntryKind::Device);
  // Truncating to 0 first drops the content; the extension to 4 GiB then writes no bytes, and the
  // read bound refuses the file as TooLarge.
  fs::resize_file(basePath, 0);
  fs::resize_file(basePath, 4294967296ULL);
  const BroughtFile huge = ReadBroughtFile(basePath, files);
  EXPECT_FALSE(huge.bytes);
  EXPECT_EQ(huge.refusal.kind, ProfileRefusal::Kind::TooLarge);

  // A folder that may not be searched is told as such, not as missing.
  if (::geteuid() != 0) {
    // The base profile is put back to a profile's length, so only the permissions can make this
    // read fail.
    fs::resize_file(basePath, kProfileSize);
    ::chmod(folder.c_str(), 0600);
    // Mode 0600 removes search permission on folder, so the file inside cannot be opened and the
    // message names that file; the mode is restored before the expectation, so TearDown can still
    // remove the tree.
    const DataFolderResult read = ReadDataFolder(folder, packs.UnlockPacks, files);
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(read.problem, basePath + " cannot be read: Permission denied.");
    ::chmod(root.c_str(), 0600);
    // Without search permission on root, folder itself cannot be reached, and the message names
    // the data folder rather than a file.
    const DataFolderResult outer = ReadDataFolder(folder, packs.UnlockPacks, files);
    ::chmod(root.c_str(), 0700);
    EXPECT_EQ(outer.problem, "The data folder " + folder + " cannot be read: Permission denied.");
  }
}

// Each case builds the folder from optional files and expects a fragment of the problem, and never
// any data.
TEST_F(DataFolderTest, BadFoldersAreToldAndNeverUsed) {
  const std::string table = FormatCarTable(CarPatchTable());
  const std::string base(BaseProfileResource().begin(), BaseProfileResource().begin() + kProfileSize);
  std::string wrongBase = base;
  // BlockPosition gives 1-based positions, hence the -1; zeroing the first byte of block 2 breaks
  // only the block-identifier rule.
  wrongBase[BlockPosition(2) - 1] = 0;
  // The resource's bytes with their two extra zeros are refused here, though CheckProfileData
  // accepted them in the first test: the folder reader bounds the file at 54966 bytes.
  const struct {
    const char* what;
    std::optional<std::string> base, table;
    std::string told;
  } cases[] = {
      {"no folder", std::nullopt, std::nullopt, "The data folder " + folder + " does not exist."},
      {"no base profile", std::nullopt, table, folder + "/base_profile.bin is missing."},
      {"no car table", base, std::nullopt, folder + "/car_table.txt is missing."},
      {"the resource's length", base + std::string(2, '\0'), table,
       folder + "/base_profile.bin is longer than 54966 bytes; a profile has 54966 bytes."},
      {"an empty base profile", "", table, "base_profile.bin is 0 bytes long"},
      {"a line that does not parse", base, "car 1\n22641 x\n", folder + "/car_table.txt, line 2: \"x\" is not a byte"},
      {"a broken rule", wrongBase, table, "The data in " + folder + " breaks a rule: Block 2 of the base profile"},
  };
  for (const auto& c : cases) {
    fs::remove_all(folder);
    // The folder is made only when a file goes into it, so the first case finds no folder at all.
    if (c.base || c.table) fs::create_directory(folder);
    if (c.base) Write(folder + "/base_profile.bin", *c.base);
    if (c.table) Write(folder + "/car_table.txt", *c.table);
    const DataFolderResult read = ReadDataFolder(folder, packs.UnlockPacks, files);
    EXPECT_FALSE(read.data.has_value()) << c.what;
    EXPECT_NE(read.problem.find(c.told), std::string::npos) << c.what << ": " << read.problem;
  }
}

}  // namespace
}  // namespace startgrid
