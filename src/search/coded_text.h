// Coded verse text: opening QUORIN.COD with its retry prompt, the byte reader of the
// code stream, and the mapping between verses and byte ranges.
#pragma once

#include <cstdint>

namespace quorin {
struct Reader;

// Opens the configured verse text file and records its size. While it cannot be opened,
// asks on the status line for the disk to be put back; Esc there ends the program.
void OpenCodedText(Reader& r);
// Empties the read buffer so the next read fills it (start-up).
void ResetCodedTextBuffer(Reader& r);
// Positions the file at offset and empties the buffer; reopens the file when that fails.
void SeekCodedText(Reader& r, uint32_t offset);
// The next raw (still masked) byte through the reader's 80-byte buffer; more is false at
// the end of the file, the last byte being delivered again.
uint8_t NextCodeByte(Reader& r, bool& more);
uint32_t CodedTextSize(const Reader& r);
// The byte range [start, end) of verse v's codes; an empty range at 0 for a verse outside
// the text.
void VerseCodeRange(Reader& r, int32_t v, uint32_t& start, uint32_t& end);
// Makes the verse whose range holds offset p the current position (normalised).
void VerseAtCodeOffset(Reader& r, uint32_t p);

// The number of bytes of the word code that starts with the unmasked byte c (1 for any
// other code), and the word number of a complete code (0 when c starts no word code).
int WordCodeLength(uint8_t c);
uint32_t WordNumberOfCode(uint8_t c, uint8_t b1, uint8_t b2);
}  // namespace quorin
