// Search engine: a search over the verse range by code scan ("R", "A") or unit scan
// ("L", "C"), with its reports.
#pragma once

namespace quorin {
struct Reader;
void RunSearch(Reader& r, char mode);
// Takes the highlight off the matched words of the verse the last search stopped at.
void ClearHitMarks(Reader& r);
}  // namespace quorin
