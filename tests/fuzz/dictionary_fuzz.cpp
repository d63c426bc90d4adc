// Fuzz target: the dictionary loader over a word file of any bytes, in a pool the input
// sizes, so that part of the words goes to QUORIN.TMP: every word read back, from memory
// or from the overflow file, is the word a load with room for all of them gives.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "context/reader.h"
#include "fuzz/fuzz_support.h"
#include "platform/scripted_platform.h"
#include "scripture/dictionary.h"
#include "scripture/scripture_state.h"
#include "support/test_support.h"

namespace quorin::fuzz {
namespace {

// The words as DictionaryWord gives them, loaded in a pool of `budget` bytes (0: the
// default pool, no overflow file).
std::vector<std::string> LoadedWords(size_t budget) {
  ScriptedPlatform pf;
  Reader r(pf, budget == 0 ? kDefaultHeapBytes : budget);
  ReserveDictionaryTables(r);
  LoadDictionary(r, /*spill=*/budget != 0);
  Dictionary& d = r.scripture().dictionary;
  d.temp_file.reset(std::fopen("QUORIN.TMP", "rb"));
  std::vector<std::string> words;
  for (uint32_t n = 1; n <= d.word_count; ++n)
    words.push_back(DictionaryWord(r, static_cast<uint16_t>(n)));
  d.temp_file.reset();
  std::remove("QUORIN.TMP");
  return words;
}

}  // namespace

std::string Check(const uint8_t* data, size_t size) {
  static test::TempDir dir(test::TempDir::Enter::kNo);
  InDirectory in(dir.path());
  // Bytes 0 and 1: the room the pool has beyond the dictionary's tables.
  const size_t room = size >= 2 ? (data[0] | data[1] << 8) : 0;
  const std::string bytes = size >= 2 ? Bytes(data + 2, size - 2) : std::string();
  test::WriteFile("QUORIN.DIC", bytes);
  const std::vector<std::string> all = LoadedWords(0);
  const std::vector<std::string> some = LoadedWords(kDictionaryTableBytes + room);
  if (some.size() > all.size()) return "more words in less room";
  for (size_t i = 0; i < some.size(); ++i) {
    if (some[i] != all[i]) return "word " + std::to_string(i + 1) + " differs once overflowed";
    if (all[i].size() > 21) return "word " + std::to_string(i + 1) + " longer than 21";
  }
  return "";
}

}  // namespace quorin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string problem = quorin::fuzz::Check(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    __builtin_trap();
  }
  return 0;
}
