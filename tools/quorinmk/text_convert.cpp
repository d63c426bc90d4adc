// Data builder: UTF-8 to code page 437 with stated transliterations and a replacement tally.
#include "tools/quorinmk/text_convert.h"

#include <cstdio>

#include "platform/cp437.h"

namespace quorin::mk {
namespace {

struct Mapping {
  char32_t cp;
  const char* to;
};

// The transliterations --help states: the typography of French and English texts.
constexpr Mapping kStated[] = {
    {0x0153, "oe"}, {0x0152, "OE"}, {0x2019, "'"}, {0x2018, "'"},   {0x201C, "\""},
    {0x201D, "\""}, {0x2014, "-"},  {0x2013, "-"}, {0x2026, "..."},
};

// Further replacements, always listed in the report: other typography and spaces.
constexpr Mapping kOther[] = {
    {0x2000, " "},  {0x2001, " "},  {0x2002, " "}, {0x2003, " "}, {0x2004, " "},  {0x2005, " "},
    {0x2006, " "},  {0x2007, " "},  {0x2008, " "}, {0x2009, " "}, {0x200A, " "},  {0x202F, " "},
    {0x205F, " "},  {0x3000, " "},  {0x200B, ""},  {0x200C, ""},  {0x200D, ""},   {0x2060, ""},
    {0xFEFF, ""},   {0x00AD, ""},   {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"},  {0x2015, "-"},
    {0x2212, "-"},  {0x201A, "'"},  {0x201B, "'"}, {0x2032, "'"}, {0x201E, "\""}, {0x201F, "\""},
    {0x2033, "\""}, {0x2039, "<"},  {0x203A, ">"}, {0x00D7, "x"}, {0x00DE, "TH"}, {0x00FE, "th"},
    {0x0132, "IJ"}, {0x0133, "ij"}, {0x00B4, "'"}, {0x02BC, "'"}, {0x2022, "*"},
};

// Base letters of U+00C0..U+00FF; '.' where the character is no letter to fold.
constexpr std::string_view kLatin1Base =
    "AAAAAAACEEEEIIII"
    "DNOOOOO.OUUUUYTs"
    "aaaaaaaceeeeiiii"
    "dnooooo.ouuuuyty";

// Base letters of U+0100..U+017F (Latin Extended-A); '.' for the pairs handled elsewhere.
constexpr std::string_view kLatinExtABase =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi..JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo..RrRrRrSs"
    "SsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

std::string Fold(char32_t cp, bool* stated) {
  for (const Mapping& m : kStated)
    if (m.cp == cp) {
      *stated = true;
      return m.to;
    }
  *stated = false;
  for (const Mapping& m : kOther)
    if (m.cp == cp) return m.to;
  char base = '.';
  if (cp >= 0xC0 && cp <= 0xFF) base = kLatin1Base[cp - 0xC0];
  if (cp >= 0x100 && cp < 0x100 + kLatinExtABase.size()) base = kLatinExtABase[cp - 0x100];
  if (base != '.') return std::string(1, base);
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
