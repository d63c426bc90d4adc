// Program entry of the reader: the terminal platform, one Reader, one run.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>

#include "core/reader.h"
#include "core/startup.h"
#include "platform/terminal_platform.h"

int main() {
  std::setlocale(LC_ALL, "");
  // A write past a file-size limit then fails as a write error that the writer reports,
  // instead of ending the program in the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);
  int status = 0;
  try {
    quorin::TerminalPlatform pf;
    {
      quorin::Reader r(pf);
      status = quorin::RunQuorin(r);
    }
    pf.Close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorin: %s\n", e.what());
    return 1;
  }
  return status;
}
