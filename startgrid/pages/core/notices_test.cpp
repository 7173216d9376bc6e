#include "pages/core/notices.h"

#include <gtest/gtest.h>

namespace startgrid {
namespace {

TEST(DataAndFolderNotices, NameTheDataAndAnotherUsersSaveFolder) {
  const std::string standIn = "The new profile is made from built-in stand-in data: please read README.txt.";
  const std::string own = "The new profile is made from your own data in the folder startgrid-data.";
  const std::string steam =
      "The profile goes into another user's save folder of this Wine prefix:\n"
      "C:\\users\\steamuser\\AppData\\Local\\NFS Underground 2";
  const struct {
    bool playersData, anotherUser;
    std::vector<std::string> lines;
  } cases[] = {
      {false, false, {standIn}},
      {true, false, {own}},
      {false, true, {standIn, steam}},
      {true, true, {own, steam}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DataAndFolderNotices(c.playersData, c.anotherUser, "C:\\users\\steamuser\\AppData\\Local\\NFS Underground 2"),
              c.lines)
        << c.playersData << c.anotherUser;
  }
}

}  // namespace
}  // namespace startgrid
