// Tmux for the tests that drive a program on a real pseudo-terminal: a private server
// with one pane, keys and bytes sent to it, its screen read back, and the mouse reports
// a terminal sends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace quorin::test {

// A shell quote for any bytes but NUL.
inline std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What the shell command writes on its standard output.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

inline bool HaveTmux() {
  return std::system("tmux -V >/dev/null 2>&1") == 0;
}

// A mouse report in the X10 form: button, column and row offset by 32.
inline std::string X10Report(int button, int col, int row) {
  return std::string("\x1b[M") + static_cast<char>(32 + button) + static_cast<char>(32 + col) +
         static_cast<char>(32 + row);
}

// A server of its own (named after the test and the process), its pane "t" running a
// plain shell once started; the server goes with the object.
class TmuxSession {
 public:
  explicit TmuxSession(const std::string& name)
      : tmux_("tmux -L quorin-" + name + "-" + std::to_string(::getpid()) + " -f /dev/null ") {}
  ~TmuxSession() { Run("kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool Start(int cols, int rows) {
    return Run("new-session -d -s t -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
               " " + ShellQuote("env TERM=tmux-256color PS1='$ ' /bin/sh")) == 0;
  }
  int Run(const std::string& args) {
    return std::system((tmux_ + args + " >/dev/null 2>&1").c_str());
  }
  void Keys(const std::string& keys) { Run("send-keys -t t " + keys); }
  void Literal(const std::string& bytes) { Run("send-keys -t t -l " + ShellQuote(bytes)); }
  void Line(const std::string& text) {
    Literal(text);
    Keys("Enter");
  }
  std::string Screen() { return CommandOutput(tmux_ + "capture-pane -p -t t"); }
  // The pane's value of a tmux format, such as "#{alternate_on}".
  std::string Display(const std::string& format) {
    return CommandOutput(tmux_ + "display -p -t t " + ShellQuote(format));
  }
  // Waits up to ten seconds for the text on the screen; a failure shows the screen.
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "never saw \"" << text << "\" on:\n" << Screen();
    return false;
  }

 private:
  std::string tmux_;
};

}  // namespace quorin::test
