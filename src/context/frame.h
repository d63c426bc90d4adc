// Frame services of the reader: message loading, the title screen, elapsed time, the
// hexadecimal text of a number, and the fatal-error exits of start-up.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace quorin {

struct Reader;

// The codes without which the reader cannot be driven: the menu bar and its letters, the
// bottom line, the quit question and its letters.
inline constexpr const char* kRequiredMessages[] = {"M1",  "MMPT", "MMPF", "M2",
                                                    "M45", "M45T", "M45F"};

// Loads the catalogue; a read failing midway ends the program with a message.
void LoadMessages(Reader& r);
// Ends the program with a message when the loaded catalogue lacks a required code: an
// empty or damaged catalogue would leave blank menus and a reader that cannot be quit.
void CheckRequiredMessages(Reader& r);
void ShowTitleScreen(Reader& r);
// The time since `since_ticks` with its units, "3 min 13 s" ("13 s" under a minute; "M80" and
// "M86" give the units), written and the line ended; or given.
void ShowElapsedTime(Reader& r, uint32_t since_ticks);
std::string ElapsedTimeText(Reader& r, uint32_t since_ticks);
std::string HexText(uint32_t value, int bytes);

// Whole screen, cleared, the saved attribute back, a beep: how fatal start errors begin.
void PrepareFatalMessage(Reader& r);
// Why a data file cannot be used.
enum class DataFileProblem {
  kMissing,     // not found: "M13"
  kUnreadable,  // there, but its reading fails: "M13B"
  kDamaged,     // read whole, but truncated or inconsistent: "M13C"
};
// Ends the start on a data file that cannot be used: "M12", the name, then the problem's
// message.
[[noreturn]] void EndOnDataFile(Reader& r, const std::string& name, DataFileProblem problem);
// Ends the program after a fatal error, with the status that tells which (ExitStatus).
[[noreturn]] void EndProgram(int status = kExitDataFile);

inline constexpr const char* kVersionText = QUORIN_VERSION " ";

}  // namespace quorin
