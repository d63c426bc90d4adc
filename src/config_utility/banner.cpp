// Title banner: frame, block letters and version line, as cp437 text.
#include "config_utility/banner.h"

#include <string_view>

namespace quorin::cf {
namespace {

constexpr char kTopLeft = '\xC9';
constexpr char kTopRight = '\xBB';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD';
constexpr char kVertical = '\xBA';
constexpr int kInside = 70;
constexpr int kLetterIndent = 10;

// The name in block letters: '#' full block, '_' lower half, '^' upper half.
constexpr std::array<std::string_view, 5> kLetters{
    "_#^^^#_  #     #  _#^^^#_  #^^^^#_  ^#^  #_    #",
    "#     #  #     #  #     #  #     #   #   # ^_  #",
    "#     #  #     #  #     #  #____#^   #   #   ^_#",
    "#   ^_#  #     #  #     #  #   ^_    #   #     #",
    " ^^^^^_   ^^^^^    ^^^^^   ^     ^  ^^^  ^     ^",
};

std::string Framed(std::string_view inside) {
  std::string line(4, ' ');
  line += kVertical;
  line += inside;
  line.append(static_cast<size_t>(kInside) - inside.size(), ' ');
  line += kVertical;
  line += "   ";
  return line;
}

std::string Rule(char left, char right) {
  std::string line(4, ' ');
  line += left;
  line.append(kInside, kHorizontal);
  line += right;
  line += "   ";
  return line;
}

std::string LetterRow(std::string_view pattern) {
  std::string inside(kLetterIndent, ' ');
  for (char c : pattern) {
    inside += c == '#' ? '\xDB' : c == '_' ? '\xDC' : c == '^' ? '\xDF' : ' ';
  }
  return Framed(inside);
}

}  // namespace

std::array<std::string, kBannerRows> TitleBanner() {
  const std::string blank(kBannerWidth, ' ');
  const std::string empty_frame = Framed("");
  std::array<std::string, kBannerRows> rows;
  rows[0] = blank;
  rows[1] = Rule(kTopLeft, kTopRight);
  rows[2] = empty_frame;
  for (size_t i = 0; i < kLetters.size(); ++i) rows[3 + i] = LetterRow(kLetters[i]);
  rows[8] = rows[9] = rows[10] = empty_frame;
  rows[11] = Rule(kBottomLeft, kBottomRight);
  rows[12] = blank;
  rows[13] = std::string(20, ' ') + "Programme de configuration Version " QUORIN_VERSION;
  rows[13].resize(kBannerWidth, ' ');
  return rows;
}

}  // namespace quorin::cf
