// Headless platform: the machine services for a run with no terminal (the shell commands
// of quorin). The page is kept but never drawn; nothing waits for time or for a key.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quorin {

// Thrown where a headless run would have to wait for the user (a question on the status
// line): the command ends with an error instead of hanging.
struct InputNeeded : std::runtime_error {
  InputNeeded() : std::runtime_error("input needed") {}
};

class HeadlessPlatform : public Platform {
 public:
  bool KeyPressed() override { return false; }
  uint8_t ReadKey() override;
  void WaitInput() override { ReadKey(); }

  bool MouseReset() override { return false; }
  void MouseShow() override {}
  void MouseHide() override {}
  MouseReading MouseStatus() override { return {}; }

  uint32_t Ticks() override;
  // A notice's pause costs nothing; the notice is kept, since no one saw it.
  void Delay(int) override { KeepStatusLine(); }

  // No sound at all: nothing waits for a tune, and nothing is done to go with a beep.
  void Tone(int) override {}
  void Silence() override {}
  bool TonesKeepTime() override { return false; }
  bool BeepWouldSound() override { return false; }

  bool PrinterReady() override { return false; }
  bool PrinterWrite(uint8_t) override { return false; }
  void PrinterEndJob() override {}

  std::string GetEnv(const std::string& name) override;
  int RunShell(const std::string&) override { return 8; }

  // The status-line texts (cp437) shown with a pause, or left by a question: what the user
  // would have read, for the command to report.
  std::vector<std::string> notices;

 private:
  void KeepStatusLine();
};

}  // namespace quorin
