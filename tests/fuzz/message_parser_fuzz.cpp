// Fuzz target: the message-file parser over arbitrary bytes, split into lines as the
// loader splits them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '\n' || c == '\r') {
      lines.emplace_back();
    } else if (lines.back().size() < 255) {
      lines.back().push_back(c);
    }
  }
  auto entries = quorin::ParseMessageFile(lines);
  for (const auto& [code, text] : entries) {
    if (code.size() > 4 || text.size() > 255) __builtin_trap();
  }
  return 0;
}
