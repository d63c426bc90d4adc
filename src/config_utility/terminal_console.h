// The console on a real terminal: ANSI colours and cursor moves out, UTF-8 lines in.
#pragma once

#include <termios.h>

#include <cstdio>

#include "config_utility/console.h"

namespace quorin::cf {

class TerminalConsole : public Console {
 public:
  // With echo_input the console shows each line read itself (for input that is not a terminal,
  // which shows nothing); a terminal echoes typed lines on its own. When `in` is a terminal,
  // each question reads key by key, so that Esc answers at once.
  TerminalConsole(std::FILE* in, std::FILE* out, bool echo_input);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void SetColours(Colours colours) override;
  void ClearScreen() override;
  void MoveTo(int row, int column) override;
  void Write(std::string_view cp437) override;
  void LineEnd() override;
  // Piped input: a line holding an Esc byte counts as Esc.
  Answer ReadLine() override;

  // Gives the terminal back its normal colours; called again by the destructor, harmlessly.
  void Close();

  // The terminal's modes as the shell left them (for a signal handler to put back), or nullptr
  // when the input is no terminal.
  const struct termios* shell_modes() const { return key_by_key_ ? &shell_modes_ : nullptr; }

 private:
  Answer ReadLineOfLines();
  Answer ReadLineKeyByKey();
  // After Esc: the rest of a key's escape sequence, if one follows at once. True when one did.
  bool SkipEscapeSequence(int fd);

  std::FILE* in_;
  std::FILE* out_;
  bool echo_input_;
  bool closed_ = false;
  bool key_by_key_ = false;
  struct termios shell_modes_ {};
};

}  // namespace quorin::cf
