// Path spelling shared by the POSIX services: the wizard joins paths with "\".
#pragma once

#include <string>
#include <string_view>

namespace startgrid {

// Every "\" becomes "/", so paths built the Windows way name the same place on a POSIX system.
std::string ToPosixPath(std::string_view path);

}  // namespace startgrid
