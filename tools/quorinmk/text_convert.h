// Data builder: UTF-8 source text to code page 437, with the stated transliterations for
// what cp437 lacks and a tally of every character that had to be replaced.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace quorin::mk {

// What became of one Unicode character that cp437 lacks.
struct ReplacedChar {
  std::string replacement;  // cp437 bytes put in its place
  long count = 0;
  std::string first_place;  // where it was met first ("line 12", "GEN 1:3", ...)
  bool stated = false;      // one of the transliterations --help states (oe, ', ", -, ...)
};

// Tally of replacements over a whole build, keyed by code point.
using ReplacementTally = std::map<char32_t, ReplacedChar>;

enum class TextUse {
  kVerse,    // verse and note text: controls become spaces, ¶ becomes the marker #
  kMessage,  // message lines: nothing below 32 but TAB, since scrambling could make a line end
  kPlain,    // help and title: cp437's pictures for 1..31 allowed, except line ends and 26
};

// Converts one piece of valid UTF-8 (the caller has checked it) to cp437. Characters cp437
// lacks get the stated transliteration, else a folded base letter, else "?"; each such
// character is counted in tally with place as its first place.
std::string ToCp437(std::string_view utf8, TextUse use, std::string_view place,
                    ReplacementTally* tally);

// The byte offset of the first malformed UTF-8 sequence, or npos when the text is valid.
size_t FindInvalidUtf8(std::string_view text);

// "U+2019 ’" for reports.
std::string DescribeCodePoint(char32_t cp);

}  // namespace quorin::mk
