#include "pages/core/notices.h"

#include <gtest/gtest.h>

#include "profile/game_names.h"

namespace startgrid {
namespace {

TEST(DataAndFolderNotices, NameTheDataAndAnotherUsersSaveFolder) {
  const std::string standIn =
      "The new profile is made from built-in stand-in data: it may not load in the game. README.txt says how to "
      "use your own game's profile. Of its 5944 car bytes 110 are known, 4908 derived from the game's names, 926 "
      "stand-ins.";
  const std::string own = "The new profile is made from your own data in the folder startgrid-data.";
  const std::string steam = "The profile goes into the save folder of steamuser, another user of this Wine prefix.";
  const struct {
    bool playersData, anotherUser;
    std::vector<std::string> lines;
  } cases[] = {
      {false, false, {standIn}},
      {true, false, {own}},
      {false, true, {standIn, steam}},
      {true, true, {own, steam}},
  };
  // The figures are the data generator's counts of the car table it made.
  const CarByteCounts& bytes = BuiltInCarBytes();
  ASSERT_EQ(bytes.listed, 5944);
  ASSERT_EQ(bytes.samples + bytes.Derived() + bytes.standIns, bytes.listed);
  for (const auto& c : cases) {
    EXPECT_EQ(DataAndFolderNotices(c.playersData, c.anotherUser, "C:\\users\\steamuser\\AppData\\Local\\NFS Underground 2"),
              c.lines)
        << c.playersData << c.anotherUser;
  }
  // A save folder in no user folder is named whole.
  EXPECT_EQ(DataAndFolderNotices(false, true, "D:\\Games\\NFS Underground 2").back(),
            "The profile goes into another user's save folder of this Wine prefix:\nD:\\Games\\NFS Underground 2");
}

}  // namespace
}  // namespace startgrid
