// Frame services of the reader: message loading, the title screen, elapsed time, the
// hexadecimal text of a number, and the fatal-error exits of start-up.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace quorin {

struct Reader;

void LoadMessages(Reader& r);
void ShowTitleScreen(Reader& r);
void ShowElapsedTime(Reader& r, uint32_t since_ticks);
std::string HexText(uint32_t value, int bytes);

// Whole screen, cleared, the saved attribute back, a beep: how fatal start errors begin.
void PrepareFatalMessage(Reader& r);
// Ends the program after a fatal error, with the status that tells which (ExitStatus).
[[noreturn]] void EndProgram(int status = kExitDataFile);

inline constexpr const char* kVersionText = "2.1 ";

}  // namespace quorin
