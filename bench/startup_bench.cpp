// Start-up benchmark: the whole reader started on a pseudo-terminal, timed from the fork
// until its first verse is on the screen, against a bare curses program that shows one
// line, timed the same way by the same harness, run pair by pair. Each run reads the
// terminal's output until the line's text arrives, then ends the program.
//
// Build the data set first:   quorinmk --module KJV -o <build>/data-kjv (the build makes it)
// or point QUORIN_BENCH_DATA at any data directory.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/interleave.h"

namespace quorin {
namespace {

using bench::DataDir;

// Starts program in dir on a fresh 80x25 terminal and reads what it writes until text
// appears (or 5 s pass); then kills it. False when the text never came.
bool RunUntil(const std::string& program, const std::string& dir, const char* text) {
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return false;
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::setenv("TERM", "xterm-256color", 1);
    // The reader reads what the last run kept from the state directory: one of the run's
    // own, never the real home's, so every start is the same first start.
    const std::string home = dir + "/.home";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string seen;
  bool found = false;
  char buf[8192];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) break;
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
    if (seen.find(text) != std::string::npos) {
      found = true;
      break;
    }
  }
  ::kill(pid, SIGKILL);
  int status;
  ::waitpid(pid, &status, 0);
  ::close(master);
  return found;
}

// A copy of the data set in a directory of our own (the reader writes its QUORIN.TMP
// there), with or without its QUORIN.CFG.
std::string CopyDataSet(bool with_config) {
  std::string work = (std::filesystem::temp_directory_path() / "quorin-start-XXXXXX").string();
  if (!::mkdtemp(work.data())) return "";
  for (const auto& e : std::filesystem::directory_iterator(DataDir())) {
    if (!e.is_regular_file() || (!with_config && e.path().filename() == "QUORIN.CFG")) continue;
    std::filesystem::copy_file(e.path(), work / e.path().filename());
  }
  return work;
}

int Main() {
  if (!std::filesystem::exists(DataDir() + "/QUORIN.COD")) {
    std::fprintf(stderr, "no data set in %s\n", DataDir().c_str());
    return 1;
  }
  if (!std::filesystem::exists(DataDir() + "/QUORIN.CFG"))
    std::fprintf(stderr, "  %s has no QUORIN.CFG (made by an older quorinmk?)\n",
                 DataDir().c_str());
  // The reader runs where its data files are, as scripts/run.sh starts it: in the data set
  // as quorinmk makes it, and once more without any QUORIN.CFG, which the reader then looks
  // for in every PATH directory, each listed to match the name without regard to case.
  const std::string work = CopyDataSet(true), bare_work = CopyDataSet(false);
  if (work.empty() || bare_work.empty()) return 1;

  bool ok = true;
  const bench::Task reader{"start-up to the first verse",
                           [&] { ok &= RunUntil(QUORIN_BENCH_READER, work, "beginning"); }};
  const bench::Task no_config{"start-up, no QUORIN.CFG anywhere",
                              [&] { ok &= RunUntil(QUORIN_BENCH_READER, bare_work, "beginning"); }};
  const bench::Task bare{"bare curses, one line",
                         [&] { ok &= RunUntil(QUORIN_BENCH_BARE, work, "beginning"); }};
  bench::Compare(reader, bare, bench::Rounds(30), 1.3);
  bench::Compare(no_config, bare, bench::Rounds(30), 0);
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
  std::filesystem::remove_all(bare_work, ec);
  if (!ok) std::fprintf(stderr, "  a run never showed its line\n");
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace quorin

int main() {
  return quorin::Main();
}
