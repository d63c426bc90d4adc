// Coded verse text: opening QUORIN.COD with its retry prompt, the byte reader of the
// code stream, and the mapping between verses and byte ranges.
#pragma once

#include <cstdint>

#include "scripture/scripture_state.h"
#include "scripture/word_code.h"

namespace quorin {
struct Reader;

// Opens the configured verse text file and records its size. While it cannot be opened,
// asks on the status line for the disk to be put back; Esc there ends the program.
void OpenCodedText(Reader& r);
// Ends the start with "M12", the name and "M13C" when the open file cannot be the text of
// the loaded verses: every verse takes a byte at least (its line end), so the file must
// reach past the start of the last one. An empty file is never a text of empty verses.
void CheckCodedTextSize(Reader& r);
// Reads the whole open file into memory, once per opening, so that the reads that follow
// copy from there instead of asking the system: a search, which reads the text through,
// calls it first (start-up, which reads a page, does not pay for it). A failed read
// leaves the reads to the file.
void LoadCodedTextImage(Reader& r);
// Empties the read buffer so the next read fills it (start-up).
void ResetCodedTextBuffer(Reader& r);
// Positions the file at offset and empties the buffer; reopens the file when that fails.
void SeekCodedText(Reader& r, uint32_t offset);
// The next raw (still masked) byte through the reader's 80-byte buffer; more is false at
// the end of the file, the last byte being delivered again.
uint8_t NextCodeByte(Reader& r, bool& more);
// Whether NextCodeByte has a byte in its buffer, to give without reading.
inline bool CodeByteBuffered(const CodedTextReader& t) {
  return t.buffer_pos < t.delivered;
}
// NextCodeByte with its common case, a byte still in the buffer, inline: the renderer's
// inner loop takes every byte of the text through it. t is r.scripture().coded.
inline uint8_t NextCodeByteFast(Reader& r, CodedTextReader& t, bool& more) {
  if (CodeByteBuffered(t)) {
    more = true;
    return t.buffer[t.buffer_pos++];
  }
  return NextCodeByte(r, more);
}
uint32_t CodedTextSize(const Reader& r);
// The byte range [start, end) of verse v's codes; an empty range at 0 for a verse outside
// the text. chapter, when given, is taken for v's chapter if it holds v, which spares the
// search for it (a normalised position has it).
void VerseCodeRange(Reader& r, int32_t v, uint32_t& start, uint32_t& end, int chapter = 0);
// Makes the verse whose range holds offset p the current position (normalised).
void VerseAtCodeOffset(Reader& r, uint32_t p);

}  // namespace quorin
