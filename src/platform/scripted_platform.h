// Scripted platform: keys, clicks and printer readiness from a script on a virtual clock,
// with beeps, tones and printed bytes recorded, so whole-program tests never hang.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace quorin {

class ScriptedPlatform : public Platform {
 public:
  // Appends to the script. Plain characters are typed as themselves (UTF-8 becomes
  // cp437); named keys in angle brackets: <Enter> <Esc> <Tab> <BS> <F1>..<F10> <Home> <Up>
  // <PgUp> <Left> <Right> <End> <Down> <PgDn> <Ins> <Del> <Lt> (a "<"),
  // <WheelUp> <WheelDown> <ShiftWheelUp> <ShiftWheelDown> (the wheel as the terminal gives it),
  // <Key N> (byte N), <Wait MS> (later input arrives MS virtual milliseconds on), <Click C,R>,
  // <RClick C,R> and <MClick C,R> (a press at column C, row R, held 50 ms), <Fail> (the key read
  // there throws std::runtime_error, a run-time failure), <Resize C,R> (the terminal becomes C
  // columns by R rows, seen at the next wait for input).
  void Keys(std::string_view script);

  // The terminal's size from the start (80x25 unless set).
  void SetSize(int cols, int rows) { page_.Resize(cols, rows); }

  bool KeyPressed() override;
  uint8_t ReadKey() override;
  void WaitInput() override;

  bool MouseReset() override { return mouse_installed; }
  void MouseShow() override {}
  void MouseHide() override {}
  MouseReading MouseStatus() override;

  uint32_t Ticks() override;
  void Delay(int ms) override {
    if (on_delay) on_delay(ms);
    now_ms_ += ms;
  }

  // Without a speaker a tone is a bell, recorded only when it rings.
  void Tone(int hz) override {
    if (!speaker && hz > 0) {
      if (!BeepWouldSound()) return;
      last_bell_ms_ = now_ms_;
    }
    tones.push_back({now_ms_, hz});
  }
  void Silence() override { tones.push_back({now_ms_, 0}); }
  bool TonesKeepTime() override { return speaker; }
  bool BeepWouldSound() override { return speaker || now_ms_ - last_bell_ms_ >= kBellMergeMs; }

  bool PrinterReady() override;
  bool PrinterWrite(uint8_t byte) override;
  void PrinterEndJob() override;

  std::string GetEnv(const std::string& name) override;
  int RunShell(const std::string& program) override;

  // Virtual time in milliseconds since the platform was made.
  int64_t NowMs() const { return now_ms_; }
  void AdvanceMs(int64_t ms) { now_ms_ += ms; }
  bool ScriptEmpty() const { return events_.empty(); }

  // Number of short beeps (880 Hz tones) sounded so far.
  int BeepCount() const;

  struct ToneEvent {
    int64_t at_ms;
    int hz;  // 0: silence
  };

  // Called at the start of every delay, so a test can look at the page while it waits.
  std::function<void(int ms)> on_delay;
  bool mouse_installed = true;
  std::map<std::string, std::string> env;
  std::vector<ToneEvent> tones;
  // A real speaker (tones keep their timing); off, tones are a terminal's bell.
  bool speaker = true;
  // Printer: ready from this virtual time on (never when negative); bytes of the open job
  // and of the finished jobs; a write fails once printer_fail_after bytes were taken.
  int64_t printer_ready_from_ms = 0;
  long printer_fail_after = -1;
  std::string printed;
  std::vector<std::string> print_jobs;
  std::vector<std::string> shell_runs;

 private:
  struct Event {
    enum Kind { kKey, kClick, kFail, kResize } kind;
    int64_t at_ms;
    uint8_t key = 0;
    int buttons = 0, col = 0, row = 0;
  };
  static constexpr int kHoldMs = 50;

  void Settle();
  void Spin();
  // Takes a resize that is due at the front of the script.
  bool TakeResize();

  std::deque<Event> events_;
  int64_t script_ms_ = 0;
  int64_t now_ms_ = 0;
  int64_t last_bell_ms_ = -kBellMergeMs;
  int last_x_ = 0, last_y_ = 0;
  long idle_spins_ = 0;
  bool release_seen_pending_ = false;
  int release_waits_ = 0;
};

}  // namespace quorin
