#include <gtest/gtest.h>

#include "savefolder/testing/memory_save_folder_system.h"
#include "savefolder/save_folder.h"
#include "savefolder/user_folders.h"

namespace startgrid {
namespace {

constexpr const char* kLocal = "C:\\Users\\u\\AppData\\Local";
constexpr const char* kRoaming = "C:\\Users\\u\\AppData\\Roaming";
constexpr const char* kUser = "C:\\Users\\u";
const std::string kGerman = std::string(kUser) + "\\Lokale Einstellungen\\Anwendungsdaten\\NFS Underground 2";
const std::string kEnglish = std::string(kUser) + "\\Local Settings\\Application Data\\NFS Underground 2";

MemorySaveFolderSystem System() {
  MemorySaveFolderSystem system;
  system.specialFolders = {{28, kLocal}, {26, kRoaming}};
  system.environment = {{"USERPROFILE", kUser}};
  return system;
}

TEST(FindSaveFolder, TakesTheFirstCandidateThatExists) {
  const struct {
    const char* what;
    std::vector<std::string> existing;
    bool asFile;
    std::string expected;
  } cases[] = {
      {"local",
       {std::string(kLocal) + "\\NFS Underground 2", std::string(kRoaming) + "\\NFS Underground 2"},
       false,
       std::string(kLocal) + "\\NFS Underground 2"},
      {"roaming",
       {std::string(kRoaming) + "\\NFS Underground 2", kGerman, kEnglish},
       false,
       std::string(kRoaming) + "\\NFS Underground 2"},
      {"German wins over English", {kEnglish, kGerman}, false, kGerman},
      {"English", {kEnglish}, false, kEnglish},
      {"a file passes the test",
       {std::string(kLocal) + "\\NFS Underground 2"},
       true,
       std::string(kLocal) + "\\NFS Underground 2"},
  };
  for (const auto& c : cases) {
    MemorySaveFolderSystem system = System();
    for (const std::string& path : c.existing) (c.asFile ? system.files : system.folders).insert(path);
    MOD_Main state;
    EXPECT_TRUE(FindSaveFolder(state, system)) << c.what;
    EXPECT_EQ(state.SaveFolder, c.expected) << c.what;
  }
}

TEST(FindSaveFolder, ReportsNoneFound) {
  MemorySaveFolderSystem system = System();
  MOD_Main state;
  EXPECT_FALSE(FindSaveFolder(state, system));
  EXPECT_EQ(std::string(kNoSaveFolderMessage),
            "The directory with local settings for current windows user was not found. Please check your "
            "installation!");
  EXPECT_EQ(std::string(kNoSaveFolderTitle), "Local Settings");
}

TEST(FindSaveFolder, SkipsTriesWhoseShellFolderOrVariableIsEmpty) {
  // A bare "NFS Underground 2" in the current directory is never taken for the save folder.
  MemorySaveFolderSystem system;  // no shell folders, no USERPROFILE
  system.folders = {"NFS Underground 2", "Local Settings\\Application Data\\NFS Underground 2"};
  MOD_Main state;
  SaveFolderSearch search;
  EXPECT_FALSE(FindSaveFolder(state, system, &search));
  EXPECT_TRUE(search.tried.empty());

  system.specialFolders = {{26, kRoaming}};
  EXPECT_FALSE(FindSaveFolder(state, system, &search));
  EXPECT_EQ(search.tried, std::vector<std::string>{std::string(kRoaming) + "\\NFS Underground 2"});
}

TEST(FindSaveFolder, OtherUsersOfTheWinePrefixFollowTheUsersOwnPlaces) {
  const std::string steam = "C:\\users\\steamuser", alice = "C:\\users\\alice";
  const struct {
    const char* what;
    std::vector<std::string> existing;
    std::set<std::string> unreadable;
    std::string otherUsersProblem;
    bool found;
    std::string folder;
    bool anotherUser;
    std::string problem;
    size_t tried;
  } cases[] = {
      {"the user's own folder wins",
       {kEnglish, steam + "\\AppData\\Local\\NFS Underground 2"}, {}, "", true, kEnglish, false, "", 4},
      {"steamuser before alice, each in the order of the places",
       {steam + "\\Local Settings\\Application Data\\NFS Underground 2",
        alice + "\\AppData\\Local\\NFS Underground 2"},
       {}, "", true, steam + "\\Local Settings\\Application Data\\NFS Underground 2", true, "", 8},
      {"another user only", {alice + "\\AppData\\Roaming\\NFS Underground 2"}, {}, "", true,
       alice + "\\AppData\\Roaming\\NFS Underground 2", true, "", 10},
      {"none anywhere", {}, {}, "", false, "", false, "", 12},
      {"an unreadable place ends the search",
       {alice + "\\AppData\\Local\\NFS Underground 2"}, {steam + "\\AppData\\Roaming\\NFS Underground 2"}, "",
       false, "", false, steam + "\\AppData\\Roaming\\NFS Underground 2 cannot be read: Access is denied.", 6},
      {"a prefix that cannot be searched", {}, {}, "The Wine prefix /p does not exist.", false, "", false,
       "The Wine prefix /p does not exist.", 4},
  };
  for (const auto& c : cases) {
    MemorySaveFolderSystem system = System();
    system.otherUserFolders = {steam, alice};
    system.folders.insert(c.existing.begin(), c.existing.end());
    system.unreadable = c.unreadable;
    system.otherUsersProblem = c.otherUsersProblem;
    MOD_Main state;
    SaveFolderSearch search;
    EXPECT_EQ(FindSaveFolder(state, system, &search), c.found) << c.what;
    EXPECT_EQ(state.SaveFolder, c.folder) << c.what;
    EXPECT_EQ(search.anotherUser, c.anotherUser) << c.what;
    EXPECT_EQ(search.problem, c.problem) << c.what;
    EXPECT_EQ(search.tried.size(), c.tried) << c.what;
  }
}

TEST(UserFolderSearchOrder, SteamuserFirstThenByNameNeverPublicNorTheUserAgain) {
  const struct {
    std::vector<std::string> listed;
    const char* searchedAlready;
    std::vector<std::string> order;
  } cases[] = {
      {{"/u/Public", "/u/zoe", "/u/root", "/u/steamuser", "/u/alice"}, "root",
       {"/u/steamuser", "/u/alice", "/u/zoe"}},
      {{"/u/steamuser", "/u/Public"}, "steamuser", {}},
      {{"/u/bob", "/u/Alice"}, "", {"/u/Alice", "/u/bob"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UserFolderSearchOrder(c.listed, c.searchedAlready, '/'), c.order) << c.searchedAlready;
  }
}

TEST(ListExistingProfiles, ListsShortNamesAsFoundAndSkipsDiscFolders) {
  MemorySaveFolderSystem system;
  const std::string save = "C:\\Saves\\NFS Underground 2";
  system.folders.insert(save);
  for (const char* name :
       {"abc", "Mixed", "EIGHTCHR", "NINECHARS", "DVD 1", "DVD1", "dvd 2", "MAGAZINE 1", "MAGAZINE1", "xMagazine"}) {
    system.folders.insert(save + "\\" + name);
  }
  system.folders.insert(save + "\\abc\\inner");  // not an immediate subfolder
  MOD_Main state;
  state.SaveFolder = save;
  ListExistingProfiles(state, system);
  // "MAGAZINE " with its blank is nine characters already, so such a folder also fails the length rule.
  EXPECT_EQ(state.ExistingProfileCount, 4);
  EXPECT_EQ(state.ExistingProfiles, (std::vector<std::string>{"", "DVD1", "EIGHTCHR", "Mixed", "abc"}));
}

// A listing with odd entries, as a directory control might hand them over.
class ListingSystem : public MemorySaveFolderSystem {
 public:
  std::vector<std::string> listing;
  std::optional<std::vector<std::string>> ListSubfolders(std::string_view, std::string&) override { return listing; }
};

TEST(ListExistingProfiles, SkipsEntriesWithoutAFolderNameAndCountsCharacters) {
  ListingSystem system;
  system.listing = {"", "noslash", "C:\\Saves\\", "C:\\Saves\\ok",
                    "C:\\Saves\\\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6"};
  MOD_Main state;
  ListExistingProfiles(state, system);
  EXPECT_EQ(state.ExistingProfileCount, 2);  // eight umlauts are eight characters
  EXPECT_EQ(state.ExistingProfiles[1], "ok");
}

TEST(ListExistingProfiles, AnEmptyOrMissingFolderGivesOneEmptySlot) {
  MemorySaveFolderSystem system;
  system.folders.insert("C:\\Empty");
  system.folders.insert("C:\\Locked");
  system.unlistable.insert("C:\\Locked");
  const struct {
    const char* folder;
    bool listed;
    const char* error;
  } cases[] = {
      {"C:\\Empty", true, ""},
      {"C:\\Missing", false, "The system cannot find the path specified."},
      {"C:\\Locked", false, "Access is denied."},
  };
  for (const auto& c : cases) {
    MOD_Main state;
    state.SaveFolder = c.folder;
    state.ExistingProfileCount = 3;
    state.ExistingProfiles = {"", "a", "b", "c"};
    std::string error;
    EXPECT_EQ(ListExistingProfiles(state, system, &error), c.listed) << c.folder;
    EXPECT_EQ(error, c.error) << c.folder;
    EXPECT_EQ(state.ExistingProfileCount, 0) << c.folder;
    EXPECT_EQ(state.ExistingProfiles, (std::vector<std::string>{"", ""})) << c.folder;
  }
}

}  // namespace
}  // namespace startgrid
