// Notes file management: pointing a notes slot at another notes file, and rebuilding a
// notes file (its index and text) from a text of notes introduced by "#" and a reference.
#pragma once

#include <cstdint>
#include <string>

namespace quorin {
struct Reader;

// Asks for a notes file name and opens it into the slot of the marker: 248 (°) slot 1,
// '*' slot 2; any other marker first asks which slot. A file that cannot be used is
// reported and the slot goes back to the notes file it had.
void ChooseNotesFile(Reader& r, uint8_t marker);

// Asks for a text (or a notes text file, .NOT) and builds the notes file of its base name
// from it: a new index (.TAB) and text (.NOT), the old text kept as .BAK. The new pair is
// made under temporary names and put in place only once both are complete, so a rebuild
// that stops leaves the notes as they were. A name that does not exist may be created as a
// new, empty notes file.
void RebuildNotesFile(Reader& r);

// Every tab (9) of the line becomes a space; the length does not change.
void ExpandTabs(std::string& line);

}  // namespace quorin
