// Strict UTF-8 decoding (no overlong forms, no surrogates, nothing above U+10FFFF).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace startgrid {

std::optional<std::u32string> DecodeUtf8(std::string_view text);

// Appends a code point as UTF-8.
void AppendUtf8(std::string& text, char32_t c);

// Number of characters (code points); invalid UTF-8 counts one per byte.
size_t CharacterCount(std::string_view text);

// ASCII letters to upper case, every other byte unchanged.
std::string AsciiUpper(std::string_view text);

}  // namespace startgrid
