// Reference benchmark: what the book names cost. Their resolution for the verse file, paid
// once a run at the first reference parsed, against one folding pass over the same table
// bytes; and references parsed with the names against the same parsed by the three-letter
// rule alone.
//
// Build the data set first:   quorinmk --module KJV -o <build>/data-kjv (the build makes it)
// or point QUORIN_BENCH_DATA at any data directory.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/interleave.h"
#include "context/frame.h"
#include "context/reader.h"
#include "platform/scripted_platform.h"
#include "screen/folding.h"
#include "scripture/book_names.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"
#include "scripture/verse_file.h"
#include "support/test_support.h"

namespace quorin {
namespace {

using bench::DataDir;

int Main() {
  ScriptedPlatform pf;
  pf.env["PATH"] = DataDir();
  Reader r(pf);
  LoadMessages(r);
  LoadVerseFile(r);
  if (r.scripture().verses.B < 1) {
    std::fprintf(stderr, "no data set in %s\n", DataDir().c_str());
    return 1;
  }
  const VerseData& d = r.scripture().verses;

  size_t sink = 0;
  constexpr int kResolutions = 20;
  bench::Compare({"the book names resolved for the verse file, 20 times",
                  [&] {
                    for (int i = 0; i < kResolutions; ++i) sink += ResolveBookNames(d).names.size();
                  }},
                 {"the two tables' bytes folded once",
                  [&] {
                    for (int i = 0; i < kResolutions; ++i)
                      for (std::string_view table : {kFrenchBookNames, kEnglishBookNames})
                        for (char c : table) sink += FoldChar(static_cast<uint8_t>(c));
                  }},
                 bench::Rounds(200), 0);

  // Every book by its abbreviation and its chapter 2 verse 3, then by a name where it has
  // one: what a list file or an expansion reads.
  std::vector<std::string> typed;
  for (int b = 1; b <= d.B; ++b) typed.push_back(d.Abbr(b) + " 2 3");
  for (const char* name : {"John 3 16", "1 Cor 13 4", "Philemon 1 3", "Song of Songs 2 1",
                           "Ps 23 1", "Rev 22 21", "Matt 5 3", "Jude 1 3"})
    typed.push_back(name);
  const BookNames names = ResolveBookNames(d);
  BookNames none;
  none.resolved = true;
  constexpr int kPasses = 100;
  auto parse_all = [&](const BookNames& with) {
    r.scripture().book_names = with;
    for (int i = 0; i < kPasses; ++i)
      for (const std::string& t : typed) sink += static_cast<size_t>(ParseReference(r, t).pos.v);
  };
  bench::Compare({"references parsed with the book names", [&] { parse_all(names); }},
                 {"the same by the three-letter rule alone", [&] { parse_all(none); }},
                 bench::Rounds(50), 0);
  std::fprintf(stderr, "(%zu)\n", sink % 7);
  return 0;
}

}  // namespace
}  // namespace quorin

int main() {
  return quorin::Main();
}
