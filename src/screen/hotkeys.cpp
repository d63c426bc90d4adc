// Hot keys, menu bar and mouse: key translation through message pairs.
#include "screen/hotkeys.h"

namespace quorin {

uint8_t TranslateKey(uint8_t key, const std::string& from, const std::string& to) {
  size_t k = from.find(static_cast<char>(key));
  if (k == std::string::npos || k >= to.size()) return key;
  return static_cast<uint8_t>(to[k]);
}

}  // namespace quorin
