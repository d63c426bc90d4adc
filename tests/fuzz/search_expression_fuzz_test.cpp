// The search expression compiler's fuzz check driven by seeded random expressions made
// mostly of its own words, slashes and groups, sometimes any byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace quorin::fuzz {
std::string CheckExpression(const uint8_t* data, size_t size);
}

namespace {

TEST(SearchExpressionFuzz, RandomExpressionsCompileWithinTheQuerysLimits) {
  const std::string pieces[] = {"/dieu/", "/", " ET ", " OU ", " SAUF ", " NI ",   "NON ", "(",
                                ")",      "[", "]",    "MAJ ", "FREQ ",  "/\xf8/", "//",   "/a b"};
  std::mt19937 rng(1221);
  for (int n = 0; n < 5000; ++n) {
    std::string input;
    input.push_back(static_cast<char>(rng()));
    input.push_back(static_cast<char>(rng()));
    const size_t parts = rng() % 25;
    for (size_t i = 0; i < parts; ++i) {
      if (rng() % 8 == 0)
        input.push_back(static_cast<char>(rng()));
      else
        input += pieces[rng() % std::size(pieces)];
    }
    const std::string error =
        quorin::fuzz::CheckExpression(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    ASSERT_EQ(error, "") << "input bytes: " << ::testing::PrintToString(input);
  }
}

}  // namespace
