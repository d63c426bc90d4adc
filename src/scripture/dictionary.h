// Dictionary: the words of the text by number, in memory as far as the pool allows and
// in QUORIN.TMP beyond.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scripture/scripture_state.h"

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
// A missing dictionary ends the program after "M12", the name, "M13". Without spill, no
// QUORIN.TMP is made and the words that do not fit are left out (the command mode gives
// itself a pool that holds them all).
void LoadDictionary(Reader& r, bool spill = true);

// LoadDictionary in parts, so that the start can show its first verse before the rarer
// words are in: each Continue takes the words up to a count (the marks only while asked),
// and the files stay open between parts; QUORIN.TMP is made at the first word that goes
// there, or empty when the load is done. A word asked for beyond the words loaded counts
// in r.scripture().dictionary.beyond_load.
class DictionaryLoad {
 public:
  explicit DictionaryLoad(Reader& r, bool spill = true);
  ~DictionaryLoad();
  DictionaryLoad(const DictionaryLoad&) = delete;
  DictionaryLoad& operator=(const DictionaryLoad&) = delete;
  void Continue(size_t until, bool marks);
  bool Done() const;
  // Whether words went to QUORIN.TMP, which is then to be read only once the load is done.
  bool WordsInFile() const;

 private:
  struct Run;
  std::unique_ptr<Run> run_;
};

// The number LoadDictionary would give the first word equal to `word` (as DictionaryWord
// shows it), read from the configured dictionary file without loading a word: 0 when there
// is none. For a run that only looks its terms up (the command mode's searches that render
// no verse). A missing or unreadable file ends the program as the load does.
uint16_t FindWordInDictionaryFile(Reader& r, std::string_view word);

// Word n, at most 21 characters, in a buffer that the next call overwrites. A number
// outside 1 to the word count gives "?". Words kept in QUORIN.TMP are read from
// r.scripture().dictionary.temp_file; a failed positioning there ends the program.
const std::string& DictionaryWord(Reader& r, uint16_t n);

// Makes the renderer's spans of the words kept in memory (r.scripture().dictionary.word_spans)
// when they do not match the words loaded; the load makes them as it goes.
void PrepareWordText(Reader& r);

// The text of word n, of length `length`, when the word is kept in memory and
// PrepareWordText has run, taken as the word last given; null for a word that
// DictionaryWord must read. kWordCopyBytes may be read from it. Inline: the renderer asks
// for every word of the text. `spans` is d.word_spans, as a loop that keeps its bounds
// in registers passes it.
inline const char* DictionaryWordText(Dictionary& d, std::span<const uint32_t> spans, uint32_t n,
                                      size_t& length) {
  if (n < 1 || n > spans.size()) return nullptr;
  const uint32_t span = spans[n - 1];
  if (span == kWordInFile) return nullptr;
  d.viewed_word = static_cast<uint16_t>(n);
  length = span & ((1u << kSpanLengthBits) - 1);
  return reinterpret_cast<const char*>(d.location_low) + (span >> kSpanLengthBits);
}
inline const char* DictionaryWordText(Dictionary& d, uint32_t n, size_t& length) {
  return DictionaryWordText(d, d.word_spans, n, length);
}

// Word n as DictionaryWord gives it, without copying one kept in memory. The view lasts
// until the next call of either or the next load. d is r.scripture().dictionary.
inline std::string_view DictionaryWordView(Reader& r, Dictionary& d, uint16_t n) {
  size_t length = 0;
  if (const char* text = DictionaryWordText(d, n, length)) return {text, length};
  return DictionaryWord(r, n);
}
}  // namespace quorin
