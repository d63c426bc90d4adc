// Page benchmark: the next-page command typed through the whole of Psalms, against a
// plain display of the same verses one under the other.
//
// Build the data set first:   quorinmk -o <build>/data-kjv
// or point QUORIN_BENCH_DATA at any data directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/frame.h"
#include "core/main_loop.h"
#include "core/reader.h"
#include "platform/host_files.h"
#include "platform/scripted_platform.h"
#include "screen/areas.h"
#include "scripture/display.h"
#include "scripture/reference_parser.h"
#include "scripture/verse_file.h"
#include "search/coded_text.h"
#include "search/dictionary.h"

namespace quorin {
namespace {

std::string DataDir() {
  const char* env = std::getenv("QUORIN_BENCH_DATA");
  return env && *env ? env : QUORIN_BENCH_DEFAULT_DATA;
}

// A reader loaded as start-up loads it, its screen laid out, QUORIN.TMP in a directory of
// its own.
struct LoadedText {
  ScriptedPlatform pf;
  std::unique_ptr<Reader> r;
  std::string work;

  LoadedText() {
    work = (std::filesystem::temp_directory_path() / "quorin-page-bench-XXXXXX").string();
    if (!::mkdtemp(work.data()) || ::chdir(work.c_str()) != 0) std::abort();
    pf.env["PATH"] = DataDir();
    pf.mouse_installed = false;
    r = std::make_unique<Reader>(pf);
    LoadMessages(*r);
    ReserveDictionaryTables(*r);
    LoadVerseFile(*r);
    LoadDictionary(*r);
    OpenCodedText(*r);
    r->search.dictionary.temp_file = std::fopen(kTempWordFile, "rb");
    r->page().ClrScr();
    r->scr.area = ScreenArea::kWindow;
    SelectArea(r->scr, ScreenArea::kMain);
    DrawMenuBar(r->scr, false);
    DrawBottomLine(r->scr);
  }
  ~LoadedText() {
    r.reset();
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
  }

  // The first verse of Psalms and of the book after it.
  void PsalmsRange(int32_t& first, int32_t& after) {
    ParseReference(*r, "PSA");
    first = r->scripture.pos.v;
    ParseReference(*r, "PRO");
    after = r->scripture.pos.v;
  }
};

bool HaveData(benchmark::State& state) {
  if (!ResolveDataFile(*std::make_unique<ScriptedPlatform>(), DataDir() + "/QUORIN.VER").empty())
    return true;
  state.SkipWithError(("no data set in " + DataDir() + ": build one with quorinmk -o DIR").c_str());
  return false;
}

// PgDn typed from the first psalm until the page passes the last one, through the main
// command loop as the user would type it.
void BM_NextPageThroughPsalms(benchmark::State& state) {
  if (!HaveData(state)) return;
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
    r.scripture.pos.v = first;
    r.scripture.page_top_verse = first;
    ShowVerse(r, 'E');
  };
  // How many pages Psalms takes, found once before timing.
  int pages = 0;
  start();
  while (r.scripture.pos.v < after - 1) type_pages(1), ++pages;
  auto run_pages = [&](int n) {
    start();
    type_pages(n);
  };
  for (auto _ : state) run_pages(pages);
  state.SetItemsProcessed(state.iterations() * (after - first));
  state.counters["pages"] = pages;
  state.counters["verses/page"] = static_cast<double>(after - first) / pages;
}

// The baseline: the same verses shown one under the other in the scrolling window.
void BM_ShowPsalmsVerseByVerse(benchmark::State& state) {
  if (!HaveData(state)) return;
  LoadedText t;
  Reader& r = *t.r;
  int32_t first, after;
  t.PsalmsRange(first, after);
  for (auto _ : state) {
    for (int32_t v = first; v < after; ++v) {
      r.scripture.pos.v = v;
      ShowVerse(r, 'E');
    }
  }
  state.SetItemsProcessed(state.iterations() * (after - first));
}

BENCHMARK(BM_ShowPsalmsVerseByVerse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextPageThroughPsalms)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorin

BENCHMARK_MAIN();
