// Command-mode benchmark: whole `quorin --search`, `--show` and `--list` processes against
// grep or awk doing the same over the plain export of the same data set, run alternately.
// Every program's output is read to its end through a pipe (bench/spawn.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/interleave.h"
#include "bench/spawn.h"

namespace {

using quorin::bench::Compare;
using quorin::bench::DataDir;
using quorin::bench::RunPiped;
using quorin::bench::Task;

constexpr int kListLines = 100000;

// A task that runs the program and fails the benchmark when it does not start.
Task Process(std::string name, std::vector<std::string> args, bool& ok) {
  return {std::move(name), [args, &ok] { ok &= RunPiped(args).status != -1; }};
}

// A list of kListLines references as the reader writes them (CR LF): the references a
// search prints, repeated.
bool WriteList(const std::string& data, const std::string& path) {
  std::string printed;
  if (RunPiped({QUORIN_BENCH_READER, "--data", data, "--search", "/the/"}, &printed).status != 0)
    return false;
  std::vector<std::string> refs;
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) refs.push_back(line);
  if (refs.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < kListLines; ++i) out << refs[static_cast<size_t>(i) % refs.size()] << "\r\n";
  return static_cast<bool>(out.flush());
}

}  // namespace

int main() {
  const std::string data = DataDir();
  if (!std::filesystem::exists(data + "/QUORIN.COD")) {
    std::fprintf(stderr, "bench_command: no data set at %s\n", data.c_str());
    return 1;
  }
  const std::string work = (std::filesystem::temp_directory_path() /
                            ("quorin-bench-command-" + std::to_string(::getpid())))
                               .string();
  std::filesystem::create_directories(work);
  const std::string tsv = work + "/export.tsv", list = work + "/BENCH.IND";
  if (RunPiped({QUORIN_BENCH_MAKER, "--export", tsv, "-o", data}).status != 0 ||
      !WriteList(data, list)) {
    std::fprintf(stderr, "bench_command: the export or the list could not be made\n");
    std::filesystem::remove_all(work);
    return 1;
  }
  const std::string reader = QUORIN_BENCH_READER;
  auto quorin = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {reader, "--data", data});
    return args;
  };
  const int rounds = quorin::bench::Rounds(41);
  bool ok = true;

  // Words: grep counts the lines, the reader prints the reference of each verse.
  Compare(Process("quorin --search /Melchizedek/", quorin({"--search", "/Melchizedek/"}), ok),
          Process("grep -c Melchizedek", {"grep", "-c", "Melchizedek", tsv}, ok), rounds, 0.5);
  Compare(Process("quorin --search /the/", quorin({"--search", "/the/"}), ok),
          Process("grep -cw the", {"grep", "-cw", "the", tsv}, ok), rounds, 1.5);
  // Formulas: awk prints the number of each verse whose line holds every word.
  Compare(
      Process("quorin --search /Lord/ ET /God/ ET /Israel/",
              quorin({"--search", "/Lord/ ET /God/ ET /Israel/"}), ok),
      Process("awk /Lord/ && /God/ && /Israel/",
              {"awk", "-F\t", "/Lord/ && /God/ && /Israel/ { print $1, $2 \":\" $3 }", tsv}, ok),
      rounds, 0);
  Compare(Process("quorin --search /faith/ ET /works/ --unit 1",
                  quorin({"--search", "/faith/ ET /works/", "--unit", "1"}), ok),
          Process("awk /faith/ && /works/",
                  {"awk", "-F\t", "/faith/ && /works/ { print $1, $2 \":\" $3 }", tsv}, ok),
          rounds, 0);
  // A chapter: awk reads the export up to the chapter's end and prints its verses.
  Compare(Process("quorin --show psa 119", quorin({"--show", "psa", "119"}), ok),
          Process("awk, the lines of Psalm 119",
                  {"awk", "-F\t",
                   "$1 == 19 && $2 == 119 { print $3 \"\\t\" $4; f = 1; next } f { exit }", tsv},
                  ok),
          rounds, 0);
  // A list: awk prints each line without its CR, as the reader prints each reference.
  Compare(Process("quorin --list (100,000 lines)", quorin({"--list", list}), ok),
          Process("awk, the same lines", {"awk", "{ sub(/\\r$/, \"\"); print }", list}, ok), rounds,
          1.5);
  std::filesystem::remove_all(work);
  if (!ok) std::fprintf(stderr, "bench_command: a program could not be started\n");
  return ok ? 0 : 1;
}
