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
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadStartMoney(c.text), c.money) << '"' << c.text << '"';
  }
}

TEST(ReadNumber, KeepsSignFractionAndExponent) {
  EXPECT_DOUBLE_EQ(ReadNumber("-12.75"), -12.75);
  EXPECT_DOUBLE_EQ(ReadNumber("1.5E+2x"), 150.0);
  EXPECT_DOUBLE_EQ(ReadNumber("  - 3"), -3.0);
  EXPECT_DOUBLE_EQ(ReadNumber("&HFFFFFFFF"), 4294967295.0);
}

}  // namespace
}  // namespace startgrid
