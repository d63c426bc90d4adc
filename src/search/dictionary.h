// Dictionary: the words of the text by number, in memory as far as the pool allows and
// in QUORIN.TMP beyond.
#pragma once

#include <cstdint>
#include <string>

namespace quorin {
struct Reader;

inline constexpr const char* kTempWordFile = "QUORIN.TMP";
inline constexpr size_t kDictionaryTableBytes = 45998 + 45998 + 22999;

// Reserves the three entry tables in the pool (start-up, before the loaders run). A pool
// too small to hold them leaves the dictionary without tables: it then loads no word.
void ReserveDictionaryTables(Reader& r);

// Reads the configured dictionary, one word a line (its first 23 characters), keeping
// each word in the pool while at least its length + 50 bytes are free and writing the
// rest to QUORIN.TMP in the current directory, which it leaves closed. Stops at 22,999
// words, or when 26 bytes or less are free. Writes "-" at the cursor every 2,000 words.
// A missing dictionary ends the program after "M12", the name, "M13".
void LoadDictionary(Reader& r);

// Word n, at most 21 characters, in a buffer that the next call overwrites. A number
// outside 1 to the word count gives "?". Words kept in QUORIN.TMP are read from
// r.search.dictionary.temp_file; a failed positioning there ends the program.
const std::string& DictionaryWord(Reader& r, uint16_t n);
}  // namespace quorin
