// Building and splitting paths, the one way every part of startgrid does it, with the separator of the
// file system at hand (FileSystem::Separator()): "\" on Windows, where "/" separates too, "/" elsewhere.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace startgrid {

// The folder, one `separator` unless it ends in one already, and the name; an empty folder gives the
// bare name. With "\" this is AddBackslash(folder) + name, the way the wizard joins every path.
std::string JoinPath(std::string_view folder, std::string_view name, char separator);

// The folder that holds `path` and the name in it, as `separator` splits them ("\" and "/" alike on
// Windows), separators after the name left out; a bare name lies in the current folder ".", a name right
// under the root in the root, and on Windows "C:" alone is a current folder, so its root is "C:\".
std::pair<std::string, std::string> SplitPath(std::string_view path, char separator);

// A path as a player types it into the shell at hand, so that it can be pasted as it stands: for a POSIX
// shell (a Linux terminal, also where Wine runs programs) in single quotes unless it holds only letters,
// digits and / . _ - + : , @ %, a quote inside written '\''; for the Windows command prompt in double
// quotes when it holds a blank or any of & | < > ^ ( ) ; , = !.
std::string ShellWord(std::string_view path, bool posixShell);

}  // namespace startgrid
