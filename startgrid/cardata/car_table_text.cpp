#include "cardata/car_table_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>

#include "core/utf8.h"
#include "cardata/car_catalogue.h"
#include "cardata/car_record_table.h"
#include "core/profile_layout.h"

namespace startgrid {
namespace {

// The first words of a line, and how many it has; a line of the table has at most two.
struct LineWords {
  std::array<std::string_view, 2> first;
  size_t count = 0;

  bool empty() const { return count == 0; }
  size_t size() const { return count; }
  std::string_view operator[](size_t i) const { return first[i]; }
};

LineWords Words(std::string_view line) {
  LineWords words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i == start) continue;
    if (words.count < words.first.size()) words.first[words.count] = line.substr(start, i - start);
    ++words.count;
  }
  return words;
}

// A decimal number of at most nine digits, no sign.
std::optional<int32_t> Number(std::string_view word) {
  if (word.empty() || word.size() > 9) return std::nullopt;
  int32_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A line of one pair, "POSITION BYTE", each a number of at most nine digits with blanks around them, read
// in one pass: most lines of a table are such. nullopt for every other line, which is read word by word.
std::optional<std::pair<int32_t, int32_t>> PairLine(std::string_view line) {
  const char* at = line.data();
  const char* const end = line.data() + line.size();
  auto blanks = [&] {
    while (at != end && (*at == ' ' || *at == '\t')) ++at;
  };
  auto number = [&]() -> std::optional<int32_t> {
    const char* const first = at;
    auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    const char* const stop = end - at > 9 ? at + 9 : end;
    int32_t value = 0;
    for (; at != stop && digit(*at); ++at) value = value * 10 + (*at - '0');
    if (at == first || (at != end && digit(*at))) return std::nullopt;  // none, or a tenth digit
    return value;
  };
  blanks();
  const std::optional<int32_t> position = number();
  if (!position || at == end || (*at != ' ' && *at != '\t')) return std::nullopt;
  blanks();
  const std::optional<int32_t> value = number();
  if (!value) return std::nullopt;
  blanks();
  if (at != end) return std::nullopt;
  return std::pair(*position, *value);
}

// A word of the file in a message: a short piece of it, control bytes escaped.
std::string Quoted(std::string_view word) {
  std::string text = "\"";  // built in steps: GCC 12 warns wrongly about "\"" + ... (its bug 105651)
  text += QuotedPiece(word);
  text += '"';
  return text;
}

// The next line of `text` from `start`, and where the one after it begins. An editor may end lines
// with LF, CR LF or a lone CR.
std::string_view NextLine(std::string_view text, size_t& start) {
  // Found with memchr, which is far quicker over long comment lines than a test of each character.
  size_t end = text.size();
  if (start < text.size()) {
    if (const void* lf = std::memchr(text.data() + start, '\n', end - start))
      end = static_cast<size_t>(static_cast<const char*>(lf) - text.data());
    if (const void* cr = std::memchr(text.data() + start, '\r', end - start))
      end = static_cast<size_t>(static_cast<const char*>(cr) - text.data());
  }
  const std::string_view line = text.substr(start, end - start);
  start = end + 1;
  if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++start;
  return line;
}

// FormatCarTable, added to the end of `text`.
void AppendCarTable(std::string& text, std::span<const CarPatchEntry> table, const OriginRules& rules) {
  text +=
      "# startgrid car table: the bytes that give a new profile its starting car.\n"
      "# For each car 1 to 31 a line \"car N\", then one line per pair: a 1-based byte position in\n"
      "# the profile file and the byte that belongs there (0 to 255), both decimal, positions going up.\n"
      "# A \"#\" starts a comment that runs to the end of its line. Check a folder of data with\n"
      "#   startgrid-cli data check FOLDER\n"
      "# The comment before each group of pairs tells where its bytes come from: the game's own bytes\n"
      "# (known), the game's hash of a name (SLOT = hash(\"NAME\"), and how sure the name is:\n"
      "# confirmed, pattern or guess), a stand-in, or the profile a game wrote.\n";
  text.reserve(text.size() + 16 * table.size());
  auto carLine = [](int32_t n) { return "\ncar " + std::to_string(n) + "  # " + CarName(n) + "\n"; };
  int32_t car = 0;
  PairOrigin group;
  for (const CarPatchEntry& e : table) {
    const PairOrigin origin = OriginOf(e, rules);
    if (e.Car != car) {
      // A car without pairs keeps its line too, so that the text reads back as the same table.
      for (int32_t without = car + 1; without < e.Car; ++without) text += carLine(without);
      text += carLine(e.Car);
    }
    if (e.Car != car || origin != group) {
      text += "# ";
      AppendOriginText(text, origin);
      text += '\n';
    }
    car = e.Car;
    group = origin;
    // Written in place: a table has thousands of pairs.
    // Each number gets room for the longest it can be (11 characters for a 32-bit one), so that the blank
    // and the line's end always fit after it.
    std::array<char, 32> line;
    char* const afterPosition = std::to_chars(line.data(), line.data() + 12, e.Position).ptr;
    *afterPosition = ' ';
    char* const afterValue = std::to_chars(afterPosition + 1, afterPosition + 13, e.Value).ptr;
    *afterValue = '\n';
    text.append(line.data(), afterValue + 1);
  }
  for (int32_t without = car + 1; without <= kCarCount; ++without) text += carLine(without);
}

}  // namespace

std::string FormatCarTable(std::span<const CarPatchEntry> table, const OriginRules& rules) {
  std::string text;
  AppendCarTable(text, table, rules);
  return text;
}

CarTableText ParseCarTable(std::string_view text) {
  CarTableText result;
  std::array<std::vector<CarPatchEntry>, kCarCount + 1> lists;
  std::array<int, kCarCount + 1> carLine{};
  const CarRecordTable& facts = CarRecordTable::Get();
  // The line of each position of the current car, by its index among the positions car lists may hold.
  std::vector<int> positionLine(facts.Positions().size(), 0);
  int32_t car = 0;
  int lineNumber = 0;
  auto fail = [&result, &lineNumber](const std::string& why) {
    result.problem = "line " + std::to_string(lineNumber) + ": " + why;
    result.table.clear();
    return result;
  };

  // A byte-order mark that an editor put before the first line is no part of it.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  result.learned = text.starts_with(kLearnedCarTableMark);
  size_t start = 0;
  while (start <= text.size()) {
    std::string_view line = NextLine(text, start);
    ++lineNumber;
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::optional<int32_t> position, value;
    if (const std::optional<std::pair<int32_t, int32_t>> pair = PairLine(line)) {
      if (car == 0) return fail("a pair comes before the first \"car\" line.");
      position = pair->first;
      value = pair->second;
    } else {
      const LineWords words = Words(line);
      if (words.empty()) continue;
      if (words[0] == "car") {
        const std::optional<int32_t> number = words.size() == 2 ? Number(words[1]) : std::nullopt;
        if (!number || *number < 1 || *number > kCarCount) {
          return fail("\"car\" is followed by the car's number, 1 to 31.");
        }
        car = *number;
        if (carLine[static_cast<size_t>(car)] != 0) {
          return fail("car " + std::to_string(car) + " is given a second time (first on line " +
                      std::to_string(carLine[static_cast<size_t>(car)]) + ").");
        }
        carLine[static_cast<size_t>(car)] = lineNumber;
        lists[static_cast<size_t>(car)].reserve(facts.Positions().size());  // a list holds at most these
        std::fill(positionLine.begin(), positionLine.end(), 0);
        continue;
      }
      if (words.size() != 2) return fail("a pair is two numbers, the position and the byte.");
      if (car == 0) return fail("a pair comes before the first \"car\" line.");
      position = Number(words[0]);
      if (!position) return fail(Quoted(words[0]) + " is not a position.");
      value = Number(words[1]);
      if (!value) return fail(Quoted(words[1]) + " is not a byte value.");
    }
    if (*position < 1 || *position > kProfileSize) {
      return fail("position " + std::to_string(*position) + " lies outside a profile (1 to " +
                  std::to_string(kProfileSize) + ").");
    }
    if (*value > 255) return fail(std::to_string(*value) + " is not a byte value (0 to 255).");
    const CarPositionFacts* at = facts.Find(car, *position);
    if (!at) {
      return fail("position " + std::to_string(*position) +
                  " is none that a car list holds (they lie in twenty runs from 22641 to 50130).");
    }
    if (!at->mayHold) {
      return fail("position " + std::to_string(*position) + " is one that the list of car " + std::to_string(car) +
                  " leaves out.");
    }
    int& seen = positionLine[static_cast<size_t>(*facts.IndexOf(*position))];
    if (seen != 0) {
      return fail("car " + std::to_string(car) + " has position " + std::to_string(*position) +
                  " a second time (first on line " + std::to_string(seen) + ").");
    }
    std::vector<CarPatchEntry>& list = lists[static_cast<size_t>(car)];
    if (!list.empty() && list.back().Position > *position) {
      return fail("position " + std::to_string(*position) + " comes after " + std::to_string(list.back().Position) +
                  "; a car's positions go up.");
    }
    seen = lineNumber;
    list.push_back({car, *position, static_cast<uint8_t>(*value)});
  }

  size_t pairs = 0;
  for (const std::vector<CarPatchEntry>& list : lists) pairs += list.size();
  result.table.reserve(pairs);
  for (int32_t c = 1; c <= kCarCount; ++c) {
    if (carLine[static_cast<size_t>(c)] == 0) {
      result.problem = "car " + std::to_string(c) + " is missing; the table has a list for each of the 31 cars.";
      result.table.clear();
      return result;
    }
    result.table.insert(result.table.end(), lists[static_cast<size_t>(c)].begin(), lists[static_cast<size_t>(c)].end());
  }
  result.read = true;
  return result;
}

std::string LearnedCarTableText(const LearnedData& learned) {
  std::string text =
      std::string(kLearnedCarTableMark) + " (car " + std::to_string(learned.car) + " " + CarName(learned.car) + ").\n";
  AppendCarTable(text, learned.data.carTable, {ByteOrigin::Learned, &learned.sources});
  return text;
}

}  // namespace startgrid
