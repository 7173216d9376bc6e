// The system's single-byte code page, used for the name inside the profile file, and the system's
// way of comparing names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace startgrid {

class CodePage {
 public:
  virtual ~CodePage() = default;
  virtual std::optional<std::string> Encode(std::string_view utf8) const = 0;  // nullopt: not representable
  virtual std::string Decode(std::string_view bytes) const = 0;                // to UTF-8
  // Whether two names (UTF-8) name the same folder: equal once turned to upper case, as the file
  // system compares them.
  virtual bool SameName(std::string_view a, std::string_view b) const = 0;
};

}  // namespace startgrid
