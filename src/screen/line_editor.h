// Line editor: the one-line field editor of every typed answer longer than one key.
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen.h"

namespace quorin {

// Edits in place at the cursor. result gets the edited text (the default when empty);
// returns the last key (13 Enter, 27 Esc, a scan code, or the key that filled the field).
uint8_t EditLine(Screen& s, std::string& result, int max_length, const std::string& default_text,
                 const std::string& options);

}  // namespace quorin
