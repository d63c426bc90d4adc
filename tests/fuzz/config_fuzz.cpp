// Fuzz target: QUORIN.CFG of any bytes, as the reader reads it at start and as the
// configuration utility reads it, writes it back and reads it again: the reader's file
// names stay names it can look up, and the utility's lines come back as it wrote them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "config_utility/config_file.h"
#include "context/config.h"
#include "fuzz/fuzz_support.h"
#include "platform/scripted_platform.h"
#include "support/test_support.h"

namespace quorin::fuzz {

std::string Check(const uint8_t* data, size_t size) {
  static test::TempDir dir(test::TempDir::Enter::kNo);
  static ScriptedPlatform pf;
  InDirectory in(dir.path());
  test::WriteFile("QUORIN.CFG", Bytes(data, size));

  const ReaderConfiguration c = ReadConfiguration(pf);
  for (const std::string* name : {&c.dictionary_file, &c.verse_file, &c.coded_text_file,
                                  &c.message_file, &c.help_file, &c.screen_file})
    if (name->size() > 79) return "a data file name of " + std::to_string(name->size());

  const cf::ReadResult first = cf::ReadConfigFile("QUORIN.CFG");
  if (first.status != cf::ReadStatus::kRead) return "";
  if (const auto error = cf::WriteConfigFile("COPIE.CFG", first.lines))
    return "cannot write: " + *error;
  const cf::ReadResult again = cf::ReadConfigFile("COPIE.CFG");
  if (again.status != cf::ReadStatus::kRead || again.lines != first.lines)
    return "the lines written do not read back";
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
