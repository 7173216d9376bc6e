// Fuzz target: the money reader (the money page's text, `create --money`), from any text.
//
// Properties: nothing reads out of bounds; an accepted amount lies within 0 to 1000000; a text of decimal
// digits alone is read as its number when that lies in the range and refused otherwise.
#include <string>

#include "fuzz/fuzz_property.h"
#include "profile/money.h"
#include "core/profile_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace startgrid;
  const std::string_view text = AsText(data, size);
  const std::optional<int32_t> money = ReadStartMoney(text);
  Require(!money || (*money >= kMinStartMoney && *money <= kMaxStartMoney),
          "an accepted amount lies within 0 to 1000000", std::to_string(money.value_or(0)));

  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
  const bool inRange = digits.size() < 7 || (digits.size() == 7 && digits <= "1000000");
  Require(inRange ? money == std::stoi(std::string(digits.empty() ? "0" : digits)) : !money,
          "digits alone are read as their number within the range, and refused beyond it");
  return 0;
}
