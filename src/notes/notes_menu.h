// Notes menu and note commands.
#pragma once

#include <cstdint>

namespace quorin {
struct Reader;
void NotesMenu(Reader& r);
// Shows the current verse's note of the slot with this marker (248 or '*').
void ShowVerseNote(Reader& r, uint8_t marker, bool ask_reference);
}  // namespace quorin
