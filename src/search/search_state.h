// Word search state: the dictionary, the coded verse text reader, the compiled search
// expression and the search settings.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quorin {

inline constexpr int kMaxWords = 22999;
inline constexpr int kMaxTerms = 15;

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
};

struct CodedTextReader {
  std::FILE* file = nullptr;
  uint32_t size = 0;
  uint32_t file_offset = 0;  // where the next block read starts
  std::array<uint8_t, 80> buffer{};
  uint32_t delivered = 80;
  uint32_t buffer_pos = 81;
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
  char mode = 'R';  // of the running search; decides how the counted term counts

  std::string folded_text;  // MatchTerm's folded copy of the search text (reused storage)
};

}  // namespace quorin
