// The lines the notice page shows below its three notices, in light yellow, before any profile is
// written: what the new profile is made from, and where it goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace startgrid {

// The data line (cardata/data_notice.h), then the save folder the profile goes into, said to be another
// user's (the folder on a line of its own) when the loader found it in another login's folder of the Wine
// prefix.
std::vector<std::string> DataAndFolderNotices(std::string dataNotice, bool anotherUsersFolder,
                                              std::string_view saveFolder);

}  // namespace startgrid
