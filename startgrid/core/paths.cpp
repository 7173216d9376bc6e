#include "core/paths.h"

namespace startgrid {

std::string ToPosixPath(std::string_view path) {
  std::string result(path);
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

}  // namespace startgrid
