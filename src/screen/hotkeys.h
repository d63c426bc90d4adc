// Hot keys, menu bar and mouse: typed letters translated through message pairs, the
// wait for a key or a click, and clicks turned into the keys they stand for.
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen.h"

namespace quorin {

// The character at the position of key's first occurrence in from, taken from to; the
// key itself when from lacks it (or to is too short).
uint8_t TranslateKey(uint8_t key, const std::string& from, const std::string& to);

}  // namespace quorin
