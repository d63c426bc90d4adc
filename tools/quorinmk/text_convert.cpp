// Data builder: UTF-8 to code page 437 with stated transliterations and a replacement tally.
#include "tools/quorinmk/text_convert.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"

namespace quorin::mk {
namespace {

std::string Fold(char32_t cp, bool* stated) {
  // What the reader's typed search terms go through too, so that a term meets the text as
  // it was converted.
  if (const char* to = Cp437Transliteration(cp, stated)) return to;
  return "?";
}

}  // namespace

std::string DescribeCodePoint(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  std::string out = buf;
  if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) out += " " + EncodeUtf8(cp);
  return out;
}

size_t FindInvalidUtf8(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<uint8_t>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    char32_t cp;
    size_t at = pos;
    if (!DecodeUtf8(text, pos, cp)) return at;
  }
  return std::string_view::npos;
}

std::string ToCp437(std::string_view utf8, TextUse use, std::string_view place,
                    ReplacementTally* tally) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp;
    if (!DecodeUtf8(utf8, pos, cp)) {  // callers validate first; never stop on bad input
      cp = 0xFFFD;
      ++pos;
    }
    if (use == TextUse::kVerse && (cp == 0xB6 || cp == 0xA0)) {
      out.push_back(cp == 0xB6 ? '#' : ' ');  // the paragraph mark is the marker #
      continue;
    }
    bool control = cp < 32 || cp == 0x7F;
    if (control && (cp == 9 || (use == TextUse::kVerse && (cp == 10 || cp == 13)))) {
      out.push_back(use == TextUse::kVerse ? ' ' : '\t');  // ordinary white space
      continue;
    }
    if (!control) {
      int b = UnicodeToCp437(cp);
      bool allowed = b >= 32 || (b > 0 && use == TextUse::kPlain && b != 10 && b != 13 && b != 26);
      if (allowed) {
        out.push_back(static_cast<char>(b));
        continue;
      }
    }
    bool stated = false;
    std::string rep = control ? (use == TextUse::kVerse ? " " : "?") : Fold(cp, &stated);
    out += rep;
    if (tally) {
      ReplacedChar& r = (*tally)[cp];
      if (r.count == 0) {
        r.replacement = rep;
        r.first_place = std::string(place);
        r.stated = stated;
      }
      ++r.count;
    }
  }
  return out;
}

}  // namespace quorin::mk
