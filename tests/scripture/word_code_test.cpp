// Word codes of the coded text: every code length and every bank boundary, written and
// read back.
#include "scripture/word_code.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorin {
namespace {

struct CodeCase {
  uint32_t word;
  std::vector<uint8_t> bytes;
  bool written;  // the builder writes these bytes for the word; otherwise read only
};

const CodeCase kCases[] = {
    {1, {152}, true},
    {64, {215}, true},  // last one-byte word
    {65, {216, 0}, true},
    {320, {216, 255}, true},  // end of the first two-byte bank
    {321, {217, 0}, true},
    {10047, {254, 254}, true},   // last two-byte word
    {10048, {254, 255}, false},  // the two-byte room left over: read, never written
    {10048, {255, 0, 0}, true},
    {10303, {255, 0, 255}, true},  // end of the first three-byte bank
    {10304, {255, 1, 0}, true},
    {22999, {255, 50, 151}, true},  // the dictionary's last entry
    {kLastCodedWord, {255, 255, 255}, true},
};

TEST(WordCode, EveryLengthAndBankBoundaryRoundTrips) {
  for (const CodeCase& c : kCases) {
    SCOPED_TRACE("word " + std::to_string(c.word));
    const uint8_t b1 = c.bytes.size() > 1 ? c.bytes[1] : 0;
    const uint8_t b2 = c.bytes.size() > 2 ? c.bytes[2] : 0;
    EXPECT_EQ(WordCodeLength(c.bytes[0]), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(WordNumberOfCode(c.bytes[0], b1, b2), c.word);
    if (!c.written) continue;
    const WordCode code = EncodeWord(c.word);
    EXPECT_EQ(EncodedWordLength(c.word), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(std::vector<uint8_t>(code.bytes.begin(), code.bytes.begin() + code.length), c.bytes);
  }
}

TEST(WordCode, EveryWordNumberReadsBackFromItsCode) {
  uint32_t bad = 0;
  for (uint32_t n = 1; n <= kLastCodedWord; ++n) {
    const WordCode code = EncodeWord(n);
    if (WordCodeLength(code.bytes[0]) != code.length ||
        WordNumberOfCode(code.bytes[0], code.bytes[1], code.bytes[2]) != n)
      ++bad;
  }
  EXPECT_EQ(bad, 0u);
}

TEST(WordCode, BytesBelowTheWordsAreCharactersOfOneByte) {
  for (uint8_t c : {uint8_t{0}, kLineBreakCode, uint8_t{'#'}, uint8_t{151}}) {
    EXPECT_EQ(WordCodeLength(c), 1) << int{c};
    EXPECT_EQ(WordNumberOfCode(c, 200, 200), 0u) << int{c};
  }
}

}  // namespace
}  // namespace quorin
