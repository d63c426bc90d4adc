// Start-up benchmark: a whole start of the reader, from the configuration to the first
// verse on the screen, against a plain read of the data files it loads.
//
// Build the data set first:   quorinmk -o <build>/data-kjv
// or point QUORIN_BENCH_DATA at any data directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/reader.h"
#include "core/startup.h"
#include "platform/scripted_platform.h"

namespace quorin {
namespace {

std::string DataDir() {
  const char* env = std::getenv("QUORIN_BENCH_DATA");
  return env && *env ? env : QUORIN_BENCH_DEFAULT_DATA;
}

// QUORIN.TMP is written in the current directory: give the runs a directory of their own.
class WorkDir {
 public:
  WorkDir() {
    path_ = (std::filesystem::temp_directory_path() / "quorin-start-bench-XXXXXX").string();
    if (!::mkdtemp(path_.data()) || ::chdir(path_.c_str()) != 0) std::abort();
  }
  ~WorkDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

 private:
  std::string path_;
};

void BM_StartToFirstVerse(benchmark::State& state) {
  WorkDir work;
  if (!std::filesystem::exists(DataDir() + "/QUORIN.COD")) {
    state.SkipWithError(("no data set in " + DataDir()).c_str());
    return;
  }
  for (auto _ : state) {
    ScriptedPlatform pf;
    pf.env["PATH"] = DataDir();
    Reader r(pf);
    try {
      RunQuorin(r);  // the main loop's first wait for a key ends the script
    } catch (const ScriptEnded&) {
    }
    benchmark::DoNotOptimize(r.page().At(1, 2).ch);
  }
}
BENCHMARK(BM_StartToFirstVerse)->Unit(benchmark::kMillisecond);

// The floor: the bytes of the files that start-up reads, read whole.
void BM_ReadDataFiles(benchmark::State& state) {
  std::vector<char> buf(1 << 16);
  for (auto _ : state) {
    size_t total = 0;
    for (const char* name :
         {"QUORIN.MES", "QUORIN.SCR", "QUORIN.VER", "QUORIN.DIC", "QUORIN.TAB"}) {
      std::FILE* f = std::fopen((DataDir() + "/" + name).c_str(), "rb");
      if (!f) continue;
      size_t n;
      while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) total += n;
      std::fclose(f);
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ReadDataFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorin

BENCHMARK_MAIN();
