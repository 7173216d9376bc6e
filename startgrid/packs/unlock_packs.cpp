/*
 * Loads unlock packs from resource bytes into the state's pack table, then writes a pack's patch
 * records into the profile through the store. Loading must come first, because applying a pack
 * that has no records does nothing. Record arrays are 1-based, and slot 0 is unused.
 */
#include "packs/unlock_packs.h"

#include <algorithm>

#include "core/byte_io.h"

namespace startgrid {
namespace {

// The resource layout is a 32-bit count at byte 0, then records of 5 bytes each: a 32-bit position
// and one value byte.
constexpr size_t kRecordSize = 5;
constexpr size_t kRecordsStart = 4;

}  // namespace

void LoadUnlockPack(MOD_Main& state, int32_t pack, std::span<const uint8_t> resource) {
  if (pack < 1 || pack > kUnlockPackCount) return;
  UnlockPack& target = state.UnlockPacks[static_cast<size_t>(pack - 1)];
  target.RecordCount = 0;
  // Resets the pack first, so a load that stops early leaves no records from an earlier load.
  target.Records.assign(2, PatchRecord{});  // slot 0 unused, one empty slot

  const std::optional<int32_t> count = ReadInt32LE(resource, 1);
  if (!count || *count <= 0) return;
  // Only records that lie completely inside the resource are read.
  const size_t available = resource.size() < kRecordsStart ? 0 : (resource.size() - kRecordsStart) / kRecordSize;
  const size_t n = std::min(static_cast<size_t>(*count), available);
  if (n == 0) return;
  target.Records.assign(n + 1, PatchRecord{});
  for (size_t i = 1; i <= n; ++i) {
    const size_t offset = kRecordsStart + kRecordSize * (i - 1);
    PatchRecord& record = target.Records[i];
    // ReadInt32LE takes 1-based positions. Record 1 has its position at bytes 4 to 7 and its value
    // at byte 8.
    record.Position = *ReadInt32LE(resource, static_cast<int32_t>(offset + 1));
    record.Value = resource[offset + 4];
  }
  target.RecordCount = static_cast<int32_t>(n);
}

ApplyResult ApplyUnlockPack(const MOD_Main& state, int32_t pack, ProfileStore& store) {
  if (pack < 1 || pack > kUnlockPackCount) return ApplyResult::Done();
  if (state.UnlockPacks[static_cast<size_t>(pack - 1)].RecordCount <= 0) return ApplyResult::Done();
  const std::span<const PatchRecord> records = PackRecords(state.UnlockPacks[static_cast<size_t>(pack - 1)]);
  // The path is computed up front because only the failure message uses it.
  const std::string file = ProfileFilePath(state, store.Separator());
  const StoreResult patched = store.PatchProfile(state.SaveFolder, state.ProfileName, records);
  if (patched.ok) return ApplyResult::Done();
  return {false,
          std::string("The unlock pack ") + UnlockPackLabel(pack) + " could not be written into the profile\r\n" +
              file + "\r\n\r\n" + patched.reason + "\r\n\r\nThe profile was left as it was.",
          kProgramTitle};
}

// Any number outside 1 to 4 gives an empty label.
const char* UnlockPackLabel(int32_t pack) {
  switch (pack) {
    case 1: return "BODY PARTS";
    case 2: return "PERFORMANCE";
    case 3: return "GRAPHICS";
    case 4: return "SPECIALTIES";
    default: return "";
  }
}

}  // namespace startgrid
