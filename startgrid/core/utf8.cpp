/*
 * Decodes and encodes UTF-8 strictly, and offers byte-level helpers that count, upper-case and
 * escape text for messages. CharacterCount falls back to one per byte when DecodeUtf8 refuses the
 * text. QuotedPiece first cuts on a character boundary, then escapes through EscapeControls.
 */
#include "core/utf8.h"

namespace startgrid {

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string result;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      length = 1;
      cp = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      cp = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // A sequence cut short by the end of the text is refused, not read past.
    if (text.size() - i < length) return std::nullopt;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Refuses overlong three- and four-byte forms, values above U+10FFFF and surrogates. For
    // example, E0 80 80 decodes to 0, which is below 0x800, so it is refused.
    if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return std::nullopt;
    }
    result.push_back(cp);
    i += length;
  }
  return result;
}

// Writes one to four bytes by the size of the value. For example, U+00E9 becomes 0xC0|3 = C3
// followed by 0x80|0x29 = A9.
void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (c >> 6)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    text.push_back(static_cast<char>(0xE0 | (c >> 12)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xF0 | (c >> 18)));
    text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

size_t CharacterCount(std::string_view text) {
  if (const auto decoded = DecodeUtf8(text)) return decoded->size();
  return text.size();
}

std::string AsciiUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string EscapeControls(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Tab and newline count as control bytes too, so a tab comes out as \x09.
    if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      result += "\\x";
      result += kHex[byte >> 4];
      result += kHex[byte & 0xF];
    } else {
      result += c;
    }
  }
  return result;
}

std::string QuotedPiece(std::string_view word, size_t limit) {
  if (word.size() <= limit) return EscapeControls(word);
  size_t cut = limit;
  // Never split a character: step back over UTF-8 continuation bytes.
  while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
  return EscapeControls(word.substr(0, cut)) + "...";
}

}  // namespace startgrid
