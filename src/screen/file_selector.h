// File selector: typed file names completed with a default extension, and a directory
// browser window to choose one.
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen.h"

namespace quorin {

void NormaliseFileName(std::string& name, const std::string& default_extension);
bool HasWildcard(const std::string& name);
// Lists the pattern in name; Enter (13) gives the chosen file's full name in name, Esc
// (27) leaves the last mask there. The current directory is the same afterwards.
uint8_t SelectFile(Screen& s, std::string& name);

}  // namespace quorin
