// The system's ANSI code page (CP_ACP) without best-fit mapping: unrepresentable -> nullopt.
#pragma once

#include "core/code_page.h"

namespace startgrid {

class Win32CodePage : public CodePage {
 public:
  Win32CodePage() = default;
  std::optional<std::string> Encode(std::string_view utf8) const override;
  std::string Decode(std::string_view bytes) const override;
  // CompareStringOrdinal ignoring case: the system's upper-case table, as the file system uses it.
  bool SameName(std::string_view a, std::string_view b) const override;
};

}  // namespace startgrid
