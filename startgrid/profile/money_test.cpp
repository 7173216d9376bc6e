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
      {"0", 0},
      {"1000000", 1000000},
      {"400", 400},
      {"5000", 5000},
      {"-1", std::nullopt},
      {"1000001", std::nullopt},
      {"99999999999", std::nullopt},
      {"1000000.5", 1000000},  // halves go to the even neighbour
      {"1000000.6", std::nullopt},
      {"", 0},
      {"abc", 0},  // no number reads as 0
      {"12abc", 12},
      {"1 000", 1000},      // blanks anywhere are ignored
      {" \t1\n2 3 ", 123},  // tabs and line feeds too
      {"1,000", 1},         // stops at the first character that cannot continue
      {"2.5", 2},
      {"3.5", 4},
      {"0.5", 0},
      {"1.5", 2},
      {"2.4999", 2},
      {"-0.4", 0},  // rounds to zero
      {"-0.6", std::nullopt},
      {"+250", 250},
      {"--5", 0},
      {"1e3", 1000},
      {"1E6", 1000000},
      {"1e7", std::nullopt},
      {"2.5e2", 250},
      {"1e-2", 0},
      {"5e", 5},  // an exponent needs digits
      {"5e+", 5},
      {"1e400", std::nullopt},  // beyond any number
      {"1e-400", 0},
      {".5", 0},
      {".6", 1},
      {"7.", 7},
      {".", 0},
      {"-", 0},
      {"&H10", 16},
      {"&hff", 255},
      {"&HF4240", 1000000},
      {"&HF4241", std::nullopt},
      {"&H", 0},
      {"&HZ", 0},
      {"&O17", 15},
      {"&o78", 7},  // 8 is no octal digit
      {"&X12", 0},
      {"12.34.56", 12},
      {"3 . 5", 4},
      {"1\r000", 1},  // a carriage return is not ignored
      {"-12.75", std::nullopt},
      {"1.5E+2x", 150},
      {"  - 3", std::nullopt},
      {"&HFFFFFFFF", std::nullopt},
      {"&HFFFFFFFFFFFFFFFFFFFFFFFF", std::nullopt},
      {"&O0000000000000000000001", 1},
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
