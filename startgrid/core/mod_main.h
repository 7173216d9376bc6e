// The program-wide state of the wizard, MOD_Main, and the small routines every page shares.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace startgrid {

// A single-byte patch of a profile file. Position is a 1-based file position.
struct PatchRecord {
  int32_t Position = 0;
  uint8_t Value = 0;
};

// A list of patches; Records[1..RecordCount] are meaningful, slot 0 is never used.
// Before loading the list has no slots; a loaded pack without records holds one empty slot.
struct UnlockPack {
  std::vector<PatchRecord> Records;
  int32_t RecordCount = 0;
};

// Records(1) to Records(RecordCount) of `pack`, as far as the list holds them.
inline std::span<const PatchRecord> PackRecords(const UnlockPack& pack) {
  if (pack.RecordCount <= 0 || pack.Records.empty()) return {};
  return {pack.Records.data() + 1, std::min(static_cast<size_t>(pack.RecordCount), pack.Records.size() - 1)};
}

inline constexpr int32_t kUnlockPackCount = 4;

// The program's title: the pages' caption, and the title of every message box that names no other.
// Spelled once, as a macro, so that the Win32 layer can join it with other literals into one text.
#define STARTGRID_TITLE "Startgrid"
inline constexpr const char* kProgramTitle = STARTGRID_TITLE;

// Everything that outlives a single window lives here, for one run of the program.
struct MOD_Main {
  std::string SaveFolder;                     // UTF-8, no trailing backslash
  std::vector<std::string> ExistingProfiles;  // 1-based: index 0 unused
  int32_t ExistingProfileCount = 0;
  std::array<UnlockPack, kUnlockPackCount> UnlockPacks;  // pack k at [k - 1]
  std::vector<int32_t> PatchPositions;                   // 0-based, parallel to PatchValues
  std::vector<uint8_t> PatchValues;
  int32_t CarNumber = 0;
  std::string ProfileName;  // UTF-8, trimmed
  int32_t StartMoney = 0;
  int32_t TempFileCounter = 0;
};

// "" stays ""; otherwise one "\" is appended unless the last character already is one.
std::string AddBackslash(std::string_view path);

// Folder of the new profile: AddBackslash(SaveFolder) + ProfileName. Another separator than "\"
// spells the same place for a system that joins paths with it.
std::string ProfileFolderPath(const MOD_Main& state, char separator = '\\');
// The profile file inside it: folder + "\" + ProfileName.
std::string ProfileFilePath(const MOD_Main& state, char separator = '\\');

// The windows of the wizard in the order they are shown; no window leads back.
enum class WindowId { frmIntro, frm01, frm02, frm03, frm04, frm05 };

struct WindowStep {
  WindowId window;
  std::string_view name;
  std::optional<WindowId> next;  // nullopt: the program ends after this window
};

inline constexpr std::array<WindowStep, 6> kWindowOrder = {{
    {WindowId::frmIntro, "frmIntro", WindowId::frm01},
    {WindowId::frm01, "frm01", WindowId::frm02},
    {WindowId::frm02, "frm02", WindowId::frm03},
    {WindowId::frm03, "frm03", WindowId::frm04},
    {WindowId::frm04, "frm04", WindowId::frm05},
    {WindowId::frm05, "frm05", std::nullopt},
}};

// The window shown after `window` leaves; nullopt after the last page.
constexpr std::optional<WindowId> NextWindow(WindowId window) {
  for (const WindowStep& step : kWindowOrder) {
    if (step.window == window) return step.next;
  }
  return std::nullopt;
}

}  // namespace startgrid
