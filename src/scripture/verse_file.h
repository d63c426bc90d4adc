// Verse file: loads the book, chapter and verse tables at start.
#pragma once

#include <cstdint>
#include <string>

namespace quorin {
struct Reader;
struct VerseData;

// Loads the configured verse file into the verse tables, the verse table itself through
// the pool, with the progress line ("M49", then a "*" per 8,192 bytes) at the cursor. A
// missing file, or one whose counts or tables the reader cannot use, ends the program
// after "M12", the name, "M13"; a pool too small for the verse table after "M84".
void LoadVerseFile(Reader& r);

// Why the counts and tables just read cannot be used; empty when they can. file_size is
// the length of the whole file.
std::string VerseFileProblem(const VerseData& d, int64_t file_size);
}  // namespace quorin
