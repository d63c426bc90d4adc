// Verse rendering benchmark: every verse of a whole data set (the KJV one by default)
// rendered into the search text buffer, against a plain read of the coded text.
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
#include "core/reader.h"
#include "platform/host_files.h"
#include "platform/scripted_platform.h"
#include "screen/areas.h"
#include "scripture/display.h"
#include "scripture/verse_file.h"
#include "search/coded_text.h"
#include "search/dictionary.h"

namespace quorin {
namespace {

std::string DataDir() {
  const char* env = std::getenv("QUORIN_BENCH_DATA");
  return env && *env ? env : QUORIN_BENCH_DEFAULT_DATA;
}

// A reader loaded as start-up loads it, with QUORIN.TMP in a directory of its own, and the
// coded text in memory as a search holds it (unless from_file). A pool budget below the
// default puts the later words in that file.
struct LoadedText {
  ScriptedPlatform pf;
  std::unique_ptr<Reader> r;
  std::string work;

  explicit LoadedText(size_t pool, bool from_file = false) {
    work = (std::filesystem::temp_directory_path() / "quorin-bench-XXXXXX").string();
    if (!::mkdtemp(work.data()) || ::chdir(work.c_str()) != 0) std::abort();
    pf.env["PATH"] = DataDir();
    r = std::make_unique<Reader>(pf, pool);
    LoadMessages(*r);
    ReserveDictionaryTables(*r);
    LoadVerseFile(*r);
    LoadDictionary(*r);
    OpenCodedText(*r);
    if (!from_file) LoadCodedTextImage(*r);
    r->search.dictionary.temp_file = std::fopen(kTempWordFile, "rb");
    r->page().ClrScr();
    DrawBottomLine(r->scr);
  }
  ~LoadedText() {
    r.reset();
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
  }
};

bool HaveData(benchmark::State& state) {
  if (!ResolveDataFile(*std::make_unique<ScriptedPlatform>(), DataDir() + "/QUORIN.VER").empty())
    return true;
  state.SkipWithError(("no data set in " + DataDir() + ": build one with quorinmk -o DIR").c_str());
  return false;
}

void RenderAll(benchmark::State& state, size_t pool, bool from_file = false) {
  if (!HaveData(state)) return;
  LoadedText t(pool, from_file);
  Reader& r = *t.r;
  const int32_t V = r.scripture.verses.V;
  size_t chars = 0;
  for (auto _ : state) {
    for (int32_t v = 1; v <= V; ++v) {
      r.scripture.pos.v = v;
      r.scripture.verse_text_buffer.clear();
      ShowVerse(r, 'T');
      chars += r.scripture.verse_text_buffer.size();
    }
  }
  state.SetItemsProcessed(state.iterations() * V);
  state.counters["chars/verse"] = static_cast<double>(chars) / (state.iterations() * V);
  state.counters["words in file"] =
      static_cast<double>(std::filesystem::file_size(std::string(kTempWordFile)));
}

// Every verse in mode "T", the whole dictionary in memory.
void BM_ShowVerseTextAllVerses(benchmark::State& state) {
  RenderAll(state, kDefaultHeapBytes);
}

// The same with a pool that keeps only the dictionary's tables and its first words, so
// that most lookups read QUORIN.TMP.
void BM_ShowVerseTextAllVersesSmallPool(benchmark::State& state) {
  RenderAll(state, kDictionaryTableBytes + 80000);
}

// The same with the coded text read from the file verse by verse, as reading the pages
// does.
void BM_ShowVerseTextAllVersesFromFile(benchmark::State& state) {
  RenderAll(state, kDefaultHeapBytes, true);
}

// The baseline: every byte of the coded text through the same 80-byte reader.
void BM_ReadAllCodes(benchmark::State& state) {
  if (!HaveData(state)) return;
  LoadedText t(kDefaultHeapBytes);
  Reader& r = *t.r;
  const uint32_t size = CodedTextSize(r);
  uint32_t sum = 0;
  for (auto _ : state) {
    SeekCodedText(r, 0);
    bool more = true;
    for (uint32_t p = 0; p < size && more; ++p) sum += NextCodeByte(r, more);
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(state.iterations() * size);
}

BENCHMARK(BM_ReadAllCodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowVerseTextAllVerses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowVerseTextAllVersesSmallPool)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowVerseTextAllVersesFromFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorin

BENCHMARK_MAIN();
