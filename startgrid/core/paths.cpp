#include "core/paths.h"

namespace startgrid {

std::string JoinPath(std::string_view folder, std::string_view name, char separator) {
  std::string result(folder);
  if (!result.empty() && result.back() != separator) result.push_back(separator);
  result.append(name);
  return result;
}

std::pair<std::string, std::string> SplitPath(std::string_view path, char separator) {
  const std::string_view separators = separator == '\\' ? std::string_view("\\/") : std::string_view("/");
  while (path.size() > 1 && separators.find(path.back()) != std::string_view::npos) path.remove_suffix(1);
  const size_t cut = path.find_last_of(separators);
  if (cut == std::string_view::npos) return {".", std::string(path)};
  std::string parent(path.substr(0, cut == 0 ? 1 : cut));
  if (separator == '\\' && parent.size() == 2 && parent[1] == ':') parent += '\\';
  return {parent, std::string(path.substr(cut + 1))};
}

}  // namespace startgrid
