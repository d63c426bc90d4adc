// Case and accent folding: cp437 characters to their plain upper-case letters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorin {

uint8_t FoldChar(uint8_t c);
// The first 23 characters, each folded.
std::string FoldText(std::string_view text);
// FoldChar when the search's folding switch is on, the character itself otherwise.
inline uint8_t SearchFold(bool fold_switch, uint8_t c) {
  return fold_switch ? FoldChar(c) : c;
}

}  // namespace quorin
