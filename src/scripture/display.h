// Verse rendering and display: one verse laid out for the screen ("E"), a file ("F"),
// the printer ("I"), the search text buffer ("T"), or only counted ("N").
#pragma once

#include <cstdint>

namespace quorin {
struct Reader;

// Renders the current verse in the mode and gives the number of line breaks written
// (the screen rows the verse takes). "E" writes at the cursor of the current window and
// marks notes; "F" writes to r.scripture().output_file with CR LF line ends; "I" prints;
// "T" appends to r.scripture().verse_text_buffer, however long it grows;
// "N" only counts, without normalising the position or forming its reference.
int ShowVerse(Reader& r, char mode);

// What ShowVerse(r, 'T') does besides rendering the text: the verse's reference formed and
// made current, and shown on the bottom line at a new chapter. False, with nothing done,
// when there is no text to render. For a code scan whose match alone settles the verse.
bool ShowSearchedReference(Reader& r);

// Lays out one token whose unmasked first byte is x, reading the further bytes of a word
// code itself; works on r.scripture().layout.
void RenderToken(Reader& r, uint8_t x, char mode);
}  // namespace quorin
