// Render benchmark: every verse of the data set rendered for the search (mode "T"), with
// the whole dictionary in memory, with most words in QUORIN.TMP, and with the coded text
// read from the file as paging reads it, each against a plain decode of every verse.
//
// Build the data set first:   quorinmk --module KJV -o <build>/data-kjv (the build makes it)
// or point QUORIN_BENCH_DATA at any data directory.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/interleave.h"
#include "bench/plain_text.h"
#include "context/frame.h"
#include "context/reader.h"
#include "platform/scripted_platform.h"
#include "screen/areas.h"
#include "scripture/coded_text.h"
#include "scripture/dictionary.h"
#include "scripture/display.h"
#include "scripture/scripture_state.h"
#include "scripture/scripture_store.h"
#include "scripture/verse_file.h"
#include "support/test_support.h"

namespace quorin {
namespace {

using bench::DataDir;

// A reader loaded as start-up loads it, with QUORIN.TMP in a directory of its own, and the
// coded text in memory as a search holds it (unless from_file). A pool budget below the
// default puts the later words in that file.
struct LoadedText {
  ScriptedPlatform pf;
  std::unique_ptr<Reader> r;
  test::TempDir work;  // the current directory while the bench runs

  explicit LoadedText(size_t pool, bool from_file = false) {
    pf.env["PATH"] = DataDir();
    r = std::make_unique<Reader>(pf, pool);
    LoadMessages(*r);
    LoadScriptureStore(*r);
    if (!from_file) LoadCodedTextImage(*r);
    r->page().ClrScr();
    DrawBottomLine(r->scr);
  }
  ~LoadedText() { r.reset(); }
};

void RenderAll(Reader& r) {
  std::string text;
  for (int32_t v = 1; v <= r.scripture().verses.V; ++v) {
    r.scripture().pos.v = v;
    text.clear();
    ShowVerse(r, VerseOut::Text(text));
  }
}

int Main() {
  if (!std::filesystem::exists(DataDir() + "/QUORIN.COD")) {
    std::fprintf(stderr, "no data set in %s\n", DataDir().c_str());
    return 1;
  }
  const int rounds = bench::Rounds(15);
  LoadedText floor_text(kDefaultHeapBytes);
  std::vector<char> verse;
  size_t benchmark_sink = 0;
  const bench::Task plain{"plain decode of every verse", [&] {
                            for (int32_t v = 1; v <= floor_text.r->scripture().verses.V; ++v)
                              benchmark_sink += bench::PlainVerse(*floor_text.r, v, verse).size();
                          }};
  {
    LoadedText t(kDefaultHeapBytes);
    bench::Compare({"render every verse", [&] { RenderAll(*t.r); }}, plain, rounds, 0);
  }
  {
    LoadedText t(kDictionaryTableBytes + 80000);
    bench::Compare({"render, most words in QUORIN.TMP", [&] { RenderAll(*t.r); }}, plain, rounds,
                   0);
  }
  {
    LoadedText t(kDefaultHeapBytes, true);
    bench::Compare({"render, text read from the file", [&] { RenderAll(*t.r); }}, plain, rounds, 0);
  }
  std::fprintf(stderr, "  %zu characters decoded\n", benchmark_sink);
  return 0;
}

}  // namespace
}  // namespace quorin

int main() {
  return quorin::Main();
}
