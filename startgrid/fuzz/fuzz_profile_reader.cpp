// Fuzz target: reading a profile back, as `show` and `data learn` do, from any bytes. Each input is read as
// a whole profile file, and, unless it has a profile's length, as edits of a profile startgrid writes: its
// first byte picks the car, then every three bytes put a byte into the car record (a 16-bit offset, low
// byte first, and the byte). The edits reach the car record's rules far sooner than changes of whole files.
//
// Properties: no read goes out of bounds; a profile that keeps the game's rules (its layout, the type of a
// catalogue car, the car record's repeated bytes equal) is learned; learned data passes the data check, its
// base profile is the profile, and its car table's text reads back as the same table, marked learned.
#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "assets/data/embedded_data.h"
#include "fuzz/fuzz_property.h"
#include "packs/unlock_packs.h"
#include "cardata/car_catalogue.h"
#include "cardata/car_record_table.h"
#include "cardata/car_rules.h"
#include "cardata/car_table_text.h"
#include "cardata/game_names.h"
#include "cardata/learn.h"
#include "cardata/profile_data.h"
#include "core/profile_layout.h"
#include "profile/profile_reader.h"
#include "profile/profile_writer.h"
#include "profile/windows1252.h"

namespace startgrid {
namespace {

struct Setup {
  MOD_Main packs;
  Windows1252CodePage codePage;
  ProfileData builtIn = BuiltInData(BaseProfileResource());
  std::array<std::vector<uint8_t>, kCarCount + 1> profiles;  // startgrid's profile of each car

  Setup() {
    for (int32_t k = 1; k <= kUnlockPackCount; ++k) LoadUnlockPack(packs, k, UnlockPackResource(k));
    for (int32_t car = 1; car <= kCarCount; ++car) {
      MOD_Main state;
      state.CarNumber = car;
      state.ProfileName = "Fuzz";
      state.StartMoney = 400;
      profiles[static_cast<size_t>(car)] = *BuildProfile(state, codePage, builtIn);
    }
  }
};

const Setup& TheSetup() {
  static const Setup setup;
  return setup;
}

std::vector<uint8_t> EditedProfile(std::span<const uint8_t> edits) {
  std::vector<uint8_t> profile = TheSetup().profiles[1 + edits[0] % kCarCount];
  constexpr int32_t kRecordSize = kCarRecordLastPosition - kCarRecordFirstPosition + 1;
  for (size_t i = 1; i + 3 <= edits.size(); i += 3) {
    const int32_t offset = (edits[i] | edits[i + 1] << 8) % kRecordSize;
    profile[static_cast<size_t>(kCarRecordFirstPosition - 1 + offset)] = edits[i + 2];
  }
  return profile;
}

// What every profile the game writes for a new career keeps, told without the learning's own checks.
bool KeepsTheGamesRules(std::span<const uint8_t> profile) {
  if (CheckProfileLayout(profile, TheSetup().packs.UnlockPacks, "the profile")) return false;
  if (!CarOfType(*CarTypeOf(profile))) return false;
  return std::all_of(std::begin(kRepeatedBytes), std::end(kRepeatedBytes), [&](const RepeatedByte& repeated) {
    return profile[static_cast<size_t>(repeated.copy) - 1] == profile[static_cast<size_t>(repeated.source) - 1];
  });
}

void ReadBack(std::span<const uint8_t> profile) {
  const Setup& setup = TheSetup();
  const std::span<const UnlockPack> packs = setup.packs.UnlockPacks;
  ReadProfileSummary(profile, setup.builtIn, packs, setup.codePage);
  ReadCarRecord(profile);

  const LearnResult result = LearnFromProfile(profile, "fuzzed", packs);
  if (!result.learned) {
    Require(!KeepsTheGamesRules(profile), "a profile that keeps the game's rules is learned", result.problem);
    return;
  }
  const LearnedData& learned = *result.learned;
  Require(std::ranges::equal(learned.data.baseProfile, profile), "the learned base profile is the profile");
  const std::optional<std::string> broken = CheckProfileData(learned.data.View(), packs);
  Require(!broken, "learned data passes the data check", broken.value_or(""));
  const CarTableText text = ParseCarTable(LearnedCarTableText(learned));
  Require(text.read && text.learned && text.table == learned.data.carTable,
          "the learned car table's text reads back as the same table, marked learned", text.problem);
  // `show --data` on the learned folder.
  ReadProfileSummary(profile, learned.data.View(), packs, setup.codePage);
}

}  // namespace
}  // namespace startgrid

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace startgrid;
  const std::span<const uint8_t> input(data, size);
  ReadBack(input);
  if (size > 0 && size != static_cast<size_t>(kProfileSize)) ReadBack(EditedProfile(input));
  return 0;
}
