// Benchmark floors: a verse decoded the plainest way, each word's text from the
// dictionary followed by one space, any other code as its character.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "context/reader.h"
#include "platform/scramble.h"
#include "scripture/coded_text.h"
#include "scripture/dictionary.h"
#include "scripture/scripture_state.h"

namespace quorin::bench {

// Verse v's text, from the coded text held in memory, into buf (grown as needed); the
// view lasts until the next call with the same buffer.
inline std::string_view PlainVerse(Reader& r, int32_t v, std::vector<char>& buf) {
  const std::vector<uint8_t>& text = r.scripture().coded.image;
  Dictionary& d = r.scripture().dictionary;
  PrepareWordText(r);  // the packed words, as the renderer has them (once per load)
  uint32_t start = 0, end = 0;
  VerseCodeRange(r, v, start, end);
  if (end > text.size()) end = static_cast<uint32_t>(text.size());
  if (start > end) start = end;
  // Each code gives at most a shown word and a space; a word is copied kWordCopyBytes at a
  // time.
  const size_t need = (end - start) * (kShownWordLength + 1) + kWordCopyBytes;
  if (buf.size() < need) buf.resize(need);
  char* out = buf.data();
  for (uint32_t i = start; i < end;) {
    const uint8_t c = ScrambleByte(text[i]);
    const uint8_t b1 = i + 1 < end ? ScrambleByte(text[i + 1]) : 0;
    const uint8_t b2 = i + 2 < end ? ScrambleByte(text[i + 2]) : 0;
    i += static_cast<uint32_t>(WordCodeLength(c));
    if (const uint32_t w = WordNumberOfCode(c, b1, b2)) {
      size_t length = 0;
      if (const char* word = DictionaryWordText(d, w, length)) {
        std::memcpy(out, word, kWordCopyBytes);
      } else {
        const std::string_view view = DictionaryWordView(r, d, static_cast<uint16_t>(w));
        length = std::min(view.size(), kShownWordLength);
        std::memcpy(out, view.data(), length);
      }
      out += length;
      *out++ = ' ';
    } else {
      *out++ = static_cast<char>(c);
    }
  }
  return {buf.data(), static_cast<size_t>(out - buf.data())};
}

}  // namespace quorin::bench
