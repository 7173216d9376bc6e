// The lines the notice page shows below its three notices, in light yellow, before any profile is
// written: what the new profile is made from, and the save folder when it is another user's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace startgrid {

// The data line (profile/data_notice.h), then, when the save folder was
// found in another user folder of the Wine prefix, a line naming that user (or, when the folder lies
// in no user folder, the folder on a line of its own).
std::vector<std::string> DataAndFolderNotices(std::string dataNotice, bool anotherUsersFolder,
                                              std::string_view saveFolder);

}  // namespace startgrid
