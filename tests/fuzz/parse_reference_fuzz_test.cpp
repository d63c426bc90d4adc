// The reference parser's fuzz check driven by a few thousand seeded random inputs, so
// that every test run exercises it without libFuzzer.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace quorin::fuzz {
std::string CheckParse(const uint8_t* data, size_t size);
}

namespace {

TEST(ParseReferenceFuzz, RandomTypedTextKeepsThePositionConsistent) {
  // Mostly the characters references are made of, sometimes any byte at all.
  const std::string alphabet = "0123456789 :.,;-GENROPSJVCgenrpsjvxyz1\x90\x82\x8A";
  std::mt19937 rng(20240611);
  for (int n = 0; n < 5000; ++n) {
    std::string input;
    input.push_back(static_cast<char>(rng()));
    input.push_back(static_cast<char>(rng()));
    size_t length = rng() % 30;
    for (size_t i = 0; i < length; ++i) {
      input.push_back(rng() % 8 == 0 ? static_cast<char>(rng())
                                     : alphabet[rng() % alphabet.size()]);
    }
    std::string error =
        quorin::fuzz::CheckParse(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    ASSERT_EQ(error, "") << "input bytes: " << ::testing::PrintToString(input);
  }
}

}  // namespace
