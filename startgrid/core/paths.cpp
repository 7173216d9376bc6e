#include "core/paths.h"

namespace startgrid {

std::string JoinPath(std::string_view folder, std::string_view name, char separator) {
  std::string result(folder);
  if (!result.empty() && result.back() != separator) result.push_back(separator);
  result.append(name);
  return result;
}

}  // namespace startgrid
