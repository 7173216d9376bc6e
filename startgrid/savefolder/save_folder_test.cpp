/*
 * Drives FindSaveFolder against an in-memory shell and environment (MemorySaveFolderSystem) and an
 * in-memory file system, checking which candidate becomes state.SaveFolder and what
 * SaveFolderSearch records. It also checks how UserFolderSearchOrder orders a Wine prefix's user
 * folders. System() gives a current user whose local and roaming folders and USERPROFILE are all
 * set. The table-driven tests build fresh objects for each case, so nothing carries over between
 * cases.
 */
#include <gtest/gtest.h>

#include "savefolder/save_folder.h"
#include "savefolder/testing/memory_save_folder_system.h"
#include "savefolder/user_folders.h"
#include "store/testing/memory_file_system.h"

namespace startgrid {
namespace {

constexpr const char* kLocal = "C:\\Users\\u\\AppData\\Local";
constexpr const char* kRoaming = "C:\\Users\\u\\AppData\\Roaming";
constexpr const char* kUser = "C:\\Users\\u";
const std::string kGerman = std::string(kUser) + "\\Lokale Einstellungen\\Anwendungsdaten\\NFS Underground 2";
const std::string kEnglish = std::string(kUser) + "\\Local Settings\\Application Data\\NFS Underground 2";

// Keys 28 and 26 are kCsidlLocalAppData and kCsidlAppData, so the local and roaming places exist
// as candidates; USERPROFILE is the base of the German and English places.
MemorySaveFolderSystem System() {
  MemorySaveFolderSystem system;
  system.specialFolders = {{28, kLocal}, {26, kRoaming}};
  system.environment = {{"USERPROFILE", kUser}};
  return system;
}

// The candidates are tried in the order local, roaming, German, English, and the earliest existing
// one wins whatever the order of insertion: "German wins over English" inserts kEnglish first, yet
// kGerman is taken.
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
    MemoryFileSystem files;
    for (const std::string& path : c.existing) {
      // A place made as a file rather than a folder still counts as found.
      if (c.asFile) {
        files.files[path] = {};
      } else {
        files.folders.insert(path);
      }
    }
    MOD_Main state;
    EXPECT_TRUE(FindSaveFolder(state, system, files)) << c.what;
    EXPECT_EQ(state.SaveFolder, c.expected) << c.what;
  }
}

TEST(FindSaveFolder, ReportsNoneFound) {
  MemorySaveFolderSystem system = System();
  MemoryFileSystem files;
  MOD_Main state;
  EXPECT_FALSE(FindSaveFolder(state, system, files));
  EXPECT_EQ(std::string(kNoSaveFolderMessage),
            "The directory with local settings for current windows user was not found. Please check your "
            "installation!");
  EXPECT_EQ(std::string(kNoSaveFolderTitle), "Local Settings");
}

TEST(FindSaveFolder, SkipsTriesWhoseShellFolderOrVariableIsEmpty) {
  // A bare "NFS Underground 2" in the current directory is never taken for the save folder.
  MemorySaveFolderSystem system;  // no shell folders, no USERPROFILE
  MemoryFileSystem files;
  files.folders = {"NFS Underground 2", "Local Settings\\Application Data\\NFS Underground 2"};
  MOD_Main state;
  SaveFolderSearch search;
  // With no shell folder and no USERPROFILE every candidate is skipped, so nothing is tried, not
  // even the relative paths that do exist in `files`.
  EXPECT_FALSE(FindSaveFolder(state, system, files, &search));
  EXPECT_TRUE(search.tried.empty());

  // With only the roaming folder set, exactly one place is tried; the exact comparison also checks
  // that a second call with the same `search` starts its list afresh.
  system.specialFolders = {{26, kRoaming}};
  EXPECT_FALSE(FindSaveFolder(state, system, files, &search));
  EXPECT_EQ(search.tried, std::vector<std::string>{std::string(kRoaming) + "\\NFS Underground 2"});
}

// `tried` counts the current user's four places, then four per other user until a hit or a stop.
// "another user only" gives 4 + 4 (steamuser) + 2 (alice's local, then roaming found) = 10. The
// unreadable case gives 4 + 2 = 6, ending before alice's existing folder. A failed prefix stops
// after the first 4.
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
      // Proton's steamuser is the player, whatever the login: its folder is no other user's.
      {"steamuser before alice, each in the order of the places",
       {steam + "\\Local Settings\\Application Data\\NFS Underground 2",
        alice + "\\AppData\\Local\\NFS Underground 2"},
       {}, "", true, steam + "\\Local Settings\\Application Data\\NFS Underground 2", false, "", 8},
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
    // The in-memory system returns this list as given, so steamuser is searched before alice.
    system.otherUserFolders = {steam, alice};
    // An empty problem means OtherUserFolders succeeds.
    system.otherUsersProblem = c.otherUsersProblem;
    MemoryFileSystem files;
    files.folders.insert(c.existing.begin(), c.existing.end());
    files.unreadable = c.unreadable;
    MOD_Main state;
    SaveFolderSearch search;
    EXPECT_EQ(FindSaveFolder(state, system, files, &search), c.found) << c.what;
    EXPECT_EQ(state.SaveFolder, c.folder) << c.what;
    EXPECT_EQ(search.anotherUser, c.anotherUser) << c.what;
    EXPECT_EQ(search.problem, c.problem) << c.what;
    EXPECT_EQ(search.tried.size(), c.tried) << c.what;
  }
}

// "Public" and the folder named like searchedAlready are dropped, and steamuser comes first. The
// rest sort by bytes, so "Alice" precedes "bob". In the second case, nothing is left.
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

}  // namespace
}  // namespace startgrid
