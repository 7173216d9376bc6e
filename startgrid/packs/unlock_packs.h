// The four unlock packs: resource format, loading and applying them to a written profile.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/mod_main.h"
#include "store/profile_store.h"

namespace startgrid {

// Resource format: count n (32-bit signed LE), then n packed records of Position (32-bit signed LE)
// and Value (1 byte). Fills UnlockPacks[pack - 1]; a count of 0 or below gives an empty pack.
// Only complete records inside the resource are read. Packs outside 1..4 are ignored.
void LoadUnlockPack(MOD_Main& state, int32_t pack, std::span<const uint8_t> resource);

struct ApplyResult {
  bool ok = false;
  std::string message, title;  // message when the file could not be patched

  static ApplyResult Done() { return {true, {}, {}}; }
};

// Writes the pack's bytes into the profile file the writer made, all or none (never creates the file).
// RecordCount 0 (or a pack number outside 1..4): does nothing, ok.
ApplyResult ApplyUnlockPack(const MOD_Main& state, int32_t pack, ProfileStore& store);

// The loader's message shown before pack 1 to 4 is loaded; constexpr so the loader sequence is data.
constexpr const char* UnlockPackLoadMessage(int32_t pack) {
  switch (pack) {
    case 1: return "Load body parts...";
    case 2: return "Load performance data ...";
    case 3: return "Load graphics...";
    case 4: return "Load specialties...";
    default: return "";
  }
}
// The label under pack 1 to 4's check box on the extras page.
const char* UnlockPackLabel(int32_t pack);

}  // namespace startgrid
