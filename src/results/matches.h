// Search matches in a verse's text: the places of the counted term (or of term 1) as the
// last search found them, the verses of the open list with their matches, and the
// concordance line that marks them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {
struct Reader;

// A span of a verse's text: [start, start + length).
struct TextSpan {
  size_t start = 0;
  size_t length = 0;
  bool operator==(const TextSpan&) const = default;
};

// The places of the term the results show in a verse's search text (cp437): the counted
// term, else term 1, under its own fold. After a code scan a one-word term is a whole word,
// as its code is; otherwise any place of its text, as a unit scan matches it.
std::vector<TextSpan> FindMatches(const Reader& r, std::string_view text);

struct ResultVerse {
  int32_t verse = 0;
  int book = 0;
  std::string reference;  // the reference text
  std::string text;       // the search text (cp437)
  std::vector<TextSpan> matches;
};

struct Results {
  std::vector<ResultVerse> verses;
  uint32_t occurrences = 0;
};

// Verse v rendered and matched; the current position and reference are left as they were.
ResultVerse ResultOfVerse(Reader& r, int32_t v);
// The verses of the open list, each once, in list order. False when no list is open or it
// cannot be read (the failure recorded for CheckListIO).
bool GatherListResults(Reader& r, Results& out);

// One line of the concordance (cp437, no line end): reference, tab, the verse with each
// match between open and close.
std::string ConcordanceLine(const ResultVerse& v, std::string_view open, std::string_view close);
}  // namespace quorin
