// Conversion table between cp437 and Unicode for the letters, frames and blocks in use here.
#include "config_utility/cp437_text.h"

#include <array>
#include <cstdint>
#include <optional>

namespace quorin::cf {
namespace {

struct Glyph {
  unsigned char byte;
  char32_t code_point;
};

// Accented letters (so typed names keep them), the double frame and the block characters
// of the title banner.
constexpr std::array<Glyph, 42> kGlyphs{{
    {128, U'Ç'}, {129, U'ü'}, {130, U'é'}, {131, U'â'}, {132, U'ä'}, {133, U'à'}, {134, U'å'},
    {135, U'ç'}, {136, U'ê'}, {137, U'ë'}, {138, U'è'}, {139, U'ï'}, {140, U'î'}, {141, U'ì'},
    {142, U'Ä'}, {143, U'Å'}, {144, U'É'}, {145, U'æ'}, {146, U'Æ'}, {147, U'ô'}, {148, U'ö'},
    {149, U'ò'}, {150, U'û'}, {151, U'ù'}, {152, U'ÿ'}, {153, U'Ö'}, {154, U'Ü'}, {160, U'á'},
    {161, U'í'}, {162, U'ó'}, {163, U'ú'}, {164, U'ñ'}, {165, U'Ñ'}, {186, U'║'}, {187, U'╗'},
    {188, U'╝'}, {200, U'╚'}, {201, U'╔'}, {205, U'═'}, {219, U'█'}, {220, U'▄'}, {223, U'▀'},
}};

std::optional<char32_t> CodePointOf(unsigned char byte) {
  for (const Glyph& g : kGlyphs) {
    if (g.byte == byte) return g.code_point;
  }
  return std::nullopt;
}

std::optional<unsigned char> ByteOf(char32_t code_point) {
  for (const Glyph& g : kGlyphs) {
    if (g.code_point == code_point) return g.byte;
  }
  return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes the sequence at pos into cp and returns its length, or 0 when it is malformed.
size_t DecodeUtf8(std::string_view text, size_t pos, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (pos + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  return cp < minimum || cp > 0x10FFFF ? 0 : length;
}

}  // namespace

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else if (const auto cp = CodePointOf(byte)) {
      AppendUtf8(out, *cp);
    } else {
      out += '?';
    }
  }
  return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = 0;
    const size_t length = DecodeUtf8(utf8, pos, cp);
    if (length == 0) {
      out += '?';
      ++pos;
      continue;
    }
    pos += length;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (const auto byte = ByteOf(cp)) {
      out += static_cast<char>(*byte);
    } else {
      out += '?';
    }
  }
  return out;
}

}  // namespace quorin::cf
