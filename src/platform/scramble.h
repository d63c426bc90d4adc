// Scrambling of the data files: the one-byte mask of the coded verse text and the cyclic
// four-byte key of message-file lines and notes text. Writers and readers share these.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quorin {

inline constexpr uint8_t kCodedTextMask = 0xA7;

// Every key byte lies below 32 and is none of 3, 4 and 19, so that no printable character
// and no TAB maps to CR, LF or the end-of-file mark 26 once scrambled.
inline constexpr std::array<uint8_t, 4> kTextKey = {0x11, 0x07, 0x1C, 0x05};

constexpr uint8_t ScrambleByte(uint8_t b) {
  return static_cast<uint8_t>(b ^ kCodedTextMask);
}

// Character i of the text combined with key byte (i - 1) mod 4; the cycle restarts with
// every text. Applying it twice gives the text back.
inline void ScrambleInPlace(char* p, size_t n) {
  // Four bytes at a time: the key's cycle is four bytes long.
  uint32_t key = 0;
  std::memcpy(&key, kTextKey.data(), sizeof key);
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint32_t word = 0;
    std::memcpy(&word, p + i, sizeof word);
    word ^= key;
    std::memcpy(p + i, &word, sizeof word);
  }
  for (; i < n; ++i) p[i] = static_cast<char>(static_cast<uint8_t>(p[i]) ^ kTextKey[i % 4]);
}

inline void ScrambleInPlace(std::string& text) {
  ScrambleInPlace(text.data(), text.size());
}

// The same into a copy, when scramble is set.
inline std::string ScrambleText(std::string_view text, bool scramble) {
  std::string out(text);
  if (scramble) ScrambleInPlace(out);
  return out;
}

}  // namespace quorin
