// Code page 437: conversion between cp437 bytes and UTF-8 text.
#include "platform/cp437.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace quorin {
namespace {

// The glyph of every cp437 byte; control codes show as the PC's graphic characters.
constexpr std::array<char32_t, 256> kCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The inverse of kCp437, built on the first call and shared by later ones. The map is never
// deleted, so a lookup made while static objects are being destroyed at exit still finds it.
const std::unordered_map<char32_t, uint8_t>& ReverseTable() {
  static const auto* table = [] {
    auto* m = new std::unordered_map<char32_t, uint8_t>();
    // Byte 0 is left out because its table entry is U+0000, which the next loop maps. For example,
    // kCp437[130] is U+00E9, so é maps to 130.
    for (int b = 255; b >= 1; --b) (*m)[kCp437[b]] = static_cast<uint8_t>(b);
    for (int b = 0; b < 32; ++b) (*m)[static_cast<char32_t>(b)] = static_cast<uint8_t>(b);
    (*m)[0x7F] = 127;
    return m;
  }();
  return *table;
}

// Appends cp as one to four bytes, with six payload bits in each byte after the first: U+00E9
// gives 0xC0 | 3 and 0x80 | 0x29, so C3 A9. The value is not checked here, so callers must pass a
// valid code point, neither a surrogate nor above U+10FFFF.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

struct Mapping {
  char32_t cp;
  // An empty string drops the character, which is different from having no mapping at all.
  const char* to;
};

// The stated transliterations: the typography of French and English texts.
constexpr Mapping kStated[] = {
    {0x0153, "oe"}, {0x0152, "OE"}, {0x2019, "'"}, {0x2018, "'"},   {0x201C, "\""},
    {0x201D, "\""}, {0x2014, "-"},  {0x2013, "-"}, {0x2026, "..."},
};

// Further replacements: other typography and spaces.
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

// The base letters' storage: one character each, for the pointer the lookup returns.
constexpr std::array<char, 2 * 192> BaseLetters(std::string_view a, std::string_view b) {
  // The array starts zeroed and letters go only to even places, so each one is followed by a NUL
  // and its address works as a C string.
  std::array<char, 2 * 192> out{};
  for (size_t i = 0; i < a.size(); ++i) out[2 * i] = a[i];
  // 64 is the length of the first table, U+00C0 to U+00FF. The lookup in Cp437Transliteration adds
  // the same offset, so the two must change together.
  for (size_t i = 0; i < b.size(); ++i) out[2 * (64 + i)] = b[i];
  return out;
}
constexpr auto kBaseLetters = BaseLetters(kLatin1Base, kLatinExtABase);

}  // namespace

// Does not test whether cp437 already has cp, so ToTextCp437 tries UnicodeToCp437 first: É would
// come back as "E" although cp437 holds it. The result points to static storage and is not to be
// freed.
const char* Cp437Transliteration(char32_t cp, bool* stated) {
  if (stated) *stated = false;
  for (const Mapping& m : kStated)
    if (m.cp == cp) {
      if (stated) *stated = true;
      return m.to;
    }
  // Searched before the base letters so that Þ gives "TH"; kLatin1Base alone would give "T".
  for (const Mapping& m : kOther)
    if (m.cp == cp) return m.to;
  // SIZE_MAX marks a code point outside both tables. U+0160 gives 64 + 0x60 = 160, and
  // kBaseLetters[320] is 'S', a capital, so stated is set.
  size_t at = SIZE_MAX;
  if (cp >= 0xC0 && cp <= 0xFF) at = cp - 0xC0;
  if (cp >= 0x100 && cp < 0x100 + kLatinExtABase.size()) at = 64 + (cp - 0x100);
  if (at != SIZE_MAX && kBaseLetters[2 * at] != '.') {
    // The help states that accented capitals lose their accent (cp437 has few of them).
    const char base = kBaseLetters[2 * at];
    if (stated) *stated = base >= 'A' && base <= 'Z';
    return &kBaseLetters[2 * at];
  }
  return nullptr;
}

// out is cleared before utf8 is read, so utf8 must not view out's own buffer. On failure out holds
// the part converted so far. Empty input succeeds with empty output.
bool ToTextCp437(std::string_view utf8, std::string& out, char32_t& missing) {
  out.clear();
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp;
    if (!DecodeUtf8(utf8, pos, cp)) {
      missing = 0xFFFD;
      return false;
    }
    // This test must come before the table lookup, which would give ¶ its glyph byte, 20.
    if (cp == 0xB6) {
      out.push_back('#');  // the paragraph mark is the text's marker
      continue;
    }
    if (cp < 32 || cp == 0x7F || cp == 0xA0) {
      out.push_back(' ');  // white space and controls are blanks in the text
      continue;
    }
    const int b = UnicodeToCp437(cp);
    // A lower result is either -1 or a graphic character that shares a control byte, which must
    // not enter the text. So • (byte 7) goes on to become "*", while ♥ (byte 3) has no
    // transliteration and fails.
    if (b >= 32) {
      out.push_back(static_cast<char>(b));
      continue;
    }
    const char* to = Cp437Transliteration(cp);
    if (!to) {
      missing = cp;
      return false;
    }
    out += to;
  }
  return true;
}

char32_t Cp437Glyph(uint8_t byte) {
  return byte == 0 ? U' ' : kCp437[byte];
}

int UnicodeToCp437(char32_t cp) {
  // ASCII, controls included, is its own byte, so both U+007F and U+2302 give 127.
  if (cp < 0x80) return static_cast<int>(cp);
  const auto& t = ReverseTable();
  auto it = t.find(cp);
  return it == t.end() ? -1 : it->second;
}

std::string Cp437ToUtf8(std::string_view bytes, bool controls_as_glyphs) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    uint8_t b = static_cast<uint8_t>(c);
    // Byte 127 becomes U+2302 whatever the flag says. NUL becomes a space when controls_as_glyphs
    // is set and stays NUL otherwise.
    if (b < 0x80 && (b >= 32 || !controls_as_glyphs) && b != 127) {
      out.push_back(c);
    } else {
      AppendUtf8(out, Cp437Glyph(b));
    }
  }
  return out;
}

std::string EncodeUtf8(char32_t cp) {
  std::string s;
  AppendUtf8(s, cp);
  return s;
}

bool DecodeUtf8(std::string_view text, size_t& pos, char32_t& cp) {
  // The end of the text also returns false, so callers loop while pos is inside the text to tell
  // it from malformed input.
  if (pos >= text.size()) return false;
  uint8_t b0 = static_cast<uint8_t>(text[pos]);
  // The high bits of the lead byte give the length; 0 stands for a stray continuation byte or an
  // invalid lead.
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (len == 0 || pos + len > text.size()) return false;
  char32_t v = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (int i = 1; i < len; ++i) {
    uint8_t b = static_cast<uint8_t>(text[pos + i]);
    if ((b & 0xC0) != 0x80) return false;
    v = (v << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // kMin is indexed by length and rejects overlong forms: C0 80 decodes to 0, below the two-byte
  // minimum of 0x80. cp and pos are written only after this check, so a failure leaves both
  // untouched.
  if (v < kMin[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
  cp = v;
  pos += static_cast<size_t>(len);
  return true;
}

std::string Utf8ToCp437(std::string_view text, char replacement) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp;
    if (!DecodeUtf8(text, pos, cp)) {
      out.push_back(replacement);
      // A failed decode leaves pos in place, so without this step the loop would never end. A
      // cut-off E2 82 yields two replacements, one per byte.
      ++pos;
      continue;
    }
    int b = UnicodeToCp437(cp);
    out.push_back(b < 0 ? replacement : static_cast<char>(b));
  }
  return out;
}

}  // namespace quorin
