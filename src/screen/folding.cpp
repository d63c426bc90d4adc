// Case and accent folding: the one mapping from cp437 characters to plain upper-case
// letters that book names, file names and accent-blind searches are compared through.
#include "screen/folding.h"

#include <array>

namespace quorin {
namespace {

// Codes 128 to 167: accented letters, ligatures and currency signs, each to its letter.
constexpr std::array<uint8_t, 40> kAccentTable = {
    'C', 'U', 'E', 'A', 'A', 'A', 'A', 'C', 'E', 'E',  // 128-137  Ç ü é â ä à å ç ê ë
    'E', 'I', 'I', 'I', 'A', 'A', 'E', 'A', 'A', 'O',  // 138-147  è ï î ì Ä Å É æ Æ ô
    'O', 'O', 'U', 'U', 'Y', 'O', 'U', 'C', 'L', 'Y',  // 148-157  ö ò û ù ÿ Ö Ü ¢ £ ¥
    'P', 'F', 'A', 'I', 'O', 'U', 'N', 'N', 'A', 'O',  // 158-167  ₧ ƒ á í ó ú ñ Ñ ª º
};

}  // namespace

uint8_t FoldChar(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  if (c >= 128 && c <= 167) return kAccentTable[c - 128];
  return c;
}

std::string FoldText(std::string_view text) {
  std::string out(text.substr(0, 23));
  for (char& c : out) c = static_cast<char>(FoldChar(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace quorin
