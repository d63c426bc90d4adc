// The verse rendering fuzz target's check, run over pseudo-random inputs in every build.
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace quorin::fuzz {
std::string CheckRender(const uint8_t* data, size_t size);
}

TEST(VerseRenderFuzzTest, RandomInputsRenderClean) {
  std::mt19937 rng(4242);
  for (int i = 0; i < 2000; ++i) {
    std::vector<uint8_t> input(8 + rng() % 400);
    for (uint8_t& b : input) b = static_cast<uint8_t>(rng());
    ASSERT_EQ(quorin::fuzz::CheckRender(input.data(), input.size()), "") << "input " << i;
  }
}
