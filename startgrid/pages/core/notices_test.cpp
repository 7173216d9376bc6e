#include "pages/core/notices.h"

#include <gtest/gtest.h>

namespace startgrid {
namespace {

TEST(DataAndFolderNotices, TheDataLineThenAnotherUsersSaveFolder) {
  const std::string data = "The new profile is made from your own data in the folder startgrid-data.";
  const std::string steam = "The profile goes into the save folder of steamuser, another user of this Wine prefix.";
  const char* folder = "C:\\users\\steamuser\\AppData\\Local\\NFS Underground 2";
  EXPECT_EQ(DataAndFolderNotices(data, false, folder), std::vector<std::string>{data});
  EXPECT_EQ(DataAndFolderNotices(data, true, folder), (std::vector<std::string>{data, steam}));
  // A save folder in no user folder is named whole.
  EXPECT_EQ(DataAndFolderNotices(data, true, "D:\\Games\\NFS Underground 2").back(),
            "The profile goes into another user's save folder of this Wine prefix:\nD:\\Games\\NFS Underground 2");
}

}  // namespace
}  // namespace startgrid
