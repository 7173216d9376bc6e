// A portable Windows-1252 code page for the native front end and the tests, with the upper case that
// Windows gives the letters of this code page.
#pragma once

#include "profile/profile_names.h"

namespace startgrid {

class Windows1252CodePage : public CodePage {
 public:
  std::optional<std::string> Encode(std::string_view utf8) const override;
  std::string Decode(std::string_view bytes) const override;
  bool SameName(std::string_view a, std::string_view b) const override;
};

}  // namespace startgrid
