// Platform: every machine service the reader uses, behind one interface
// (console page, keyboard, mouse, clock, speaker, printer, environment, shell).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "platform/file_faults.h"
#include "platform/text_page.h"

namespace quorin {

// The clock's rate in whole numbers: 18.2 ticks a second.
inline constexpr int kTicksPerTenSeconds = 182;
inline constexpr int kTicksPerMinute = 1092;

struct MouseReading {
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int x = 0;        // pixels: (column - 1) * 8
  int y = 0;        // pixels: (row - 1) * 8
};

// Ends the program with an exit status; thrown by fatal start errors and the quit path,
// caught by the program entry.
struct ProgramExit {
  int status = 0;
};

// The exit statuses of the reader, so that a script that starts it can tell how it ended.
enum ExitStatus : int {
  kExitQuit = 0,      // the user left through the quit question
  kExitDataFile = 1,  // a data file missing, unreadable or refused
  kExitUsage = 2,     // an argument the reader does not take
  kExitMemory = 3,    // the memory budget ran out while loading
  kExitTerminal = 4,  // no terminal to run on, or the terminal went away
  kExitStopped = 5,   // Esc stopped the start while the messages loaded
  kExitFailure = 6,   // a second run-time failure, after the resumed reading
};

// The scripted platform throws this when a wait finds no more input: the run is over.
// It is not a run-time failure and passes the failure handler untouched.
struct ScriptEnded {};

class Platform {
 public:
  virtual ~Platform() = default;

  TextPage& Page() { return page_; }

  // Keyboard: a test that reads nothing, and a blocking read of one byte. Extended
  // keys arrive as 0 followed by the PC scan code.
  virtual bool KeyPressed() = 0;
  virtual uint8_t ReadKey() = 0;

  // Blocks until some input may have arrived (a key, a button change) or something the
  // platform keeps falls due (the Esc delay, a held button, a waiting print job); with
  // nothing due it sleeps until input comes. Loops that wait without a time limit call it
  // on every turn.
  virtual void WaitInput() = 0;

  // Mouse: reset reports whether a mouse is there.
  virtual bool MouseReset() = 0;
  virtual void MouseShow() = 0;
  virtual void MouseHide() = 0;
  virtual MouseReading MouseStatus() = 0;

  // Clock: 18.2 ticks per second (kTicksPerTenSeconds), 32-bit; delays in milliseconds.
  virtual uint32_t Ticks() = 0;
  virtual void Delay(int ms) = 0;

  // Speaker. KeepsTime: whether a tone lasts until the silence (a real speaker), or is only
  // a bell rung when it starts, so that waiting out a tune would only hold the program.
  virtual void Tone(int hz) = 0;
  virtual void Silence() = 0;
  virtual bool TonesKeepTime() { return true; }
  // Whether a beep now would be heard. A bell rings once for beeps that come closer together
  // than the ear tells apart (kBellMergeMs): the later ones are not heard, and a caller may
  // leave out what it does only to go with the sound. A speaker is always heard.
  virtual bool BeepWouldSound() { return true; }
  static constexpr int kBellMergeMs = 100;

  // Printer: readiness, one byte out (false on a write error), end of a print job.
  virtual bool PrinterReady() = 0;
  virtual bool PrinterWrite(uint8_t byte) = 0;
  virtual void PrinterEndJob() = 0;

  // Environment variables (PATH, COMSPEC, SHELL).
  virtual std::string GetEnv(const std::string& name) = 0;

  // Runs the command interpreter with an empty command line and waits for it.
  // Returns 0, or a DOS-style error code (8: not enough memory).
  virtual int RunShell(const std::string& program) = 0;

  // Shows the page now (the terminal draws it; the scripted platform does nothing).
  virtual void Present() {}
  // Shows a loader's progress mark: as Present, but a terminal may wait until the page was
  // last shown a little while ago, so that a fast load does not draw every mark.
  virtual void PresentProgress() { Present(); }

  // A scratch file of the run (an absolute host path, or "" for none) that a fatal signal
  // must not leave behind: the terminal platform removes it on the way out.
  virtual void RemoveOnFatalSignal(const std::string& path) { (void)path; }

  // Called at a wait for input when the terminal has taken another size (at least 80x24):
  // the screen layer lays its areas out again. Without it the page only takes the size.
  std::function<void(int cols, int rows)> on_resize;

  // The host directory that a DOS root ("C:\", "\") names: "/" on a real system.
  std::string dos_root = "/";

  // The failures that a test has the file layer make; empty on a real run.
  FileFaults file_faults;

 protected:
  void Resized(int cols, int rows) {
    if (cols == page_.Cols() && rows == page_.Rows()) return;
    if (on_resize)
      on_resize(cols, rows);
    else
      page_.Resize(cols, rows);
  }

  TextPage page_;
};

struct Note {
  int hz;
  int ms;
};

// Plays the notes in turn, then silence. Where tones are only a bell, the bell rings once
// and nothing waits.
inline void PlayNotes(Platform& pf, std::initializer_list<Note> notes) {
  if (notes.size() == 0) return;
  if (!pf.TonesKeepTime()) {
    pf.Tone(notes.begin()->hz);
    pf.Silence();
    return;
  }
  for (const Note& n : notes) {
    pf.Tone(n.hz);
    pf.Delay(n.ms);
  }
  pf.Silence();
}

// The short beep of the whole system: 880 Hz for 40 ms, then silence.
inline void Beep(Platform& pf) {
  PlayNotes(pf, {{880, 40}});
}

}  // namespace quorin
