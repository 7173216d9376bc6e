/*
 * Implements the store's byte patching and the writer's temporary names: PatchBytes checks every
 * position before it writes any byte, and WriterTemporaryName and IsWriterTemporaryName build and
 * recognise the same prefix, number and suffix form.
 */
#include "profile/profile_store.h"

namespace startgrid {
namespace {

constexpr std::string_view kTemporaryPrefix = "~startgrid-";
constexpr std::string_view kTemporarySuffix = ".tmp";

}  // namespace

std::optional<std::string> PatchBytes(std::vector<uint8_t>& bytes, std::span<const PatchRecord> patches) {
  for (const PatchRecord& patch : patches) {
    // Positions are 1-based, so 1 to bytes.size() is valid. Empty bytes refuse every patch, and an
    // empty patch list succeeds without changing anything.
    if (patch.Position < 1 || static_cast<size_t>(patch.Position) > bytes.size()) {
      return "Position " + std::to_string(patch.Position) + " lies outside the file.";
    }
  }
  for (const PatchRecord& patch : patches) bytes[static_cast<size_t>(patch.Position) - 1] = patch.Value;
  return std::nullopt;
}

std::string WriterTemporaryName(int attempt) {
  return std::string(kTemporaryPrefix) + std::to_string(attempt) + std::string(kTemporarySuffix);
}

bool IsWriterTemporaryName(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return false;
  const std::string_view number =
      name.substr(kTemporaryPrefix.size(), name.size() - kTemporaryPrefix.size() - kTemporarySuffix.size());
  // Accepts one to three digits with no leading zero, which are exactly the names
  // WriterTemporaryName makes for attempts 0 to 999: "~startgrid-07.tmp" is refused and
  // "~startgrid-0.tmp" accepted.
  if (number.empty() || number.size() > 3 || (number.size() > 1 && number[0] == '0')) return false;
  for (char c : number) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace startgrid
