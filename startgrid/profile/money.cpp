#include "profile/money.h"

#include <algorithm>
#include <string>

#include "core/profile_layout.h"

namespace startgrid {
namespace {

// An exponent this large already puts any number far outside the range; larger ones are held here.
constexpr int64_t kExponentLimit = 1'000'000'000'000;

// The number as read: its value is digits × 10^exponent, with the sign apart.
struct Decimal {
  bool negative = false;
  std::string digits;  // significant digits, no leading zeros; empty for zero
  int64_t exponent = 0;
};

// What the reader made of a text: the number at its start, and whether that number is all the text
// holds (ignored characters aside). An empty text counts as read whole.
struct Reading {
  Decimal number;
  bool whole = false;
};

bool IsIgnored(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (c >= 'a' && c <= 'f')
    value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    value = c - 'A' + 10;
  return value >= 0 && value < base ? value : -1;
}

// Hexadecimal or octal digits, as a whole number; every value above the range counts as just above it.
Reading ReadRadix(std::string_view digits, int base) {
  int64_t value = 0;
  size_t used = 0;
  for (; used < digits.size(); ++used) {
    const int digit = DigitValue(digits[used], base);
    if (digit < 0) break;
    value = value * base + digit;
    if (value > kMaxStartMoney) value = kMaxStartMoney + 1;
  }
  Reading reading;
  if (value > 0) reading.number.digits = std::to_string(value);
  reading.whole = used > 0 && used == digits.size();
  return reading;
}

Reading Read(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (!IsIgnored(c)) s.push_back(c);
  }
  if (s.empty()) return {Decimal{}, true};
  if (s.size() >= 2 && s[0] == '&') {
    if (s[1] == 'H' || s[1] == 'h') return ReadRadix(std::string_view(s).substr(2), 16);
    if (s[1] == 'O' || s[1] == 'o') return ReadRadix(std::string_view(s).substr(2), 8);
    return {};
  }

  Decimal number;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number.negative = s[i++] == '-';
  size_t digitCount = 0;
  int64_t fractionDigits = 0;
  auto take = [&number](char c) {
    if (c != '0' || !number.digits.empty()) number.digits.push_back(c);
  };
  while (i < s.size() && IsDigit(s[i])) take(s[i++]), ++digitCount;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) {
      // Leading zeros of the fraction are not kept, but still shift the value.
      take(s[i++]);
      ++digitCount;
      ++fractionDigits;
    }
  }
  if (digitCount == 0) return {};
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    size_t j = i + 1;
    bool negativeExponent = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) negativeExponent = s[j++] == '-';
    if (j < s.size() && IsDigit(s[j])) {  // an exponent needs digits: "5e" is 5, with "e" left over
      int64_t exponent = 0;
      while (j < s.size() && IsDigit(s[j])) {
        exponent = std::min(exponent * 10 + (s[j++] - '0'), kExponentLimit);
      }
      number.exponent = negativeExponent ? -exponent : exponent;
      i = j;
    }
  }
  // digits × 10^exponent: each digit of the fraction moves the last digit one place to the right.
  number.exponent -= fractionDigits;
  return {number, i == s.size()};
}

}  // namespace

std::optional<int32_t> ReadStartMoney(std::string_view text) {
  const Reading reading = Read(text);
  // Reading stops at the first character that cannot continue the number: "1,000" would be 1 and
  // "abc" 0. A player who typed those meant something else, so such a text is refused, not guessed at.
  if (!reading.whole) return std::nullopt;
  const Decimal& number = reading.number;
  // Trailing zeros of the digits only scale the value.
  std::string digits = number.digits;
  int64_t exponent = number.exponent;
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  if (digits.empty()) return 0;

  // Digits before the decimal point: above seven, the amount is at least 10000000.
  const int64_t wholeDigits = static_cast<int64_t>(digits.size()) + exponent;
  if (wholeDigits > 7) return std::nullopt;
  // Below 0.1 (either sign), the amount rounds to zero.
  if (wholeDigits < 0) return 0;
  int64_t whole = 0;
  std::string fraction;
  if (wholeDigits == 0) {
    fraction = digits;
  } else if (exponent >= 0) {
    whole = std::stoll(digits + std::string(static_cast<size_t>(exponent), '0'));
  } else {
    whole = std::stoll(digits.substr(0, static_cast<size_t>(wholeDigits)));
    fraction = digits.substr(static_cast<size_t>(wholeDigits));
  }

  // To the nearest whole number; exactly one half goes to the even neighbour. The fraction has no
  // trailing zeros, so anything after a leading 5 makes it more than one half.
  if (!fraction.empty()) {
    const bool aboveHalf = fraction[0] > '5' || (fraction[0] == '5' && fraction.size() > 1);
    const bool half = fraction == "5";
    if (aboveHalf || (half && whole % 2 != 0)) ++whole;
  }
  if (whole == 0) return 0;  // also -0.4: rounds to zero
  if (number.negative || whole < kMinStartMoney || whole > kMaxStartMoney) return std::nullopt;
  return static_cast<int32_t>(whole);
}

}  // namespace startgrid
