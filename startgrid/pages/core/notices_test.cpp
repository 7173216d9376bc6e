#include "pages/core/notices.h"

#include <gtest/gtest.h>

namespace startgrid {
namespace {

TEST(DataAndFolderNotices, TheDataLineThenTheSaveFolder) {
  const std::string data = "The new profile is made from your own data in the folder startgrid-data.";
  const char* own = "C:\\users\\root\\AppData\\Local\\NFS Underground 2";
  EXPECT_EQ(
      DataAndFolderNotices(data, false, own),
      (std::vector<std::string>{data, "The profile goes into C:\\users\\root\\AppData\\Local\\NFS Underground 2"}));
  // Another login's folder in a Wine prefix, on a line of its own.
  const char* bob = "C:\\users\\bob\\AppData\\Local\\NFS Underground 2";
  EXPECT_EQ(DataAndFolderNotices(data, true, bob).back(),
            "The profile goes into another user's save folder:\nC:\\users\\bob\\AppData\\Local\\NFS Underground 2");
}

}  // namespace
}  // namespace startgrid
