// Terminal console: SGR colours, cursor addressing and clear by escape codes, line input
// (key by key on a terminal, so that Esc needs no Enter).
#include "config_utility/terminal_console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "config_utility/cp437_text.h"

namespace quorin::cf {
namespace {

constexpr int kEsc = 27;
constexpr int kCtrlD = 4;
// A key's escape sequence arrives in one burst; a lone Esc is followed by nothing this long.
constexpr int kEscapeSequenceMs = 40;

bool IsUtf8Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// One byte, or -1 at the end of the input or on an error; -2 when `timeout_ms` passed first.
int ReadByte(int fd, int timeout_ms) {
  if (timeout_ms >= 0) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeout_ms);
    if (ready == 0) return -2;
  }
  unsigned char c = 0;
  for (;;) {
    const ssize_t n = ::read(fd, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

}  // namespace

TerminalConsole::TerminalConsole(std::FILE* in, std::FILE* out, bool echo_input)
    : in_(in), out_(out), echo_input_(echo_input) {
  key_by_key_ = ::isatty(::fileno(in_)) == 1 && ::tcgetattr(::fileno(in_), &shell_modes_) == 0;
}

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

Answer TerminalConsole::ReadLine() {
  std::fflush(out_);
  return key_by_key_ ? ReadLineKeyByKey() : ReadLineOfLines();
}

Answer TerminalConsole::ReadLineOfLines() {
  std::string line;
  int c = 0;
  while ((c = std::fgetc(in_)) != EOF && c != '\n') line += static_cast<char>(c);
  if (c == EOF && line.empty()) {
    // Nothing was echoed for the end of input; leave the prompt's line.
    LineEnd();
    return {Answer::Kind::kEnded, {}};
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.find(static_cast<char>(kEsc)) != std::string::npos) {
    LineEnd();
    return {Answer::Kind::kEscape, {}};
  }
  std::string answer = Utf8ToCp437(line);
  if (echo_input_) {
    Write(answer);
    LineEnd();
  }
  return {Answer::Kind::kLine, answer};
}

bool TerminalConsole::SkipEscapeSequence(int fd) {
  int c = ReadByte(fd, kEscapeSequenceMs);
  if (c < 0) return false;
  if (c == '[') {
    // Parameters and intermediates, then one final byte from @ to ~.
    while ((c = ReadByte(fd, kEscapeSequenceMs)) >= 0 && (c < 0x40 || c > 0x7E)) {
    }
  } else if (c == 'O') {
    ReadByte(fd, kEscapeSequenceMs);
  }
  return true;  // Alt and a key: the key is dropped with its Esc
}

Answer TerminalConsole::ReadLineKeyByKey() {
  const int fd = ::fileno(in_);
  // Signals stay on: Ctrl-C ends the utility as it always did, writing nothing.
  struct termios keys = shell_modes_;
  keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  keys.c_iflag |= ICRNL;
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  ::tcsetattr(fd, TCSANOW, &keys);
  std::string line;  // UTF-8, as typed
  Answer answer{Answer::Kind::kEnded, {}};
  for (;;) {
    const int c = ReadByte(fd, -1);
    if (c < 0 || (c == kCtrlD && line.empty())) break;
    if (c == '\n' || c == '\r') {
      answer = {Answer::Kind::kLine, Utf8ToCp437(line)};
      break;
    }
    if (c == kEsc) {
      if (SkipEscapeSequence(fd)) continue;
      answer = {Answer::Kind::kEscape, {}};
      break;
    }
    if (c == 127 || c == 8) {
      if (line.empty()) continue;
      while (!line.empty() && IsUtf8Continuation(line.back())) line.pop_back();
      if (!line.empty()) line.pop_back();
      std::fputs("\b \b", out_);
    } else if (c >= 32) {
      line += static_cast<char>(c);
      std::fputc(c, out_);
    }
    std::fflush(out_);
  }
  LineEnd();
  std::fflush(out_);
  ::tcsetattr(fd, TCSANOW, &shell_modes_);
  return answer;
}

void TerminalConsole::Close() {
  if (closed_) return;
  closed_ = true;
  std::fputs("\x1b[0m", out_);
  std::fflush(out_);
}

}  // namespace quorin::cf
