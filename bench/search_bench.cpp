// Word search benchmark: whole-text searches over a data set (the KJV one by default), by
// code scan and by unit scan, every hit counted, against two baselines measured in the
// same run: an in-process memmem pass over the plain-text export of the same data set (the
// memory-speed floor) and `grep -c` over that export as a whole process.
//
// Build the data set first:   quorinmk -o <build>/data-kjv
// or point QUORIN_BENCH_DATA at any data directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/reader.h"
#include "platform/scripted_platform.h"
#include "screen/areas.h"
#include "scripture/reference.h"
#include "scripture/verse_file.h"
#include "search/coded_text.h"
#include "search/dictionary.h"
#include "search/engine.h"
#include "search/expression.h"
#include "support/test_support.h"
#include "tools/quorinmk/builder.h"

namespace quorin {
namespace {

std::string DataDir() {
  const char* env = std::getenv("QUORIN_BENCH_DATA");
  return env && *env ? env : QUORIN_BENCH_DEFAULT_DATA;
}

// The messages a search writes, in words of our own; the operator words ET, OU, XOU, PAS,
// MAJ, CPTE.
std::vector<std::pair<std::string, std::string>> Messages() {
  return {{"M12", "Fichier "},  {"M13", " introuvable"}, {"M2", "Réf: 1234567890"},
          {"MEXT", "EOXPMC"},   {"MEXF", "EOXNMF"},      {"M63", "Mot absent"},
          {"M64", "Recherche"}, {"M65", "Trouvé : "},    {"M66", " occ., "},
          {"M67", " vers., "},  {"M68", "Fin"},          {"M80", " min "},
          {"M85", " reste "},   {"M86", " s)"}};
}

// A reader loaded as start-up loads it, in a work directory of its own that also holds
// the plain-text export of the data set; the search range is the whole text and every hit
// goes to the counters (the collect switch on, over an open list).
class Loaded {
 public:
  Loaded() {
    work_ = (std::filesystem::temp_directory_path() / "quorin-search-bench-XXXXXX").string();
    if (!::mkdtemp(work_.data()) || ::chdir(work_.c_str()) != 0) std::abort();
    test::WriteMessageFile("QUORIN.MES", Messages());
    pf_.env["PATH"] = DataDir();
    r_ = std::make_unique<Reader>(pf_);
    Reader& r = *r_;
    LoadMessages(r);
    ReserveDictionaryTables(r);
    LoadVerseFile(r);
    LoadDictionary(r);
    OpenCodedText(r);
    r.search.dictionary.temp_file = std::fopen(kTempWordFile, "rb");
    r.page().ClrScr();
    DrawBottomLine(r.scr);
    SelectArea(r.scr, ScreenArea::kMain);
    r.scr.sound_enabled = false;

    Position& pos = r.scripture.pos;
    pos.v = r.scripture.verses.V, pos.c = r.scripture.verses.C, pos.b = r.scripture.verses.B;
    r.search.end_reference = FormatReference(r);
    pos.v = pos.c = pos.b = 1;
    r.search.start_reference = FormatReference(r);
    r.scripture.current_reference = r.search.start_reference;
    r.search.collect = true;
    r.list.open = true;
    r.list.file = std::fopen("/dev/null", "w");

    std::string error;
    if (!mk::ExportDataSet(DataDir(), ExportPath(), {}, &error)) {
      std::fprintf(stderr, "export: %s\n", error.c_str());
      std::abort();
    }
    plain_ = test::ReadFile(ExportPath());
  }
  ~Loaded() {
    r_.reset();
    std::error_code ec;
    std::filesystem::remove_all(work_, ec);
  }

  Reader& r() { return *r_; }
  const std::string& plain() const { return plain_; }
  std::string ExportPath() const { return work_ + "/export.tsv"; }

  bool Compile(const std::string& expression) {
    r_->search.expression = expression;
    return ParseSearchExpression(*r_);
  }

 private:
  std::string work_;
  ScriptedPlatform pf_;
  std::unique_ptr<Reader> r_;
  std::string plain_;
};

bool HaveData(benchmark::State& state, const Loaded* data) {
  if (data) return true;
  state.SkipWithError(("no data set in " + DataDir() + ": build one with quorinmk -o DIR").c_str());
  return false;
}

// A whole-text search in the mode, every hit counted.
void Search(benchmark::State& state, Loaded* data, const std::string& expression, char mode) {
  if (!HaveData(state, data)) return;
  if (!data->Compile(expression)) {
    state.SkipWithError("the expression does not compile");
    return;
  }
  Reader& r = data->r();
  for (auto _ : state) {
    r.scripture.pos = Position{};
    RunSearch(r, mode);
  }
  state.counters["hits"] = r.search.hit_count;
  state.counters["occurrences"] = r.search.occurrence_count;
}

// Every occurrence of word in the plain-text export, in memory.
void Memmem(benchmark::State& state, const Loaded* data, const std::string& word) {
  if (!HaveData(state, data)) return;
  const std::string& text = data->plain();
  long hits = 0;
  for (auto _ : state) {
    hits = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (const void* at = memmem(p, static_cast<size_t>(end - p), word.data(), word.size())) {
      ++hits;
      p = static_cast<const char*>(at) + 1;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// grep -c over the export, as a whole process.
void Grep(benchmark::State& state, const Loaded* data, const std::string& word) {
  if (!HaveData(state, data)) return;
  const std::string command = "grep -c '" + word + "' '" + data->ExportPath() + "' >/dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) == -1) state.SkipWithError("grep did not run");
}

// Prints, after the table, each search's time as a multiple of its baselines.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions, the medians.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[name] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration)
        times_[name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nratios (search time / baseline time, same run):\n");
    Ratio("code_scan/Melchizedek", "memmem/Melchizedek");
    Ratio("code_scan/Melchizedek", "grep/Melchizedek");
    Ratio("code_scan/God", "memmem/God");
    Ratio("code_scan/God", "grep/God");
    Ratio("code_scan/living water", "memmem/living water");
    Ratio("code_scan/living water", "grep/living water");
    Ratio("unit_scan/faith ET works", "memmem/faith");
    Ratio("unit_scan/faith ET works", "grep/faith");
  }

 private:
  void Ratio(const std::string& a, const std::string& b) {
    const double ta = Time(a), tb = Time(b);
    if (ta > 0 && tb > 0) std::printf("  %-26s / %-22s %8.2f\n", a.c_str(), b.c_str(), ta / tb);
  }
  double Time(const std::string& name) const {
    if (auto m = medians_.find(name); m != medians_.end()) return m->second;
    auto t = times_.find(name);
    return t == times_.end() ? 0 : t->second;
  }
  std::map<std::string, double> times_, medians_;
};

void Register(Loaded* d) {
  using benchmark::RegisterBenchmark;
  for (const char* word : {"Melchizedek", "God", "living water"}) {
    const std::string w = word;
    RegisterBenchmark(("code_scan/" + w).c_str(), Search, d, "/" + w + "/", 'R')
        ->Unit(benchmark::kMillisecond);
    RegisterBenchmark(("memmem/" + w).c_str(), Memmem, d, w)->Unit(benchmark::kMillisecond);
    RegisterBenchmark(("grep/" + w).c_str(), Grep, d, w)->Unit(benchmark::kMillisecond);
  }
  RegisterBenchmark("unit_scan/faith ET works", Search, d, std::string("/faith/ ET /works/"), 'L')
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("memmem/faith", Memmem, d, std::string("faith"))->Unit(benchmark::kMillisecond);
  RegisterBenchmark("grep/faith", Grep, d, std::string("faith"))->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace quorin

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::unique_ptr<quorin::Loaded> loaded;
  if (std::filesystem::exists(quorin::DataDir() + "/QUORIN.COD"))
    loaded = std::make_unique<quorin::Loaded>();
  quorin::Register(loaded.get());
  quorin::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
