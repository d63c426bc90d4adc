// Page benchmark: the next-page command typed through the whole of Psalms, against the
// plainest display of the same verses: each one decoded plainly and written on the page,
// one under the other.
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
#include "core/main_loop.h"
#include "platform/host_files.h"
#include "platform/scripted_platform.h"
#include "screen/areas.h"
#include "scripture/coded_text.h"
#include "scripture/dictionary.h"
#include "scripture/display.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"
#include "scripture/scripture_store.h"
#include "scripture/verse_file.h"
#include "support/test_support.h"

namespace quorin {
namespace {

using bench::DataDir;

constexpr size_t kPageRows = 22;  // the text window's rows

// A reader loaded as start-up loads it, its screen laid out, QUORIN.TMP in a directory of
// its own.
struct LoadedText {
  ScriptedPlatform pf;
  std::unique_ptr<Reader> r;
  test::TempDir work;  // the current directory while the bench runs

  LoadedText() {
    pf.env["PATH"] = DataDir();
    pf.mouse_installed = false;
    r = std::make_unique<Reader>(pf);
    LoadMessages(*r);
    LoadScriptureStore(*r);
    LoadCodedTextImage(*r);  // as after the first search; paging reads a verse at a time
    r->page().ClrScr();
    r->scr.area = ScreenArea::kWindow;
    SelectArea(r->scr, ScreenArea::kMain);
    DrawMenuBar(r->scr, false);
    DrawBottomLine(r->scr);
  }
  ~LoadedText() { r.reset(); }

  // The first verse of Psalms and of the book after it.
  void PsalmsRange(int32_t& first, int32_t& after) {
    r->scripture().pos = ParseReference(*r, "PSA").pos;
    first = r->scripture().pos.v;
    r->scripture().pos = ParseReference(*r, "PRO").pos;
    after = r->scripture().pos.v;
  }
};

int Main() {
  if (ResolveDataFile(*std::make_unique<ScriptedPlatform>(), DataDir() + "/QUORIN.VER").empty()) {
    std::fprintf(stderr, "no data set in %s\n", DataDir().c_str());
    return 1;
  }
  LoadedText t;
  Reader& r = *t.r;
  int32_t first, after;
  t.PsalmsRange(first, after);
  auto type_pages = [&](int pages) {
    std::string keys;
    for (int i = 0; i < pages; ++i) keys += "<PgDn>";
    t.pf.Keys(keys);
    try {
      MainCommandLoop(r);
    } catch (const ScriptEnded&) {
    }
  };
  auto start = [&] {
    r.scripture().pos.v = first;
    r.scripture().page_top_verse = first;
    ShowVerse(r, VerseOut::Screen());
  };
  // How many pages Psalms takes, found once before timing.
  int pages = 0;
  start();
  while (r.scripture().pos.v < after - 1) type_pages(1), ++pages;

  std::vector<char> verse;
  const bench::Task paging{"PgDn through Psalms", [&] { type_pages(pages); }, start};
  // Page by page as PgDn shows them: the window cleared once it is full, never scrolled.
  const bench::Task plain{"Psalms decoded plainly onto the page", [&] {
                            TextPage& page = r.page();
                            size_t rows = kPageRows;
                            for (int32_t v = first; v < after; ++v) {
                              const std::string_view text = bench::PlainVerse(r, v, verse);
                              const size_t need = text.size() / 80 + 1;
                              if (rows + need >= kPageRows) {
                                page.ClrScr();
                                rows = 0;
                              }
                              page.Write(text);
                              page.WriteLn();
                              rows += need;
                            }
                          }};
  bench::Compare(paging, plain, bench::Rounds(15), 0);
  std::fprintf(stderr, "  %d pages, %d verses\n", pages, after - first);
  return 0;
}

}  // namespace
}  // namespace quorin

int main() {
  return quorin::Main();
}
