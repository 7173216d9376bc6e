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

// Text that came from outside, made safe to print: control bytes (below 0x20, and 0x7F) as \xNN, so
// that nothing in a name or a file can move a terminal's cursor or clear its screen.
std::string EscapeControls(std::string_view text);

// At most the first `limit` bytes of a word a message quotes (cut between two characters, "..."
// marking the cut), escaped as EscapeControls does.
inline constexpr size_t kQuotedPieceLimit = 24;
std::string QuotedPiece(std::string_view word, size_t limit = kQuotedPieceLimit);

}  // namespace startgrid
