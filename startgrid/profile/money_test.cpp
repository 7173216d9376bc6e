#include <gtest/gtest.h>

#include <optional>

#include "profile/money.h"

namespace startgrid {
namespace {

TEST(ReadStartMoney, AcceptsRoundsOrRefusesEachText) {
  const struct {
    const char* text;
    std::optional<int32_t> money;  // nullopt: refused
  } cases[] = {
      // Texts read whole: the amount, rounded, when it lies in the range.
      {"0", 0},
      {"1000000", 1000000},
      {"400", 400},
      {"5000", 5000},
      {"-1", std::nullopt},
      {"1000001", std::nullopt},
      {"99999999999", std::nullopt},
      {"1000000.5", 1000000},  // halves go to the even neighbour
      {"1000000.6", std::nullopt},
      {"", 0},              // an empty box
      {"   ", 0},           // blanks only: empty too
      {"1 000", 1000},      // blanks anywhere are ignored
      {" \t1\n2 3 ", 123},  // tabs and line feeds too
      {"400 ", 400},
      {"400.5", 400},
      {"2.5", 2},
      {"3.5", 4},
      {"0.5", 0},
      {"1.5", 2},
      {"2.4999", 2},
      {"-0.4", 0},  // rounds to zero
      {"-0.6", std::nullopt},
      {"+250", 250},
      {"1e3", 1000},
      {"1E6", 1000000},
      {"1e7", std::nullopt},
      {"2.5e2", 250},
      {"1.5E+2", 150},
      {"1e-2", 0},
      {"1e400", std::nullopt},  // beyond any number
      {"1e-400", 0},
      {".5", 0},
      {".6", 1},
      {"7.", 7},
      {"3 . 5", 4},
      {"&H10", 16},
      {"&hff", 255},
      {"&HF4240", 1000000},
      {"&HF4241", std::nullopt},
      {"&O17", 15},
      {"-12.75", std::nullopt},
      {"  - 3", std::nullopt},
      {"&HFFFFFFFF", std::nullopt},
      {"&HFFFFFFFFFFFFFFFFFFFFFFFF", std::nullopt},
      {"&O0000000000000000000001", 1},
      // Something after the number: the reader would stop there and take the start alone ("1,000" as
      // 1), so the text is refused like an amount out of range.
      {"1,000", std::nullopt},
      {"1.000,5", std::nullopt},
      {"12abc", std::nullopt},
      {"12.34.56", std::nullopt},
      {"1\r000", std::nullopt},  // a carriage return is no blank
      {"1.5E+2x", std::nullopt},
      {"5e", std::nullopt},  // an exponent needs digits
      {"5e+", std::nullopt},
      {"&o78", std::nullopt},  // 8 is no octal digit
      {"400$", std::nullopt},
      // No number at all in a box that is not empty.
      {"abc", std::nullopt},
      {"--5", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"&H", std::nullopt},
      {"&HZ", std::nullopt},
      {"&X12", std::nullopt},
      // However long the text or large the exponent, the amount is read exactly.
      {"-0.5", 0},  // one half below zero rounds to the even zero
      {"-0.5000000000000000000000001", std::nullopt},
      {"1000000.5000000000000000000001", std::nullopt},
      {"0.50000000000000000000000001", 1},
      {"999999.49999999999999999999999", 999999},
      {"1e-99999999999999999999999", 0},
      {"1e99999999999999999999999", std::nullopt},
      {"0e99999999999999999999999", 0},
      {"00000000000000000000000000000000000000001000000", 1000000},
      {"100000000000000000000000000e-20", 1000000},
      {"100000000000000000000000000e-19", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadStartMoney(c.text), c.money) << '"' << c.text << '"';
  }
}

TEST(ReadStartMoney, ReadsVeryLongNumbersExactly) {
  const std::string zeros310(310, '0'), zeros400(400, '0');
  const struct {
    std::string text;
    std::optional<int32_t> money;
  } cases[] = {
      {"1" + zeros310 + "e-1", std::nullopt},  // far too much, not zero
      {"0." + zeros400 + "1", 0},              // a tiny amount is zero
      {"1" + zeros310 + "e-310", 1},
      {"5" + zeros310 + "e-311", 0},  // one half: to the even zero
      {"15" + zeros310 + "e-311", 2},
      {"0." + zeros400 + "1e401", 1},
      {"-0." + zeros400 + "1", 0},
      {"1000000." + zeros400 + "1", 1000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadStartMoney(c.text), c.money) << c.text.substr(0, 12) << "... (" << c.text.size() << " characters)";
  }
}

}  // namespace
}  // namespace startgrid
