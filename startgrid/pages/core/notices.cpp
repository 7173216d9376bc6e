#include "pages/core/notices.h"

namespace startgrid {

std::vector<std::string> DataAndFolderNotices(std::string dataNotice, bool anotherUsersFolder,
                                              std::string_view saveFolder) {
  // Another user's folder is long: it stands on a line of its own rather than be broken inside.
  return {std::move(dataNotice),
          (anotherUsersFolder ? "The profile goes into another user's save folder:\n" : "The profile goes into ") +
              std::string(saveFolder)};
}

}  // namespace startgrid
