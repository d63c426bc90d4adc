// Printing: text sent to the printer one character at a time, translated for the
// configured printer kind, with the readiness wait, F to force and Esc to stop.
#pragma once

#include <string>

namespace quorin {
struct Reader;
void PrintText(Reader& r, const std::string& text);
bool PrinterReady(Reader& r);
}  // namespace quorin
