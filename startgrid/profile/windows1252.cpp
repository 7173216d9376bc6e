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

}  // namespace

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
