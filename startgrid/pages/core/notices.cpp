#include "pages/core/notices.h"

#include "core/utf8.h"

namespace startgrid {
namespace {

// The user folder of a Wine prefix that holds `saveFolder` ("C:\users\NAME\..."); empty when none does.
std::string UserOf(std::string_view saveFolder) {
  size_t start = 0;
  while (start < saveFolder.size()) {
    const size_t end = std::min(saveFolder.find('\\', start), saveFolder.size());
    if (AsciiUpper(saveFolder.substr(start, end - start)) == "USERS" && end < saveFolder.size()) {
      const size_t next = std::min(saveFolder.find('\\', end + 1), saveFolder.size());
      return std::string(saveFolder.substr(end + 1, next - end - 1));
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

std::vector<std::string> DataAndFolderNotices(std::string dataNotice, bool anotherUsersFolder,
                                              std::string_view saveFolder) {
  std::vector<std::string> lines = {std::move(dataNotice)};
  if (anotherUsersFolder) {
    // One line, below a data line of up to three: the user names the folder well enough.
    const std::string user = UserOf(saveFolder);
    lines.push_back(user.empty()
                        ? "The profile goes into another user's save folder of this Wine prefix:\n" +
                              std::string(saveFolder)
                        : "The profile goes into the save folder of " + user + ", another user of this Wine prefix.");
  }
  return lines;
}

}  // namespace startgrid
