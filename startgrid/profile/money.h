// Reading the money text of the money page.
#pragma once

#include "core/mod_main.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace startgrid {

// Reads the amount from the start of `text`: blanks, tabs and line feeds anywhere are ignored; an
// optional sign, digits, a decimal fraction and an exponent; "&H" / "&O" read hexadecimal / octal.
// Reading stops at the first character that cannot continue the number. The number is rounded to the
// nearest whole number (halves to the even one) and returned when that lies within 0..1000000.
// nullopt (refused): an amount outside the range, a text with anything after its number ("1,000",
// "12abc"), and a text with no number at all ("abc"); an empty text is 0. The reading is exact,
// whatever the number of digits or the size of the exponent: no amount outside the range is ever
// taken for one inside it.
std::optional<int32_t> ReadStartMoney(std::string_view text);

inline constexpr const char* kMoneyRefusedMessage = "Please type a valid value between 0 and 1000000!";
inline constexpr const char* kMoneyRefusedTitle = kProgramTitle;

}  // namespace startgrid
