#include "profile/windows1252.h"

#include <array>

#include "core/utf8.h"

namespace startgrid {
namespace {

// Characters of bytes 0x80 to 0x9F; the five bytes without a character of their own map to the
// control character of the same number, as the system's table does.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The upper case of a letter of this code page, as the system's case table has it: the small
// letters of ASCII and of Latin-1 (not the division sign), and ÿ š œ ž, whose capitals lie
// outside Latin-1. µ and ß have no capital there and stay; other characters stay too.
char32_t UpperCase(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  switch (c) {
    case 0xFF: return 0x178;
    case 0x161: return 0x160;
    case 0x153: return 0x152;
    case 0x17E: return 0x17D;
    default: return c;
  }
}

}  // namespace

std::string Windows1252CodePage::Decode(std::string_view bytes) const {
  std::string text;
  for (char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    AppendUtf8(text, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : static_cast<char32_t>(b));
  }
  return text;
}

bool Windows1252CodePage::SameName(std::string_view a, std::string_view b) const {
  const std::optional<std::u32string> left = DecodeUtf8(a);
  const std::optional<std::u32string> right = DecodeUtf8(b);
  if (!left || !right) return a == b;
  if (left->size() != right->size()) return false;
  for (size_t i = 0; i < left->size(); ++i) {
    if (UpperCase((*left)[i]) != UpperCase((*right)[i])) return false;
  }
  return true;
}

std::optional<std::string> Windows1252CodePage::Encode(std::string_view utf8) const {
  const std::optional<std::u32string> characters = DecodeUtf8(utf8);
  if (!characters) return std::nullopt;
  std::string bytes;
  bytes.reserve(characters->size());
  for (char32_t c : *characters) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      bytes.push_back(static_cast<char>(c));
      continue;
    }
    size_t i = 0;
    while (i < kHighControls.size() && kHighControls[i] != c) ++i;
    if (i == kHighControls.size()) return std::nullopt;
    bytes.push_back(static_cast<char>(0x80 + i));
  }
  return bytes;
}

}  // namespace startgrid
