// The benchmarks' child processes: a program started directly (no shell) with its standard
// output read to the end through a pipe, as `prog | wc` would read it. A floor whose output
// went to /dev/null could stop early: GNU grep quits at its first match there.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace quorin::bench {

struct Piped {
  int status = -1;   // as waitpid gives it; -1 when the program could not start
  size_t bytes = 0;  // how much it wrote on its standard output
};

// Runs the program (looked up on PATH when it has no slash) with standard input and
// error on /dev/null, and reads what it writes to its end (kept in *output if given).
inline Piped RunPiped(std::vector<std::string> args, std::string* output = nullptr) {
  Piped result;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return result;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (started) {
    char buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n > 0) {
        result.bytes += static_cast<size_t>(n);
        if (output) output->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    while (::waitpid(pid, &result.status, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(fds[0]);
  return result;
}

}  // namespace quorin::bench
