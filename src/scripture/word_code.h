// Word codes of the coded verse text: a dictionary word number written as one, two or
// three bytes (unmasked), read by the display, the scans and the export, written by the
// builder and the search pattern.
#pragma once

#include <array>
#include <cstdint>

namespace quorin {

// A code whose first byte is below kFirstWordByte is a character of its own; 13 is the
// line break inside a verse.
inline constexpr uint8_t kLineBreakCode = 13;
inline constexpr uint8_t kFirstWordByte = 152;     // words 1 to 64: one byte
inline constexpr uint8_t kFirstTwoByteLead = 216;  // words 65 to 10,047: two bytes
inline constexpr uint8_t kThreeByteLead = 255;     // words from 10,048: three bytes
inline constexpr uint32_t kFirstTwoByteWord = 65;
inline constexpr uint32_t kFirstThreeByteWord = 10048;
// The largest number a three-byte code can hold.
inline constexpr uint32_t kLastCodedWord = kFirstThreeByteWord + 0xFFFF;

// The number of bytes of the code that starts with the unmasked byte c (1 for any code
// that is no word).
constexpr int WordCodeLength(uint8_t c) {
  if (c == kThreeByteLead) return 3;
  if (c >= kFirstTwoByteLead) return 2;
  return 1;
}

// The word number of a complete code, 0 when c starts no word code. b1 and b2 are the
// bytes after c, read only as far as the code's length. A two-byte code can name 10,048
// (254 255), which the builder never writes: it is read all the same.
constexpr uint32_t WordNumberOfCode(uint8_t c, uint8_t b1 = 0, uint8_t b2 = 0) {
  if (c < kFirstWordByte) return 0;
  if (c < kFirstTwoByteLead) return c - (kFirstWordByte - 1u);
  if (c < kThreeByteLead) return (c - kFirstTwoByteLead) * 256u + b1 + kFirstTwoByteWord;
  return kFirstThreeByteWord + b1 * 256u + b2;
}

// The canonical code of a word: its bytes, unmasked, and how many of them count.
struct WordCode {
  std::array<uint8_t, 3> bytes{};
  int length = 0;
};

// The number of bytes of word n's canonical code.
constexpr int EncodedWordLength(uint32_t n) {
  return n < kFirstTwoByteWord ? 1 : n < kFirstThreeByteWord ? 2 : 3;
}

// The canonical code of word n, 1 <= n <= kLastCodedWord.
constexpr WordCode EncodeWord(uint32_t n) {
  WordCode code;
  code.length = EncodedWordLength(n);
  if (code.length == 1) {
    code.bytes[0] = static_cast<uint8_t>(n + (kFirstWordByte - 1u));
  } else if (code.length == 2) {
    const uint32_t k = n - kFirstTwoByteWord;
    code.bytes[0] = static_cast<uint8_t>(kFirstTwoByteLead + k / 256);
    code.bytes[1] = static_cast<uint8_t>(k % 256);
  } else {
    const uint32_t k = n - kFirstThreeByteWord;
    code.bytes[0] = kThreeByteLead;
    code.bytes[1] = static_cast<uint8_t>(k / 256);
    code.bytes[2] = static_cast<uint8_t>(k % 256);
  }
  return code;
}

}  // namespace quorin
