// Word search state: the dictionary, the coded verse text reader, the compiled search
// expression and the search settings.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

inline constexpr int kMaxWords = 22999;
inline constexpr int kMaxTerms = 15;
inline constexpr size_t kShownWordLength = 21;

// The renderer's copy of the words kept in memory: each one's span in a packed text, its
// offset above kSpanLengthBits and its length below, kWordInFile for a word read from
// QUORIN.TMP. The text ends with kWordCopyBytes spare bytes, so that a copy of that fixed
// length from the start of any word stays inside it.
inline constexpr int kSpanLengthBits = 5;
inline constexpr uint32_t kWordInFile = 0xFFFFFFFF;
inline constexpr size_t kWordCopyBytes = 24;
static_assert(kShownWordLength < (1u << kSpanLengthBits) && kShownWordLength <= kWordCopyBytes);

struct Dictionary {
  uint16_t word_count = 0;
  // Reserved at start in the pool: the two 16-bit halves of each entry's location (for
  // a word in memory the distance of its text from location_low, which lies before every
  // word; for a word in the temporary file its record's offset there) and one flag byte
  // (1: in memory).
  uint8_t* location_low = nullptr;
  uint8_t* location_high = nullptr;
  uint8_t* in_memory = nullptr;
  std::FILE* temp_file = nullptr;  // QUORIN.TMP, open for reading during the run
  std::string temp_path;           // its full host path
  std::string result;              // the shared result of DictionaryWord
  // A word kept in memory that DictionaryWordText gave after result was last set: then
  // the last word given, which the diagnostic of a failed read names, is that one.
  uint16_t viewed_word = 0;
  // Spans (index n - 1) and packed text, made on first use after the dictionary loads: a
  // few compact arrays where the frequent words lie together, not four tables and the pool.
  // Host memory outside the pool budget, a copy of what the pool already holds.
  std::vector<uint32_t> word_spans;
  std::vector<char> word_text;

  // Where entry n (1-based) is: see location_low.
  uint32_t Location(uint16_t n) const {
    const size_t i = 2 * static_cast<size_t>(n - 1);
    return static_cast<uint32_t>(location_low[i]) |
           static_cast<uint32_t>(location_low[i + 1]) << 8 |
           static_cast<uint32_t>(location_high[i]) << 16 |
           static_cast<uint32_t>(location_high[i + 1]) << 24;
  }
  // The text of word n kept in memory, cut to the length a word is shown with.
  std::string_view InMemory(uint16_t n) const {
    const uint8_t* text = location_low + Location(n);
    return {reinterpret_cast<const char*>(text + 1), std::min<size_t>(text[0], kShownWordLength)};
  }
};

struct CodedTextReader {
  std::FILE* file = nullptr;
  uint32_t size = 0;
  uint32_t file_offset = 0;  // where the next block read starts
  std::array<uint8_t, 80> buffer{};
  uint32_t delivered = 80;
  uint32_t buffer_pos = 81;
  // The whole file, read by LoadCodedTextImage, so that filling the buffer is a copy and
  // not two system calls per verse. Host memory outside the pool budget: the pool models
  // the program's own heap, which never holds the text. Until it is read (or when the read
  // fails), the buffer is filled from the file.
  std::vector<uint8_t> image;
  bool image_loaded = false;
};

struct SearchQuery {
  int term_count = 0;
  std::array<std::string, kMaxTerms> terms;
  std::array<bool, kMaxTerms> term_fold{};
  std::array<bool, kMaxTerms> term_result{};
  std::string formula;
  int counted_term = 0;
  bool marker_search = false;
};

struct SearchState {
  Dictionary dictionary;
  CodedTextReader coded;
  std::string expression;  // as typed, at most 75 characters
  SearchQuery query;
  bool fold = false;  // the folding switch of SearchFold

  std::string start_reference, end_reference;
  bool collect = false;
  char unit = 'V';
  int unit_count = 1;
  std::string unit_field;
  uint32_t occurrence_count = 0;
  uint32_t hit_count = 0;
  std::string last_listed_reference;
  uint32_t start_ticks = 0;
  bool stop = false;
  uint8_t last_key = 0;
  // A silent collecting code scan writes its hit report only when the screen may show
  // it: pending since the last hit, drawn at a poll once the clock has moved.
  bool report_pending = false;
  uint32_t report_ticks = 0;  // when the status line was last written by the scan
  char mode = 'R';            // of the running search; decides how the counted term counts

  std::string folded_text;  // MatchTerm's folded copy of the search text (reused storage)
};

}  // namespace quorin
