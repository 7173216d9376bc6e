/*
 * Joins and splits path strings and quotes a path as one shell word, always with the separator the
 * caller passes rather than one fixed per platform. When "\" is passed, both slashes count as
 * separators while splitting. The three functions share no state and can be called in any order.
 */
#include "core/paths.h"

#include <algorithm>

namespace startgrid {

std::string JoinPath(std::string_view folder, std::string_view name, char separator) {
  std::string result(folder);
  if (!result.empty() && result.back() != separator) result.push_back(separator);
  result.append(name);
  return result;
}

std::pair<std::string, std::string> SplitPath(std::string_view path, char separator) {
  // Keeps trailing separators out but leaves a lone root separator. For example, "a/b//" becomes
  // "a/b", the cut falls at 1, and the result is {"a", "b"}.
  const std::string_view separators = separator == '\\' ? std::string_view("\\/") : std::string_view("/");
  while (path.size() > 1 && separators.find(path.back()) != std::string_view::npos) path.remove_suffix(1);
  const size_t cut = path.find_last_of(separators);
  if (cut == std::string_view::npos) return {".", std::string(path)};
  // A cut at 0 means a name right under the root: "/x" gives the parent "/" rather than an empty
  // one.
  std::string parent(path.substr(0, cut == 0 ? 1 : cut));
  // For "C:\x" or "C:/x" the cut is 2 and the parent "C:" is turned into its root "C:\".
  if (separator == '\\' && parent.size() == 2 && parent[1] == ':') parent += '\\';
  return {parent, std::string(path.substr(cut + 1))};
}

std::string ShellWord(std::string_view path, bool posixShell) {
  const auto plain = [&](char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    if (static_cast<unsigned char>(c) >= 0x80) return !posixShell;  // a letter beyond ASCII, as a terminal may not take it
    return std::string_view(posixShell ? "/._-+:,@%" : "/._-+:@%\\~$#{}[]'`").find(c) != std::string_view::npos;
  };
  // An empty path is never returned bare, so it comes out as '' or "".
  if (!path.empty() && std::all_of(path.begin(), path.end(), plain)) return std::string(path);
  if (!posixShell) {
    std::string quoted(1, '"');  // in steps: GCC 12 warns wrongly about "\"" + std::string (its bug 105651)
    quoted.append(path);
    return quoted + '"';
  }
  std::string quoted = "'";
  // A quote closes the quoted run, adds an escaped quote and reopens it, so it's becomes
  // 'it'\''s'.
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace startgrid
