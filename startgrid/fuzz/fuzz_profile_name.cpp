// Fuzz target: the check of a typed profile name (the name page, `create --name`), from any bytes, with two
// profiles in the save folder already.
//
// Properties: nothing reads out of bounds; an accepted name is the typed text trimmed, 1 to 7 characters,
// whose code-page bytes fit the profile's name field, and a profile written with it reads it back.
#include <span>
#include <vector>

#include "assets/data/embedded_data.h"
#include "core/utf8.h"
#include "fuzz/fuzz_property.h"
#include "core/profile_layout.h"
#include "profile/profile_names.h"
#include "profile/profile_reader.h"
#include "profile/profile_writer.h"
#include "profile/windows1252.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace startgrid;
  static const Windows1252CodePage codePage;
  static const MOD_Main state = [] {
    MOD_Main listed;
    listed.ExistingProfiles = {"", "Racer", "\xC3\x84rger"};  // 1-based
    listed.ExistingProfileCount = 2;
    return listed;
  }();
  const std::string_view typed = AsText(data, size);
  const NameDecision decision = CheckProfileName(state, typed, codePage);
  if (!decision.accepted) return 0;

  const std::string& name = decision.name;
  Require(name == TrimSpaces(typed), "an accepted name is the typed text trimmed", name);
  const size_t characters = CharacterCount(name);
  Require(characters >= 1 && characters <= 7, "an accepted name is 1 to 7 characters long", name);
  const std::optional<std::string> encoded = codePage.Encode(name);
  Require(encoded && encoded->size() <= static_cast<size_t>(kNameFieldSize),
          "an accepted name's code-page bytes fit the profile's name field", name);

  MOD_Main written = state;
  written.ProfileName = name;
  written.CarNumber = 4;
  const ProfileData builtIn = BuiltInData(BaseProfileResource());
  const std::optional<std::vector<uint8_t>> profile = BuildProfile(written, codePage, builtIn);
  Require(profile.has_value(), "a profile can be made with an accepted name", name);
  const std::optional<ProfileSummary> summary = ReadProfileSummary(*profile, builtIn, written.UnlockPacks, codePage);
  Require(summary && summary->name == name, "a profile made with an accepted name reads it back", name);
  return 0;
}
