// Verse file: loads the book, chapter and verse tables at start.
#pragma once

namespace quorin {
struct Reader;
void LoadVerseFile(Reader& r);
}  // namespace quorin
