// Word search state: the compiled search expression and the search settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quorin {

inline constexpr int kMaxTerms = 15;

struct SearchQuery {
  int term_count = 0;
  std::array<std::string, kMaxTerms> terms;
  std::array<bool, kMaxTerms> term_fold{};
  std::array<bool, kMaxTerms> term_result{};
  std::string formula;
  int counted_term = 0;
  bool marker_search = false;
};

// A cell of the screen that shows a matched word of the verse a search stopped at: the
// attribute it had, and the one the highlight gave it.
struct MarkedCell {
  int col = 0, row = 0;
  uint8_t ch = 0, attr = 0, marked_attr = 0;
};

struct SearchState {
  std::string expression;  // as typed, at most 75 characters
  SearchQuery query;
  bool fold = false;  // the folding switch of SearchFold

  std::string start_reference, end_reference;
  char unit = 'V';
  int unit_count = 1;
  std::string unit_field;
  uint32_t occurrence_count = 0;
  uint32_t hit_count = 0;      // a code scan counts every place of term 1 in a verse found
  uint32_t passage_count = 0;  // verses (or units) found, each once
  int32_t last_passage_verse = 0;
  std::string last_listed_reference;
  uint32_t start_ticks = 0;
  bool stop = false;
  uint8_t last_key = 0;
  // A silent collecting code scan writes its hit report only when the screen may show
  // it: pending since the last hit, drawn at a poll once the clock has moved.
  bool report_pending = false;
  uint32_t report_ticks = 0;  // when the status line was last written by the scan
  char mode = 'R';            // of the running search; decides how the counted term counts

  // The matched words of the verse the last search stopped at, highlighted until the next
  // move.
  std::vector<MarkedCell> marked;

  std::string folded_text;  // MatchTerm's folded copy of the search text (reused storage)
};

}  // namespace quorin
