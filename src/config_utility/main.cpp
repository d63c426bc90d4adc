// quorincf: asks for the printer and the data file places and writes QUORIN.CFG here.
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "config_utility/dialogue.h"
#include "config_utility/terminal_console.h"

namespace {

// An interrupted dialogue must not leave the shell in yellow on black.
extern "C" void RestoreAndDie(int signal_number) {
  static constexpr char kReset[] = "\x1b[0m\r\n";
  [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void InstallSignalHandlers() {
  // A file-size limit makes the write fail, which the dialogue reports; it must not kill.
  std::signal(SIGXFSZ, SIG_IGN);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction action {};
    action.sa_handler = RestoreAndDie;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace

int main() {
  InstallSignalHandlers();
  quorin::cf::TerminalConsole console(stdin, stdout, ::isatty(STDIN_FILENO) == 0);
  const quorin::cf::DialogueResult result = quorin::cf::RunDialogue(console, "QUORIN.CFG");
  console.Close();
  if (!result.finished) {
    std::fprintf(stderr, "quorincf : erreur : %s.\n", result.error.c_str());
    return 1;
  }
  return 0;
}
