// Joining a folder and a name with the system's separator.
#pragma once

#include <string>
#include <string_view>

namespace startgrid {

// The folder, one `separator` unless it ends in one already, and the name; an empty folder gives the
// bare name. With "\" this is AddBackslash(folder) + name, the way the wizard joins every path.
std::string JoinPath(std::string_view folder, std::string_view name, char separator);

}  // namespace startgrid
