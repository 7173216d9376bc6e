#include "pages/core/notices.h"

#include "profile/stand_in_notice.h"

namespace startgrid {

std::vector<std::string> DataAndFolderNotices(bool playersData, bool anotherUsersFolder, std::string_view saveFolder) {
  std::vector<std::string> lines = {playersData ? kPlayersDataNotice : kStandInDataNotice};
  if (anotherUsersFolder) {
    lines.push_back("The profile goes into another user's save folder of this Wine prefix:\n" +
                    std::string(saveFolder));
  }
  return lines;
}

}  // namespace startgrid
