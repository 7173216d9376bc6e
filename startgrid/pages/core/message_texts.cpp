#include "pages/core/message_texts.h"

#include <algorithm>
#include <vector>

#include "cardata/car_catalogue.h"

namespace startgrid {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsPath(std::string_view line) {
  const bool drive = line.size() >= 3 && ((line[0] >= 'A' && line[0] <= 'Z') || (line[0] >= 'a' && line[0] <= 'z')) &&
                     line[1] == ':' && IsSeparator(line[2]);
  return drive || line.starts_with("\\\\") || line.starts_with("/");
}

// The path in pieces that each end with a separator (the last one need not).
std::vector<std::string_view> PiecesOf(std::string_view path) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsSeparator(path[i])) {
      pieces.push_back(path.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  if (start < path.size()) pieces.push_back(path.substr(start));
  return pieces;
}

// Continued lines are indented, so that in a list of paths each path's first line stands out.
constexpr std::string_view kContinuedIndent = "    ";

std::string BreakPath(std::string_view path, size_t width) {
  std::string result, line;
  for (std::string_view piece : PiecesOf(path)) {
    if (!line.empty() && line.size() + piece.size() > width && line != kContinuedIndent) {
      result += line + "\r\n";
      line = kContinuedIndent;
    }
    line += piece;
  }
  return result + line;
}

}  // namespace

std::string BreakPathLines(std::string_view text, size_t width) {
  std::string result;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    const bool cr = line.ends_with('\r');
    if (cr) line.remove_suffix(1);
    result += IsPath(line) && line.size() > width ? BreakPath(line, width) : std::string(line);
    if (end == text.size()) break;
    result += cr ? "\r\n" : "\n";
    start = end + 1;
  }
  return result;
}

std::string NoSaveFolderText(const SaveFolderSearch& search, bool underWine) {
  std::string text = kNoSaveFolderMessage;
  if (!search.problem.empty()) return text + "\r\n\r\n" + search.problem;
  text += "\r\n\r\nLooked for:";
  for (const std::string& place : search.tried) text += "\r\n" + place;
  // The game makes its save folder the first time it runs; under Wine, in its own prefix.
  text += "\r\n\r\nStart the game once, so that it makes its save folder, then start startgrid again";
  return text + (underWine ? ", in the game's Wine prefix (WINEPREFIX)." : ".");
}

std::string FarewellText(const MOD_Main& state) {
  return std::string(kFarewellMessage) + "\r\n\r\nYour new profile:\r\n" + ProfileFilePath(state) + "\r\nCar " +
         std::to_string(state.CarNumber) + " (" + CarName(state.CarNumber) + "), money " +
         std::to_string(state.StartMoney);
}

}  // namespace startgrid
