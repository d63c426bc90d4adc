// Command-mode benchmark: the whole process `quorin --search /Melchizedek/` against
// `grep -c Melchizedek` over the plain export of the same data set, run alternately.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/interleave.h"

extern char** environ;

namespace {

using quorin::bench::DataDir;

// Runs the program (found on PATH when it has no slash) with its output thrown away.
int Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    ::waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

}  // namespace

int main() {
  const std::string data = DataDir();
  if (!std::filesystem::exists(data + "/QUORIN.COD")) {
    std::fprintf(stderr, "bench_command: no data set at %s\n", data.c_str());
    return 1;
  }
  const std::string tsv = (std::filesystem::temp_directory_path() /
                           ("quorin-bench-" + std::to_string(::getpid()) + ".tsv"))
                              .string();
  if (Spawn({QUORIN_BENCH_MAKER, "--export", tsv, "-o", data}) != 0) {
    std::fprintf(stderr, "bench_command: the export failed\n");
    return 1;
  }
  // Both start from an empty directory of their own, with the page cache warm.
  const quorin::bench::Task search{
      "quorin --search /Melchizedek/", [&] {
        Spawn({QUORIN_BENCH_READER, "--data", data, "--search", "/Melchizedek/"});
      }};
  const quorin::bench::Task grep{"grep -c Melchizedek (export)", [&] {
                                   Spawn({"grep", "-c", "Melchizedek", tsv});
                                 }};
  quorin::bench::Compare(search, grep, quorin::bench::Rounds(41), 0.5);
  std::filesystem::remove(tsv);
  return 0;
}
