// Fuzz target: the verse file loader over a file of any bytes. A file it refuses ends the
// start as a data file failure with no table kept; a file it takes has tables the loader's
// own check accepts, and every move over them normalises to a verse inside its
// chapter and a chapter inside its book.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "context/reader.h"
#include "fuzz/fuzz_support.h"
#include "platform/scripted_platform.h"
#include "scripture/position.h"
#include "scripture/scripture_state.h"
#include "scripture/verse_file.h"
#include "support/test_support.h"

namespace quorin::fuzz {

std::string Check(const uint8_t* data, size_t size) {
  static test::TempDir dir(test::TempDir::Enter::kNo);
  InDirectory in(dir.path());
  test::WriteFile("QUORIN.VER", Bytes(data, size));
  ScriptedPlatform pf;
  Reader r(pf);
  try {
    LoadVerseFile(r);
  } catch (const ProgramExit& e) {
    if (e.status != kExitDataFile) return "refused with status " + std::to_string(e.status);
    if (r.scripture().verses.V != 0 || r.scripture().verses.verse_table != nullptr)
      return "a refused file left its tables";
    return "";
  }
  const VerseData& d = r.scripture().verses;
  if (!VerseFileProblem(d, static_cast<int64_t>(size)).empty())
    return "a file taken that its check refuses";
  if (d.V == 0) return "";
  if (d.verse_table == nullptr) return "verses without their table";
  // Moves as the commands make them, from a position in agreement with its verse.
  Position p;
  for (int32_t v : {int32_t{-5}, d.V, int32_t{1}, d.V / 2, d.V + 1, d.V / 3, int32_t{0}}) {
    p.v = v;
    NormalizePosition(d, p);
    if (p.v < 1 || p.v > d.V || p.c < 1 || p.c > d.C || p.b < 1 || p.b > d.B)
      return "position outside the text";
    if (d.First(p.c) > p.v || (p.c < d.C && d.First(p.c + 1) <= p.v))
      return "verse outside its chapter";
    if (d.Fc(p.b) > p.c || (p.b < d.B && d.Fc(p.b + 1) <= p.c)) return "chapter outside its book";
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
