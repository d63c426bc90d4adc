// Notes files: the two notes slots with their index (.TAB) and text (.NOT) files.
#pragma once

#include <string>

namespace quorin {
struct Reader;
void OpenNotesSlot(Reader& r, const std::string& base_name, int slot);
}  // namespace quorin
