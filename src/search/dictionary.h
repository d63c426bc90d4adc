// Dictionary: the words of the text by number, in memory as far as the pool allows and
// in QUORIN.TMP beyond.
#pragma once

#include <cstdint>
#include <string>

namespace quorin {
struct Reader;
// Reserves the three entry tables in the pool (start-up, before the loaders run).
void ReserveDictionaryTables(Reader& r);
void LoadDictionary(Reader& r);
const std::string& DictionaryWord(Reader& r, uint16_t n);
}  // namespace quorin
