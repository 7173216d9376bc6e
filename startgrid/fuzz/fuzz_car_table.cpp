// Fuzz target: the car-table parser (a data folder's car_table.txt), from any text.
//
// Properties: nothing reads out of bounds; a table it reads, written back with FormatCarTable, reads as the
// same table; the data check, which `data check` and `--data` run on a table read, takes any table.
#include "assets/data/embedded_data.h"
#include "fuzz/fuzz_property.h"
#include "packs/unlock_packs.h"
#include "cardata/car_table_text.h"
#include "cardata/profile_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace startgrid;
  const CarTableText parsed = ParseCarTable(AsText(data, size));
  if (!parsed.read) return 0;
  // Written back as the program writes tables: as learned ones when it was marked so.
  const OriginRules rules{parsed.learned ? ByteOrigin::Learned : ByteOrigin::StandIn, {}};
  const CarTableText again = ParseCarTable(FormatCarTable(parsed.table, rules));
  Require(again.read && again.table == parsed.table, "a table read and written back reads as the same table",
          again.problem);

  static const MOD_Main packs = [] {
    MOD_Main state;
    for (int32_t k = 1; k <= kUnlockPackCount; ++k) LoadUnlockPack(state, k, UnlockPackResource(k));
    return state;
  }();
  CheckProfileData({BaseProfileResource(), parsed.table}, packs.UnlockPacks);
  return 0;
}
