/*
 * Makes and recognises the writers' temporary names, and judges whether a temporary folder holds
 * only what an interrupted writer leaves. A name is a fixed prefix, 16 lowercase hexadecimal
 * digits and a fixed suffix. Recognition also accepts an older short decimal form.
 */
#include "store/temporary_names.h"

#include <cstdio>
#include <optional>

#include "core/utf8.h"

namespace startgrid {
namespace {

constexpr std::string_view kTemporaryPrefix = "~startgrid-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr size_t kTemporaryDigits = 16;
constexpr size_t kLongestProfileName = 7;

bool AllOf(std::string_view text, bool (*test)(char)) {
  for (char c : text) {
    if (!test(c)) return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLowerHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

// A file the writer puts into its temporary folder carries the profile's name: 1 to 7 characters.
bool NamedLikeAProfile(std::string_view name) {
  const std::optional<std::u32string> characters = DecodeUtf8(name);
  // Counts code points when the name decodes as UTF-8 and bytes otherwise, so a 7-letter name made
  // of multi-byte letters still passes.
  const size_t length = characters ? characters->size() : name.size();
  return length >= 1 && length <= kLongestProfileName;
}

}  // namespace

std::string WriterTemporaryName(uint64_t number) {
  char digits[kTemporaryDigits + 1];
  // Pads with zeros to exactly 16 lowercase digits; 255 gives 00000000000000ff, the form
  // IsWriterTemporaryName checks for.
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(number));
  return std::string(kTemporaryPrefix) + digits + std::string(kTemporarySuffix);
}

bool IsWriterTemporaryName(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return false;
  const std::string_view middle =
      name.substr(kTemporaryPrefix.size(), name.size() - kTemporaryPrefix.size() - kTemporarySuffix.size());
  if (middle.size() == kTemporaryDigits) return AllOf(middle, IsLowerHexDigit);
  // Version 1.2.0's names: 0 to 999 without leading zeros.
  return !middle.empty() && middle.size() <= 3 && (middle.size() == 1 || middle[0] != '0') && AllOf(middle, IsDigit);
}

bool IsLeftoverFolder(std::span<const FolderEntry> inside) {
  if (inside.empty()) return true;
  return inside.size() == 1 && inside.front().kind == EntryKind::File && NamedLikeAProfile(inside.front().name);
}

}  // namespace startgrid
