// Notes files: the two notes slots with their index (.TAB) and text (.NOT) files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorin {
struct Reader;
// Slots are numbered 1 (supplied notes, marker 248) and 2 (the user's notes, marker *).
void OpenNotesSlot(Reader& r, const std::string& base_name, int slot);
int32_t NoteOffset(Reader& r, int slot, int32_t verse);
bool HasNote(Reader& r, int slot, int32_t verse);
std::vector<std::string> ReadNote(Reader& r, int slot, int32_t verse, int line_limit);
}  // namespace quorin
