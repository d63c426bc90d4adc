// Coded verse text: opening QUORIN.COD with its retry prompt, the byte reader of the
// code stream, and the mapping between verses and byte ranges.
#pragma once

#include <cstdint>

namespace quorin {
struct Reader;
void OpenCodedText(Reader& r);
// Empties the read buffer so the next read fills it (start-up).
void ResetCodedTextBuffer(Reader& r);
void SeekCodedText(Reader& r, uint32_t offset);
// The next raw (still masked) byte through the reader's 80-byte buffer; more is false at
// the end of the file, the last byte being delivered again.
uint8_t NextCodeByte(Reader& r, bool& more);
uint32_t CodedTextSize(const Reader& r);
void VerseCodeRange(Reader& r, int32_t v, uint32_t& start, uint32_t& end);
void VerseAtCodeOffset(Reader& r, uint32_t p);
}  // namespace quorin
