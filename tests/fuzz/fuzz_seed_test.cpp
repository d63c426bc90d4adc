// A fuzz target's check run in the tests: over every seed of its corpus, and over inputs
// made from the seeds by seeded random edits (bytes changed, cut, repeated, spliced), so
// that the check runs in every build without libFuzzer.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace quorin::fuzz {
std::string Check(const uint8_t* data, size_t size);
}

namespace {

std::string Mutate(std::mt19937& rng, std::string s, const std::vector<std::string>& seeds) {
  for (int edits = 1 + static_cast<int>(rng() % 4); edits > 0; --edits) {
    const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 5) {
      case 0:
        if (!s.empty()) s[at % s.size()] = static_cast<char>(rng());
        break;
      case 1:
        s.resize(at);
        break;
      case 2:
        s.insert(at, s.substr(at, rng() % 64));
        break;
      case 3:
        s.insert(at, seeds[rng() % seeds.size()]);
        break;
      default:
        s.insert(at, 1, "\r\n\x1a#\t$ :0\xff\x82"[rng() % 11]);
    }
  }
  return s;
}

TEST(FuzzSeeds, TheCheckHoldsForTheSeedsAndTheirRandomEdits) {
  std::vector<std::string> seeds;
  for (const auto& e : std::filesystem::directory_iterator(QUORIN_FUZZ_CORPUS))
    seeds.push_back(quorin::test::ReadFile(e.path().string()));
  ASSERT_FALSE(seeds.empty()) << QUORIN_FUZZ_CORPUS;
  std::mt19937 rng(20261221);
  const int runs = static_cast<int>(seeds.size()) + QUORIN_FUZZ_RUNS;
  for (int n = 0; n < runs; ++n) {
    const std::string input = n < static_cast<int>(seeds.size())
                                  ? seeds[static_cast<size_t>(n)]
                                  : Mutate(rng, seeds[rng() % seeds.size()], seeds);
    const std::string problem =
        quorin::fuzz::Check(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    ASSERT_EQ(problem, "") << "input bytes: " << ::testing::PrintToString(input);
  }
}

}  // namespace
