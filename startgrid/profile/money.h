// Reading the money text of the money page.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace startgrid {

// Reads a number from the start of `text`: blanks, tabs and line feeds anywhere are ignored; an
// optional sign, digits, a decimal fraction and an exponent; "&H" / "&O" read hexadecimal / octal.
// Reading stops at the first character that cannot continue the number; no number reads as 0.
double ReadNumber(std::string_view text);

// The money as stored: ReadNumber rounded to the nearest whole number (halves to the even one);
// nullopt when that lies outside 0..1000000.
std::optional<int32_t> ReadStartMoney(std::string_view text);

inline constexpr const char* kMoneyRefusedMessage = "Please type a valid value between 0 and 1000000!";
inline constexpr const char* kMoneyRefusedTitle = "Startgrid";

}  // namespace startgrid
