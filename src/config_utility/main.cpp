// quorincf: asks for the printer and the data file places and writes QUORIN.CFG here.
#include <termios.h>
#include <unistd.h>

#include <atomic>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "config_utility/dialogue.h"
#include "config_utility/terminal_console.h"

namespace {

// The one mutable global: a signal handler has no other way to reach the terminal modes it
// must put back. Set while the console reads key by key.
std::atomic<const struct termios*> g_shell_modes{nullptr};

// An interrupted dialogue must not leave the shell in yellow on black, nor without echo.
extern "C" void RestoreAndDie(int signal_number) {
  static constexpr char kReset[] = "\x1b[0m\r\n";
  [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  if (const struct termios* modes = g_shell_modes.load()) ::tcsetattr(STDIN_FILENO, TCSANOW, modes);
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

constexpr const char* kUsage =
    "usage : quorincf [--help | --version]\n"
    "\n"
    "Programme de configuration du lecteur quorin. Il demande l'imprimante (IBM, EPSON,\n"
    "HP LaserJet) et le répertoire de chaque fichier de données (le répertoire courant\n"
    "par défaut), puis écrit QUORIN.CFG dans le répertoire courant, où quorin le lit au\n"
    "démarrage. Échap à une question, comme Ctrl-C, quitte sans rien écrire.\n"
    "\n"
    "  --help      affiche ce texte\n"
    "  --version   affiche la version\n"
    "\n"
    "Code de sortie : 0 fichier écrit, 1 dialogue abandonné ou fichier non écrit,\n"
    "2 argument inconnu.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
      std::puts("quorincf " QUORIN_VERSION);
      return 0;
    }
    std::fprintf(stderr,
                 "quorincf : argument inconnu : %s\n"
                 "quorincf ne prend que --help ou --version.\n",
                 argv[1]);
    return 2;
  }
  InstallSignalHandlers();
  quorin::cf::TerminalConsole console(stdin, stdout, ::isatty(STDIN_FILENO) == 0);
  g_shell_modes.store(console.shell_modes());
  const quorin::cf::DialogueResult result = quorin::cf::RunDialogue(console, "QUORIN.CFG");
  console.Close();
  g_shell_modes.store(nullptr);
  if (result.escaped) {
    std::fprintf(stderr, "quorincf : %s.\n", result.error.c_str());
    return 1;
  }
  if (!result.finished) {
    std::fprintf(stderr, "quorincf : erreur : %s.\n", result.error.c_str());
    return 1;
  }
  return 0;
}
