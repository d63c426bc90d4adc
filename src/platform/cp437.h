// Code page 437: the reader's character set, converted to and from UTF-8 at the edges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorin {

// The Unicode glyph that the PC shows for a cp437 byte (0 shows as a space).
char32_t Cp437Glyph(uint8_t byte);

// The cp437 byte of a code point, or -1 when cp437 lacks it. Code points below 32 map to
// themselves.
int UnicodeToCp437(char32_t cp);

// cp437 bytes as UTF-8; with controls_as_glyphs, bytes below 32 become their PC glyphs.
std::string Cp437ToUtf8(std::string_view bytes, bool controls_as_glyphs = true);

// UTF-8 text as cp437 bytes; what cp437 lacks, and malformed bytes, become replacement.
std::string Utf8ToCp437(std::string_view text, char replacement = '?');

// The transliteration of a code point that cp437 lacks, as the data builder puts it in the
// text: typography (’ → ', œ → oe, — → -, … → ...; stated is set for these, the ones its
// help lists, and for accented capitals), other dashes, quotes and spaces, and accented
// Latin letters to their base letter. Null when there is none.
const char* Cp437Transliteration(char32_t cp, bool* stated = nullptr);

// Typed UTF-8 (a search term) converted as the data builder converts verse text: cp437's
// own characters, ¶ as the marker #, blanks and controls as a blank, the rest
// transliterated. False, with the character in missing (U+FFFD for malformed UTF-8), when a
// character has no transliteration: the text holds none of it, so a stand-in would answer
// another question than the one typed.
bool ToTextCp437(std::string_view utf8, std::string& out, char32_t& missing);

// Decodes one code point at pos and advances; false on malformed input (pos unchanged).
bool DecodeUtf8(std::string_view text, size_t& pos, char32_t& cp);

std::string EncodeUtf8(char32_t cp);

}  // namespace quorin
