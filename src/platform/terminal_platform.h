// Terminal platform: the machine services of the real program on a Linux terminal, through
// ncursesw (page drawing, keys, mouse, clock, speaker, print spooler, shell).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace quorin {

// How one PC attribute shows on a terminal of `colors` colours (0: no colour at all):
// curses colour numbers, and the video attributes that stand in for what is missing.
struct TerminalStyle {
  int fg = 7;
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const TerminalStyle&) const = default;
};
TerminalStyle StyleForAttribute(uint8_t attr, int colors);

// The page's rows from its first non-blank row to the cursor's row, trailing blanks cut,
// as UTF-8 lines: what stays on the normal screen after the program ends.
std::string ClosingText(const TextPage& page);

class TerminalPlatform : public Platform {
 public:
  // Takes the terminal on standard input and output (raw keys, no echo, mouse reporting
  // where the terminal has it). Throws std::runtime_error when there is no terminal that
  // curses can drive.
  TerminalPlatform();
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  // Gives the terminal back as it was (mouse reporting off, modes restored, the normal
  // screen shown), then writes ClosingText there. Safe to call twice; the destructor calls
  // it, and so must any exit path that bypasses the destructor.
  void Close();

  bool KeyPressed() override;
  uint8_t ReadKey() override;
  void WaitInput() override;

  bool MouseReset() override;
  void MouseShow() override {}
  void MouseHide() override {}
  MouseReading MouseStatus() override;

  uint32_t Ticks() override;
  void Delay(int ms) override;

  void Tone(int hz) override;
  void Silence() override;
  bool TonesKeepTime() override;
  bool BeepWouldSound() override;

  bool PrinterReady() override;
  bool PrinterWrite(uint8_t byte) override;
  void PrinterEndJob() override;

  std::string GetEnv(const std::string& name) override;
  int RunShell(const std::string& program) override;

  void Present() override;
  void PresentProgress() override;
  void RemoveOnFatalSignal(const std::string& path) override;

 private:
  // Gives the page the terminal's size when it changed (at a wait for input).
  void AdoptSize();
  // Acts on the keys every terminal program takes before they reach the reader: Ctrl-L
  // draws the whole screen again, Ctrl-Z suspends the program.
  void TakeTerminalKeys();
  void Redraw();
  void Suspend();

  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace quorin
