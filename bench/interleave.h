// Benchmark harness: a task timed against its floor in the same run, the two run
// alternately pair by pair (so that a slow spell of the machine falls on both), the
// medians compared. Each comparison prints one tab-separated "row" line that
// scripts/bench.sh gathers into its table.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace quorin::bench {

struct Task {
  std::string name;
  std::function<void()> run;           // the timed work
  std::function<void()> prepare = {};  // untimed, before every run (e.g. emptying a file)
};

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double TimeOnce(const Task& t) {
  if (t.prepare) t.prepare();
  const auto start = std::chrono::steady_clock::now();
  t.run();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// The data set the benchmarks run on: QUORIN_BENCH_DATA, else the build's KJV one.
inline std::string DataDir() {
  const char* env = std::getenv("QUORIN_BENCH_DATA");
  return env && *env ? env : QUORIN_BENCH_DEFAULT_DATA;
}

// How many pairs: QUORIN_BENCH_ROUNDS, else the given default.
inline int Rounds(int fallback) {
  const char* env = std::getenv("QUORIN_BENCH_ROUNDS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : fallback;
}

// Runs the task and its floor alternately (the order swapped every pair), after one
// warm-up run of each, and prints the row: what, its median, the floor, its median, the
// ratio and the bound the ratio is held to (0: none, shown for information).
inline double Compare(const Task& task, const Task& floor, int rounds, double bound) {
  // QUORIN_BENCH_ONLY: only the rows whose task names hold that text.
  const char* only = std::getenv("QUORIN_BENCH_ONLY");
  if (only && *only && task.name.find(only) == std::string::npos) return 0;
  TimeOnce(task);
  TimeOnce(floor);
  std::vector<double> a, b;
  for (int i = 0; i < rounds; ++i) {
    if (i % 2) {
      a.push_back(TimeOnce(task));
      b.push_back(TimeOnce(floor));
    } else {
      b.push_back(TimeOnce(floor));
      a.push_back(TimeOnce(task));
    }
  }
  const double ta = Median(a), tb = Median(b);
  const double ratio = tb > 0 ? ta / tb : 0;
  std::printf("row\t%s\t%.3f\t%s\t%.3f\t%.2f\t%.2f\n", task.name.c_str(), ta, floor.name.c_str(),
              tb, ratio, bound);
  std::fflush(stdout);
  return ratio;
}

}  // namespace quorin::bench
