// The console on a real terminal: ANSI colours and cursor moves out, UTF-8 lines in.
#pragma once

#include <cstdio>

#include "config_utility/console.h"

namespace quorin::cf {

class TerminalConsole : public Console {
 public:
  // With echo_input the console shows each line read itself (for input that is not a terminal,
  // which shows nothing); a terminal echoes typed lines on its own.
  TerminalConsole(std::FILE* in, std::FILE* out, bool echo_input);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void SetColours(Colours colours) override;
  void ClearScreen() override;
  void MoveTo(int row, int column) override;
  void Write(std::string_view cp437) override;
  void LineEnd() override;
  std::optional<std::string> ReadLine() override;

  // Gives the terminal back its normal colours; called again by the destructor, harmlessly.
  void Close();

 private:
  std::FILE* in_;
  std::FILE* out_;
  bool echo_input_;
  bool closed_ = false;
};

}  // namespace quorin::cf
