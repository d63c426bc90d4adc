// The list reader's fuzz check driven by seeded random inputs: lists made mostly of
// references, line ends of every kind, marks 26, long lines and any byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace quorin::fuzz {
std::string CheckListReader(const uint8_t* data, size_t size);
}

namespace {

TEST(ListReaderFuzz, RandomListsReadBackWholeAndFailuresAreNotEnds) {
  const std::string pieces[] = {"GEN  1:  1", "\r\n",       "\n", "\r",
                                "\x1a",       "exo 2 3",    " ",  "the\r\nand\r\nof\r\n",
                                "\r\r\n\n",   "a\rb\nc\r\n"};
  std::mt19937 rng(20261221);
  for (int n = 0; n < 3000; ++n) {
    std::string input;
    input.push_back(static_cast<char>(rng()));
    input.push_back(static_cast<char>(rng() % 3));  // failures within the first 768 bytes
    const size_t parts = rng() % 40;
    for (size_t i = 0; i < parts; ++i) {
      const unsigned kind = rng() % 10;
      if (kind == 0)
        input += std::string(200 + rng() % 200, 'c');  // past the 255 characters of a line
      else if (kind == 9)
        input += std::string(rng() % 9000, 'w');  // across the read-ahead block
      else if (kind == 1)
        input.push_back(static_cast<char>(rng()));
      else
        input += pieces[rng() % std::size(pieces)];
    }
    const std::string error =
        quorin::fuzz::CheckListReader(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    ASSERT_EQ(error, "") << "input bytes: " << ::testing::PrintToString(input);
  }
}

}  // namespace
