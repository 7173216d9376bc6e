/*
 * Checks the save-folder report against one fake set of users and folders: each case makes some
 * candidate folders exist, then compares both the return value and the whole text written to
 * `err`.
 */
#include "cli/tell_save_folder.h"

#include <gtest/gtest.h>

#include <sstream>

#include "savefolder/testing/memory_save_folder_system.h"
#include "store/testing/memory_file_system.h"

namespace startgrid {
namespace {

TEST(FindAndTellSaveFolder, SaysWhichFolderIsUsedOrWhyThereIsNone) {
  // The expected list shows the search order: the folder under special folder 28 first, then for
  // each other user AppData Local, AppData Roaming and the two older layouts.
  const std::string own = "C:\\users\\root\\AppData\\Local\\NFS Underground 2";
  const std::string steam = "C:\\users\\steamuser\\AppData\\Roaming\\NFS Underground 2";
  const std::string alice = "C:\\users\\alice\\AppData\\Local\\NFS Underground 2";
  // The shared start of both nothing-found reports; each of those cases appends the ending that
  // depends on inWinePrefix.
  const std::string none =
      "startgrid-cli: The directory with local settings for current windows user was not found. "
      "Please check your installation!\nLooked in P for:\n  " + own +
      "\n  C:\\users\\steamuser\\AppData\\Local\\NFS Underground 2\n  " + steam +
      "\n  C:\\users\\steamuser\\Lokale Einstellungen\\Anwendungsdaten\\NFS Underground 2"
      "\n  C:\\users\\steamuser\\Local Settings\\Application Data\\NFS Underground 2\n  " + alice +
      "\n  C:\\users\\alice\\AppData\\Roaming\\NFS Underground 2"
      "\n  C:\\users\\alice\\Lokale Einstellungen\\Anwendungsdaten\\NFS Underground 2"
      "\n  C:\\users\\alice\\Local Settings\\Application Data\\NFS Underground 2"
      "\nStart the game once (it makes its save folder), ";
  // In these cases steamuser's folder wins over alice's when both exist, and alice's alone is
  // reported as another user's.
  const struct {
    const char* what;
    std::vector<std::string> existing;
    std::string otherUsersProblem;
    bool inWinePrefix;
    bool found;
    std::string told;
  } cases[] = {
      {"own", {own, steam}, "", true, true, "startgrid-cli: save folder " + own + "\n"},
      // Proton's user is the player's own, whatever the login.
      {"steamuser's", {steam, alice}, "", true, true, "startgrid-cli: save folder " + steam + "\n"},
      {"another login's", {alice}, "", true, true,
       "startgrid-cli: save folder " + alice + " (another user's in this Wine prefix: none is yours)\n"},
      {"none in a Wine prefix", {}, "", true, false,
       none + "or set WINEPREFIX to the game's Wine prefix, or give the save folder with --save-folder.\n"},
      {"none on Windows", {}, "", false, false, none + "or give the save folder with --save-folder.\n"},
      {"a prefix that cannot be searched", {}, "The Wine prefix /p does not exist.", true, false,
       "startgrid-cli: The Wine prefix /p does not exist.\nGive the save folder with --save-folder.\n"},
  };
  // Fresh fakes and state for each case, so a SaveFolder set by one case cannot carry into the
  // next.
  for (const auto& c : cases) {
    MemorySaveFolderSystem folders;
    folders.specialFolders = {{28, "C:\\users\\root\\AppData\\Local"}};
    folders.otherUserFolders = {"C:\\users\\steamuser", "C:\\users\\alice"};
    folders.otherUsersProblem = c.otherUsersProblem;
    MemoryFileSystem files;
    files.folders.insert(c.existing.begin(), c.existing.end());
    MOD_Main state;
    std::ostringstream err;
    // searchedWhere is passed as "in P ", which is why the expected text reads "Looked in P for:".
    EXPECT_EQ(FindAndTellSaveFolder(state, folders, files, "in P ", c.inWinePrefix, err), c.found) << c.what;
    EXPECT_EQ(err.str(), c.told) << c.what;
  }
}

}  // namespace
}  // namespace startgrid
