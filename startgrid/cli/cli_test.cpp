/*
 * Drives RunCli through a fixture that pairs an in-memory save-folder system with an in-memory
 * profile store, then checks the exit status, standard output, standard error and the files and
 * folders left in the store after each command. Each Run call empties both streams and builds a
 * fresh CliServices from the fixture's members, so a test can change the store, the special
 * folders or programFolder between calls and see the effect on the next command. The exit statuses
 * the tests expect are 2 for a usage error, 1 for a refusal or failure, and 0 for success. Most
 * refusal tests also check that nothing was added to the store. The store's switches (afterWrite,
 * failWrite, failPatch, unlistable) bring in races and failures that a real disk would rarely
 * show.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "assets/data/embedded_data.h"
#include "cli/cli.h"
#include "cardata/data_notice.h"
#include "packs/unlock_packs.h"
#include "store/testing/memory_file_system.h"
#include "profile/profile_writer.h"
#include "profile/windows1252.h"
#include "savefolder/testing/memory_save_folder_system.h"

namespace startgrid {
namespace {

// The save folder passed to create and profiles with --save-folder; SetUp makes it and one profile
// folder beneath it exist, so the store starts with two folders, a count the refusal tests check
// is unchanged.
constexpr const char* kSave = "C:\\Users\\u\\AppData\\Local\\NFS Underground 2";

class CliTest : public ::testing::Test {
 protected:
  // The special-folder entry is the only root the default folder search is given; clearing it
  // later makes that search fail, and keeping it lets profiles without --save-folder find kSave.
  void SetUp() override {
    folders.specialFolders = {{28, "C:\\Users\\u\\AppData\\Local"}};
    store.folders = {kSave, std::string(kSave) + "\\Anna"};
  }
  // findByDefault plays the host's choice to search when --save-folder is absent; left false,
  // create without the option is refused as required on this system.
  int Run(std::vector<std::string> args, bool findByDefault = false) {
    out.str("");
    err.str("");
    // Aggregate order follows CliServices: folders, store, codePage, base resource, pack lookup,
    // findSaveFolderByDefault, searchedWhere; every later field keeps its default, so posixShell
    // and inWinePrefix stay false.
    CliServices services{
        folders,       store,         codePage, BaseProfileResource(), [](int32_t k) { return UnlockPackResource(k); },
        findByDefault, "in the test "};
    // Empty unless a test assigns it, and an empty programFolder means create has no program
    // folder to look beside for startgrid-data.
    services.programFolder = programFolder;
    services.currentFolder = "C:\\Users\\u";
    return RunCli(args, services, out, err);
  }
  std::string programFolder;
  // Money stays a string so malformed amounts such as "1,000" or "-1" reach the CLI's own parser
  // unchanged.
  std::vector<std::string> CreateArgs(std::string name, std::string car, std::string money) {
    return {"create", "--save-folder", kSave, "--name", name, "--car", car, "--money", money};
  }

  MemorySaveFolderSystem folders;
  MemoryProfileStore store;
  Windows1252CodePage codePage;
  std::ostringstream out, err;
};

TEST_F(CliTest, HelpAndUsageErrors) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out.str().find("startgrid-cli create"), std::string::npos);
  // A usage error is one line on standard error that says what is wrong and where the usage is told; an
  // option is named only when it was given, or is missing.
  const struct {
    std::vector<std::string> args;
    const char* problem;
  } cases[] = {
      {{}, "no command given"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"create", "--name"}, "--name needs a value"},
      {{"create", "--save-folder", kSave, "--name", "x", "--car", "1"}, "create needs --money AMOUNT"},
      {{"create", "--money", "1", "--car", "1"}, "create needs --name NAME"},
      {{"create", "--pack", "5"}, "--pack 5: give a pack number from 1 to 4"},
      {{"create", "--pack"}, "--pack needs a pack number from 1 to 4"},
      {{"create", "--json"}, "create does not take --json"},
      {{"create", "--name", "x", "--parts", "--json"}, "create does not take --parts"},
      {{"profiles", "--car", "1"}, "profiles does not take --car"},
      {{"show", "f", "--pack", "2"}, "show does not take --pack"},
      {{"cars", "extra"}, "unknown argument 'extra'"},
      {{"create", "--replace"}, "create does not take --replace"},
      {{"data", "check", "f", "--replace"}, "data check does not take --replace"},
  };
  // Each case must fail as a usage error, not as a refusal: exit 2, one line on standard error in
  // the fixed form, nothing on standard output.
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.problem;
    EXPECT_EQ(err.str(), "startgrid-cli: " + std::string(c.problem) + "; see 'startgrid-cli --help'\n");
    EXPECT_EQ(out.str(), "");
  }
  // No case wrote anything: every usage error is caught before the store is touched.
  EXPECT_TRUE(store.files.empty());
}

TEST_F(CliTest, ListsCarsAndProfiles) {
  EXPECT_EQ(Run({"cars"}), 0);
  EXPECT_NE(out.str().find("12  Hyundai Tiburon"), std::string::npos);
  EXPECT_NE(out.str().find("31  Subaru Impreza WRX"), std::string::npos);
  EXPECT_EQ(Run({"profiles", "--save-folder", kSave}), 0);
  EXPECT_EQ(out.str(), "Anna\n");
  EXPECT_EQ(Run({"profiles"}, true), 0);  // the folder the usual search finds
  EXPECT_EQ(out.str(), "Anna\n");

  // No profiles: said on standard error; standard output stays empty, as a list of no names.
  store.folders = {kSave, std::string(kSave) + "\\DVD 1"};
  EXPECT_EQ(Run({"profiles", "--save-folder", kSave}), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "startgrid-cli: No existing profiles in " + std::string(kSave) + "\n");
}

TEST_F(CliTest, CreatesTheProfileTheWizardWould) {
  // The trailing backslash on the folder and the blanks around the name are both dropped: the file
  // lands at kSave\abc\abc, the name serving as both folder and file name.
  ASSERT_EQ(Run({"create", "--save-folder", std::string(kSave) + "\\", "--name", " abc ", "--car", "3", "--money",
                 "5000", "--pack", "2"}),
            0)
      << err.str();
  // Made from the data the program carries: said on standard error, as the wizard's notice page says it.
  EXPECT_EQ(err.str(), "startgrid-cli: " + StandInDataNotice() + "\n");
  const std::string file = std::string(kSave) + "\\abc\\abc";
  EXPECT_NE(out.str().find("Profile written: " + file), std::string::npos);
  const std::vector<uint8_t>& bytes = store.files.at(file);
  // Byte positions are counted from 1, hence each index subtracts 1.
  ASSERT_EQ(bytes.size(), 54966u);
  EXPECT_EQ(bytes[44429 - 1], 240);
  EXPECT_EQ(bytes[24055 - 1], 255);
  EXPECT_EQ(bytes[23763 - 1], 0);  // pack 1 not asked for
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 41322, bytes.begin() + 41326),
            (std::vector<uint8_t>{0x88, 0x13, 0, 0}));

  // The car is matched by name regardless of case, and the confirmation prints the number it
  // resolved to and the name in the list's own spelling.
  ASSERT_EQ(Run(CreateArgs("t", "hyundai TIBURON", "400")), 0) << err.str();
  EXPECT_NE(out.str().find("Car 12 (Hyundai Tiburon)"), std::string::npos);
}

TEST_F(CliTest, CreateTakesTheFolderOfDataBesideTheProgramAndNamesItAsDataWould) {
  programFolder = "C:\\Program Files\\sg";
  const std::string data = programFolder + "\\startgrid-data";
  // The parent folders must exist in the store before data export can create startgrid-data inside
  // the program folder.
  store.folders.insert({"C:\\Program Files", programFolder});
  ASSERT_EQ(Run({"data", "export", data}), 0) << err.str();
  ASSERT_EQ(Run(CreateArgs("abc", "3", "1")), 0) << err.str();
  EXPECT_EQ(err.str(), "startgrid-cli: No --data given: the folder startgrid-data beside startgrid-cli is used, as with "
                       "--data \"" + data + "\".\nstartgrid-cli: The new profile is made from your own data in the folder " +
                           data + ".\n");
  EXPECT_NE(out.str().find("Made from the data in " + data + "\n"), std::string::npos);
  // One that cannot be used is refused, as the wizard refuses it.
  store.files.erase(data + "\\car_table.txt");
  EXPECT_EQ(Run(CreateArgs("abd", "3", "1")), 1);
  EXPECT_TRUE(err.str().ends_with("car_table.txt is missing.\nNothing was written.\n")) << err.str();
  EXPECT_FALSE(store.files.contains(std::string(kSave) + "\\abd\\abd"));
}

TEST_F(CliTest, RefusesWhatTheWizardRefusesNamingTheOptionAndItsValue) {
  // The wizard's rules, in the command line's words: the option and the value given, why, what to do.
  const struct {
    // Names compare without regard to case: ANNA is refused with the existing spelling in
    // parentheses, while Anna, spelled as it exists, gets no parentheses. 1000001 is one past the
    // 1000000 limit.
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {CreateArgs("ANNA", "1", "400"),
       "--name ANNA: a profile of that name exists already (Anna). Choose another name."},
      {CreateArgs("Anna", "1", "400"), "--name Anna: a profile of that name exists already. Choose another name."},
      {CreateArgs("   ", "1", "400"), "--name \"   \": a profile needs a name of 1 to 7 letters."},
      {CreateArgs("a/b", "1", "400"),
       "--name \"a/b\": a profile name may not hold any of the characters \\ / : * ? \" < > |. Choose another name."},
      {CreateArgs("abcdefgh", "1", "400"),
       "--name abcdefgh: a profile name may be at most 7 letters long. Choose another name."},
      {CreateArgs("nul.txt", "1", "400"),
       "--name nul.txt: Windows reserves the name \"nul.txt\" for a device; it cannot name a profile. Choose another "
       "name."},
      {CreateArgs("abc", "1", "1000001"),
       "--money 1000001: give an amount from 0 to 1000000 in digits, such as 1000 (blanks between them are fine)."},
      {CreateArgs("abc", "1", "1,000"),
       "--money \"1,000\": give an amount from 0 to 1000000 in digits, such as 1000 (blanks between them are fine)."},
      {CreateArgs("abc", "1", "-1"),
       "--money -1: give an amount from 0 to 1000000 in digits, such as 1000 (blanks between them are fine)."},
      {CreateArgs("abc", "0", "400"),
       "--car 0: there is no such car. Give its number 1 to 31 or its name; 'startgrid-cli cars' lists them."},
      {CreateArgs("abc", "Trabant 601", "400"),
       "--car \"Trabant 601\": there is no such car. Give its number 1 to 31 or its name; 'startgrid-cli cars' lists "
       "them."},
      {{"create", "--save-folder", "C:\\Nowhere\\NFS Underground 2", "--name", "abc", "--car", "1", "--money", "1"},
       "--save-folder \"C:\\Nowhere\\NFS Underground 2\": there is no such folder. Give the game's save folder, or "
       "leave --save-folder out to search it."},
      {{"create", "--name", "abc", "--car", "1", "--money", "1"}, "--save-folder is required on this system."},
  };
  // Each case parses as valid usage, so it is a refusal (exit 1, not 2): one line on standard
  // error and nothing on standard output.
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), 1) << c.message;
    EXPECT_EQ(err.str(), "startgrid-cli: " + std::string(c.message) + "\n");
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_TRUE(store.files.empty());
  // Still only the two folders from SetUp: no refused case left a profile folder behind.
  EXPECT_EQ(store.folders.size(), 2u);
}

TEST_F(CliTest, ANameTakenBetweenTheCheckAndTheWriteIsNamedAsTheCheckNamesIt) {
  // The hook makes a folder RACER appear during create, after its name check has passed; the clash
  // is still reported with exit 1, in the check's words and with the existing spelling.
  store.afterWrite = [this] { store.folders.insert(std::string(kSave) + "\\RACER"); };
  EXPECT_EQ(Run(CreateArgs("racer", "1", "400")), 1);
  EXPECT_EQ(err.str(),
            "startgrid-cli: --name racer: a profile of that name exists already (RACER). Choose another "
            "name.\n");
}

TEST_F(CliTest, ASaveFolderThatCannotBeListedIsReported) {
  // Listing kSave fails with access denied; both profiles and create must report it with exit 1
  // and change nothing.
  store.unlistable.insert(kSave);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"profiles", "--save-folder", kSave}, CreateArgs("abc", "1", "400")}) {
    EXPECT_EQ(Run(args), 1) << args[0];
    EXPECT_EQ(out.str(), "") << args[0];
    EXPECT_NE(err.str().find("The save folder '" + std::string(kSave) + "' cannot be listed: Access is denied."),
              std::string::npos)
        << err.str();
  }
  EXPECT_TRUE(store.files.empty());
  EXPECT_EQ(store.folders.size(), 2u);
}

TEST_F(CliTest, ReportsWhenNothingCouldBeWrittenAndWritesThePacksWithTheProfile) {
  // With no special folders the default search has nowhere to look, so create fails on the folder
  // search before any profile work.
  folders.specialFolders.clear();
  EXPECT_EQ(Run({"create", "--name", "abc", "--car", "1", "--money", "1"}, true), 1);
  EXPECT_EQ(err.str().rfind("startgrid-cli: The directory with local settings", 0), 0u) << err.str();

  // With the write failing, the error names the path create tried to write.
  store.failWrite = true;
  EXPECT_EQ(Run(CreateArgs("abc", "1", "400")), 1);
  EXPECT_NE(err.str().find("The profile could not be written:\n" + std::string(kSave) + "\\abc\\abc"),
            std::string::npos)
      << err.str();

  // With packs too, a write that fails leaves no profile, and none of its packs.
  std::vector<std::string> args = CreateArgs("abc", "1", "400");
  args.insert(args.end(), {"--pack", "1", "--pack", "3"});
  EXPECT_EQ(Run(args), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("The profile could not be written:"), std::string::npos) << err.str();
  EXPECT_FALSE(store.files.contains(std::string(kSave) + "\\abc\\abc"));

  // Loads every pack's records apart from the CLI, so the positions in the written file can be
  // checked directly.
  MOD_Main packs;
  for (int32_t k = 1; k <= kUnlockPackCount; ++k) LoadUnlockPack(packs, k, UnlockPackResource(k));
  // The packs go into the profile before it is written: no file is patched after, so a patch that would
  // fail changes nothing, and the profile holds every pack asked for.
  store.failWrite = false;
  store.failPatch = true;
  EXPECT_EQ(Run(args), 0) << err.str();
  EXPECT_NE(out.str().find("Unlock pack 1 (BODY PARTS) applied\nUnlock pack 3 (GRAPHICS) applied\n"), std::string::npos)
      << out.str();
  const std::vector<uint8_t>& written = store.files.at(std::string(kSave) + "\\abc\\abc");
  // Every position of packs 1 and 3 must read 255, while a position of pack 2, not asked for, must
  // still read 0.
  for (int32_t pack : {1, 3}) {
    for (const PatchRecord& record : PackRecords(packs.UnlockPacks[static_cast<size_t>(pack - 1)]))
      ASSERT_EQ(written[static_cast<size_t>(record.Position) - 1], 255) << "pack " << pack << " at " << record.Position;
  }
  EXPECT_EQ(written[static_cast<size_t>(PackRecords(packs.UnlockPacks[1]).front().Position) - 1], 0) << "pack 2";
}

// data learn learns again with --replace, as the wizard's Yes does, and says what became of the former
// folder; without it a folder there is refused, naming --replace. What an interrupted replacement left is
// mended first and told.
TEST_F(CliTest, LearnsAgainWithReplaceAndTellsWhatBecameOfTheFormerFolder) {
  // Builds a career profile for a chosen car from the built-in data, so learn can be fed two
  // careers that differ.
  const auto career = [&](int32_t car) {
    MOD_Main state;
    state.CarNumber = car;
    state.ProfileName = "Anna";
    state.StartMoney = 400;
    return *BuildProfile(state, codePage, BuiltInData(BaseProfileResource()));
  };
  const std::string profile = std::string(kSave) + "\\Anna\\Anna", folder = "C:\\Games\\startgrid-data";
  store.folders.insert("C:\\Games");
  store.files[profile] = career(12);
  ASSERT_EQ(Run({"data", "learn", profile, folder}), 0) << err.str();
  // Kept so later steps can tell whether a folder still holds what was learned from car 12.
  const std::vector<uint8_t> learned12 = store.files.at(folder + "\\base_profile.bin");

  store.files[profile] = career(7);
  // Without --replace the existing folder is refused with exit 1, and its content stays exactly as
  // learned from car 12.
  EXPECT_EQ(Run({"data", "learn", profile, folder}), 1);
  EXPECT_EQ(err.str(), "startgrid-cli: " + folder +
                           " exists already: give --replace as well to replace it whole (files of yours in it are "
                           "kept, in a folder beside it), or name a new folder. It was left as it is.\nA create here "
                           "without --data goes on with its built-in stand-in data, whose profiles may not load in "
                           "the game.\n");
  EXPECT_EQ(store.files.at(folder + "\\base_profile.bin"), learned12);

  // A file learn did not write, so replace must keep the former folder under the " (replaced)"
  // name instead of discarding it.
  store.files[folder + "\\notes.txt"] = {'n'};
  EXPECT_EQ(Run({"data", "learn", profile, folder, "--replace"}), 0) << err.str();
  EXPECT_TRUE(out.str().starts_with("Your game wrote car 7, ")) << out.str();
  EXPECT_TRUE(out.str().ends_with("\nThe former startgrid-data held files that startgrid did not write, so it was kept "
                                  "as it was, under the name:\n\nC:\\Games\\startgrid-data (replaced)\n"))
      << out.str();
  EXPECT_EQ(store.files.at(folder + " (replaced)\\base_profile.bin"), learned12);
  EXPECT_TRUE(store.files.contains(folder + " (replaced)\\notes.txt"));
  EXPECT_NE(store.files.at(folder + "\\base_profile.bin"), learned12);

  // A replacement killed after it set the folder aside, before the new one had the name: put back by the
  // next command that uses the folder, which says so.
  const std::string former = "C:\\Games\\~startgrid-data.00000000000000ab.former";
  for (const char* file : {"\\base_profile.bin", "\\car_table.txt"}) {
    store.files[former + file] = store.files.at(folder + file);
    store.files.erase(folder + file);
  }
  store.folders.erase(folder);
  store.folders.insert({former, "C:\\Games\\~startgrid-00000000000000ab.tmp"});
  // data check, like any command that uses the folder, first puts it back from the .former copy
  // and removes both leftovers, says so on standard error, and still returns 0.
  EXPECT_EQ(Run({"data", "check", folder}), 0) << err.str();
  EXPECT_EQ(err.str(), "startgrid-cli: A replacement of " + folder +
                           " was interrupted before the new folder took its place: the folder was put back as it "
                           "was.\n");
  EXPECT_TRUE(store.files.contains(folder + "\\base_profile.bin"));
  EXPECT_FALSE(store.folders.contains(former));
  EXPECT_FALSE(store.folders.contains("C:\\Games\\~startgrid-00000000000000ab.tmp"));
}

}  // namespace
}  // namespace startgrid
