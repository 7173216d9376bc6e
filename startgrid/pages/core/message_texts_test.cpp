/*
 * Checks the message texts: how BreakPathLines splits long path lines at width 30, and the exact
 * strings that NoSaveFolderText and FarewellText put together.
 */
#include "pages/core/message_texts.h"

#include <gtest/gtest.h>

namespace startgrid {
namespace {

// At width 30 the drive path breaks after its Local folder (28 characters), since the next
// 18-character piece would make 46. The indented rest is 4 + 18 + 7 = 29 and stays on one line.
// Sentence lines, even over 30, and paths that do not begin their line with a root are left alone.
// A lone LF stays LF, while the new breaks are CR LF.
TEST(BreakPathLines, BreaksAPathOnALineOfItsOwnOnlyAtItsSeparators) {
  const std::string_view inTheWay = "C:\\users\\root\\AppData\\Local\\NFS Underground 2\\X DVD 1";
  const struct {
    const char* what;
    std::string text, broken;
  } cases[] = {
      {"a path among sentences: the sentences stay as they are, however long",
       "There is a file or folder already at the place the new profile would take\r\n" + std::string(inTheWay) +
           "\r\n\r\nIt stays as it is.",
       "There is a file or folder already at the place the new profile would take\r\n"
       "C:\\users\\root\\AppData\\Local\\\r\n    NFS Underground 2\\X DVD 1\r\n\r\nIt stays as it is."},
      {"a path that fits", "At\r\nC:\\Games\\NFS Underground 2", "At\r\nC:\\Games\\NFS Underground 2"},
      {"a name longer than a line keeps a line to itself", "C:\\" + std::string(40, 'n') + "\\abc",
       "C:\\\r\n    " + std::string(40, 'n') + "\\\r\n    abc"},
      {"line feeds alone stay line feeds", "x\n" + std::string(inTheWay) + "\ny",
       "x\nC:\\users\\root\\AppData\\Local\\\r\n    NFS Underground 2\\X DVD 1\ny"},
      {"network and POSIX paths", "\\\\server\\games\\saves\\NFS Underground 2\n/home/player/.wine/drive_c/users",
       "\\\\server\\games\\saves\\\r\n    NFS Underground 2\n/home/player/.wine/drive_c/\r\n    users"},
      {"a path inside a sentence, or one without a root, is no line of its own",
       "Put it into C:\\users\\root\\AppData\\Local\\NFS Underground 2\r\nNFS Underground 2\\abcdefghijklmnopqrst\\x",
       "Put it into C:\\users\\root\\AppData\\Local\\NFS Underground 2\r\nNFS Underground 2\\abcdefghijklmnopqrst\\x"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BreakPathLines(c.text, 30), c.broken) << c.what;
}

// The places tried follow "Looked for:", one per line, and under Wine the advice names the prefix.
// A non-empty problem replaces both the list and the advice.
TEST(NoSaveFolderText, KeepsTheMessageAndNamesThePlacesLookedAt) {
  SaveFolderSearch search;
  search.tried = {"C:\\users\\root\\AppData\\Local\\NFS Underground 2",
                  "C:\\users\\root\\AppData\\Roaming\\NFS Underground 2"};
  const std::string looked =
      "The directory with local settings for current windows user was not found. Please check your "
      "installation!\r\n\r\nLooked for:\r\nC:\\users\\root\\AppData\\Local\\NFS Underground 2\r\n"
      "C:\\users\\root\\AppData\\Roaming\\NFS Underground 2\r\n\r\nStart the game once, so that it makes its "
      "save folder, then start startgrid again";
  EXPECT_EQ(NoSaveFolderText(search, false), looked + ".");
  EXPECT_EQ(NoSaveFolderText(search, true), looked + ", in the game's Wine prefix (WINEPREFIX).");
  search.problem = "C:\\users\\root cannot be read: Access denied.";
  EXPECT_EQ(NoSaveFolderText(search, true),
            "The directory with local settings for current windows user was not found. Please check your "
            "installation!\r\n\r\nC:\\users\\root cannot be read: Access denied.");
}

// The path is the save folder followed by the profile name twice; the car name in brackets comes
// from the catalogue.
TEST(FarewellText, AddsWhereTheProfileWentAndWhatItHolds) {
  MOD_Main state;
  state.SaveFolder = "C:\\users\\root\\AppData\\Local\\NFS Underground 2";
  state.ProfileName = "Drift1";
  state.CarNumber = 12;
  state.StartMoney = 5000;
  EXPECT_EQ(
      FarewellText(state),
      "Have fun and a nice day (or night)!\r\n\r\nYour new profile:\r\n"
      "C:\\users\\root\\AppData\\Local\\NFS Underground 2\\Drift1\\Drift1\r\nCar 12 (Hyundai Tiburon), money 5000");
}

}  // namespace
}  // namespace startgrid
