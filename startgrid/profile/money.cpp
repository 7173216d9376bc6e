#include "profile/money.h"

#include <charconv>
#include <cmath>
#include <string>

#include "profile/profile_layout.h"

namespace startgrid {
namespace {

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

double ReadRadix(std::string_view digits, int base) {
  double value = 0;
  for (char c : digits) {
    const int digit = DigitValue(c, base);
    if (digit < 0) break;
    value = value * base + digit;
  }
  return value;
}

}  // namespace

double ReadNumber(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (!IsIgnored(c)) s.push_back(c);
  }

  if (s.size() >= 2 && s[0] == '&') {
    if (s[1] == 'H' || s[1] == 'h') return ReadRadix(std::string_view(s).substr(2), 16);
    if (s[1] == 'O' || s[1] == 'o') return ReadRadix(std::string_view(s).substr(2), 8);
    return 0;
  }

  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const size_t start = i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  size_t end = i;
  bool negativeExponent = false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      negativeExponent = s[j] == '-';
      ++j;
    }
    if (j < s.size() && IsDigit(s[j])) {
      while (j < s.size() && IsDigit(s[j])) ++j;
      end = j;
    } else {
      negativeExponent = false;
    }
  }

  double value = 0;
  const auto [ptr, ec] = std::from_chars(s.data() + start, s.data() + end, value);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // Too small rounds to zero; too large cannot be any amount.
    value = negativeExponent ? 0.0 : HUGE_VAL;
  } else if (ec != std::errc()) {
    value = 0;
  }
  return negative ? -value : value;
}

std::optional<int32_t> ReadStartMoney(std::string_view text) {
  const double value = ReadNumber(text);
  if (!std::isfinite(value)) return std::nullopt;
  double whole = std::floor(value);
  const double fraction = value - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  if (whole < kMinStartMoney || whole > kMaxStartMoney) return std::nullopt;
  return static_cast<int32_t>(whole);
}

}  // namespace startgrid
