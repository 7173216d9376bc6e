// The starting-car table as a plain text file that a player can read and edit by hand:
//
//   # a comment runs from "#" to the end of its line; blank lines do not count
//   car 1
//   22641 203
//   22642 147
//
// For each car 1 to 31 a line "car N", then one line per pair: a 1-based byte position in the
// profile file and the byte that belongs there (0 to 255), both decimal, positions going up.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cardata/car_record_table.h"
#include "cardata/car_patch.h"
#include "cardata/learn.h"

namespace startgrid {

// The table as text, with a short explanation at the top, each car's name beside its number, and before
// each group of pairs of one origin a comment that tells it (car_record_table.h).
std::string FormatCarTable(std::span<const CarPatchEntry> table, const OriginRules& rules = {});

// The first line of a car table learned from a profile the game wrote (startgrid-cli data learn).
inline constexpr const char* kLearnedCarTableMark = "# Learned from a profile the game wrote";

// The learned car table as text: what FormatCarTable writes, marked as learned, with each group's origin.
std::string LearnedCarTableText(const LearnedData& learned);

struct CarTableText {
  bool read = false;
  bool learned = false;              // it begins with kLearnedCarTableMark
  std::vector<CarPatchEntry> table;  // grouped by car, in car order, when read
  std::string problem;               // otherwise what keeps the text from being read, and on which line
};

// Reads the text. A problem is reported for the first line that does not parse, a number out of
// range, a position listed twice or out of order, and a car given twice or missing.
CarTableText ParseCarTable(std::string_view text);

}  // namespace startgrid
