// Terminal console: SGR colours, cursor addressing and clear by escape codes, line input.
#include "config_utility/terminal_console.h"

#include <string>

#include "config_utility/cp437_text.h"

namespace quorin::cf {

TerminalConsole::TerminalConsole(std::FILE* in, std::FILE* out, bool echo_input)
    : in_(in), out_(out), echo_input_(echo_input) {}

TerminalConsole::~TerminalConsole() {
  Close();
}

void TerminalConsole::SetColours(Colours colours) {
  // Bright yellow (93) stands for the PC's yellow, colour 14.
  std::fputs(colours == Colours::kYellowOnRed ? "\x1b[0;93;41m" : "\x1b[0;93;40m", out_);
}

void TerminalConsole::ClearScreen() {
  std::fputs("\x1b[2J\x1b[H", out_);
}

void TerminalConsole::MoveTo(int row, int column) {
  std::fprintf(out_, "\x1b[%d;%dH", row, column);
}

void TerminalConsole::Write(std::string_view cp437) {
  const std::string text = Cp437ToUtf8(cp437);
  std::fwrite(text.data(), 1, text.size(), out_);
}

void TerminalConsole::LineEnd() {
  std::fputs("\r\n", out_);
}

std::optional<std::string> TerminalConsole::ReadLine() {
  std::fflush(out_);
  std::string line;
  int c = 0;
  while ((c = std::fgetc(in_)) != EOF && c != '\n') line += static_cast<char>(c);
  if (c == EOF && line.empty()) {
    // Nothing was echoed for the end of input; leave the prompt's line.
    LineEnd();
    return std::nullopt;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::string answer = Utf8ToCp437(line);
  if (echo_input_) {
    Write(answer);
    LineEnd();
  }
  return answer;
}

void TerminalConsole::Close() {
  if (closed_) return;
  closed_ = true;
  std::fputs("\x1b[0m", out_);
  std::fflush(out_);
}

}  // namespace quorin::cf
