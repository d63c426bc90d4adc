// Fuzz target: the data builder's TSV input, bytes of any kind (UTF-8 or not, any line
// ends, numbers out of every range): the text is refused with a message, or built into a
// data set that reads back with the very verses in the same order.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "support/test_support.h"
#include "tools/quorinmk/builder.h"

namespace quorin::fuzz {

std::string Check(const uint8_t* data, size_t size) {
  static test::TempDir dir(test::TempDir::Enter::kNo);
  std::vector<mk::Verse> verses;
  std::string error;
  if (!mk::ParseTsvText(Bytes(data, size), "fuzz", &verses, &error))
    return error.empty() ? "refused without a message" : "";
  mk::BuildOptions options;
  for (int i = 0; i < 70; ++i)
    options.books.push_back(
        std::string{static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)});
  const std::string out = dir.path() + "/set";
  std::filesystem::remove_all(out);
  if (!mk::BuildDataSet(verses, options, out, &error))
    return error.empty() ? "build refused without a message" : "";
  mk::DataSet back;
  if (!mk::ReadDataSet(out, &back, &error)) return "the built set does not read back: " + error;
  if (back.verses.size() != verses.size()) return "verse count differs";
  for (size_t i = 0; i < verses.size(); ++i)
    if (back.verses[i].chapter != verses[i].chapter || back.verses[i].verse != verses[i].verse)
      return "verse " + std::to_string(i + 1) + " moved";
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
