// A portable Windows-1252 code page for the native front end and the tests.
#pragma once

#include "profile/profile_names.h"

namespace startgrid {

class Windows1252CodePage : public CodePage {
 public:
  std::optional<std::string> Encode(std::string_view utf8) const override;
};

}  // namespace startgrid
