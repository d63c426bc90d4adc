// Notes files: the two notes slots with their index (.TAB) and text (.NOT) files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quorin {
struct Reader;
// Slots are numbered as users see them: kSuppliedNotes (1, marker °) and kOwnNotes (2, *).

// The header that begins every note record: "#", the verse's reference text, two spaces.
// The first text line of the note follows it on the same physical line.
inline std::string NoteHeader(const std::string& reference_text) {
  return "#" + reference_text + "  ";
}

// Opens base_name.TAB and base_name.NOT (each found along the data search) into the slot,
// closing what it held. Slot 2 refuses an index whose record 0 (the scramble flag) is not
// 0; slot 1 takes it and reads its text unscrambled. Shows nothing: a slot that could not
// be opened is left closed for the caller to report.
void OpenNotesSlot(Reader& r, const std::string& base_name, int slot);

// Reads the next line from the file's current position: the bytes before the first CR or
// LF, at most 250; then a CR, an LF and an end-of-file mark 26 are each skipped when they
// follow, and hard_end tells whether any was. The position is left after what was
// consumed. False when nothing was left to read.
bool ReadNoteLine(std::FILE* text_file, std::string& line, bool& hard_end);

// The text lines of the verse's note, unscrambled, up to the next line holding "#" or
// the end of the file; at most line_limit lines when line_limit > 0.
std::vector<std::string> ReadNote(Reader& r, int slot, int32_t verse, int line_limit);

// Index record verse + 1: the note's offset in the text file; 0 or less means no note
// (also for a closed slot, and for a record the index does not hold).
int32_t NoteOffset(Reader& r, int slot, int32_t verse);
// The offsets of count verses from first on, read in one pass (what NoteOffset gives for
// each, 0 where the index ends or the slot is closed).
std::vector<int32_t> NoteOffsets(Reader& r, int slot, int32_t first, int32_t count);
// Writes index record verse + 1; false when the slot is closed or the write failed.
bool SetNoteOffset(Reader& r, int slot, int32_t verse, int32_t offset);
// The slot is open and the verse's offset is above 0.
bool HasNote(Reader& r, int slot, int32_t verse);
}  // namespace quorin
