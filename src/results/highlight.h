// Highlight in the text: the matched words of the verse a search stopped at, shown in
// reverse on the screen until the next move. The printout and the files are not touched.
#pragma once

namespace quorin {
struct Reader;

// The verse shown from (col, row) to the cursor at (end_col, end_row) of the page: every
// place of the term the results show (the counted term, else term 1) gets the match
// attribute, and the cells are kept for ClearHitMarks.
void MarkHitVerse(Reader& r, int col, int row, int end_col, int end_row);
}  // namespace quorin
