// Search matches: where the term the results show stands in a verse, the open list's
// verses gathered with them, and the concordance line.
#include "results/matches.h"

#include <set>

#include "context/reader.h"
#include "lists/list_file.h"
#include "lists/list_state.h"
#include "screen/areas.h"
#include "screen/folding.h"
#include "scripture/display.h"
#include "scripture/position.h"
#include "scripture/reference.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"
#include "search/expression.h"
#include "search/search_state.h"

namespace quorin {
namespace {

bool IsWordLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 128 && c <= 167);
}

}  // namespace

std::vector<TextSpan> FindMatches(const Reader& r, std::string_view text) {
  const SearchState& s = r.search();
  const SearchQuery& q = s.query;
  std::vector<TextSpan> out;
  const int t = q.counted_term >= 1 && q.counted_term <= q.term_count ? q.counted_term : 1;
  if (q.term_count < t) return out;
  const std::string& w = q.terms[static_cast<size_t>(t - 1)];
  if (w.empty()) return out;
  const bool fold = q.term_fold[static_cast<size_t>(t - 1)];
  // Folded a character at a time: FoldText keeps to a dictionary word's length.
  std::string folded;
  std::string_view hay = text;
  if (fold) {
    folded.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i)
      folded[i] = static_cast<char>(FoldChar(static_cast<uint8_t>(text[i])));
    hay = folded;
  }
  // A code scan finds term 1 by its code: the whole word, not its letters inside another.
  // The other terms it tests as the unit scan does, anywhere in the text.
  const bool whole = (s.mode == 'R' || s.mode == 'A') && t == 1 && TermIsOneWord(w);
  for (size_t at = hay.find(w); at != std::string_view::npos; at = hay.find(w, at + 1)) {
    const size_t end = at + w.size();
    if (whole && ((at > 0 && IsWordLetter(static_cast<uint8_t>(hay[at - 1]))) ||
                  (end < hay.size() && IsWordLetter(static_cast<uint8_t>(hay[end])))))
      continue;
    // Marked places do not overlap: a mark is a span of the verse shown once.
    if (!out.empty() && at < out.back().start + out.back().length) continue;
    out.push_back({at, w.size()});
  }
  return out;
}

ResultVerse ResultOfVerse(Reader& r, int32_t v) {
  ScriptureState& st = r.scripture();
  const Position kept = st.pos;
  const std::string kept_reference = st.current_reference;
  ResultVerse out;
  st.pos.v = v;
  NormalizePosition(r);
  out.verse = st.pos.v;
  out.book = st.pos.b;
  out.reference = FormatReference(r);
  ShowVerse(r, VerseOut::Text(out.text));
  // The search text leads with the reference, which the results show apart.
  if (out.text.compare(0, out.reference.size(), out.reference) == 0) {
    const size_t words = out.text.find_first_not_of(' ', out.reference.size());
    out.text.erase(0, words == std::string::npos ? out.text.size() : words);
  }
  out.matches = FindMatches(r, out.text);
  st.pos = kept;
  st.current_reference = kept_reference;
  return out;
}

bool GatherListResults(Reader& r, Results& out) {
  out = Results{};
  std::vector<std::string> lines;
  if (!r.list().open || !ReadListLines(r, lines)) return false;
  ScriptureState& st = r.scripture();
  const Position kept = st.pos;
  std::set<int32_t> seen;
  for (const std::string& line : lines) {
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    const ParsedReference p = ParseReference(r, line);
    if (p.pos.v < 1 || p.pos.v > st.verses.V || !seen.insert(p.pos.v).second) continue;
    out.verses.push_back(ResultOfVerse(r, p.pos.v));
    out.occurrences += static_cast<uint32_t>(out.verses.back().matches.size());
  }
  st.pos = kept;
  // Rendering a verse may write its reference on the bottom line: the current one again.
  ShowCurrentReference(r.scr, st.current_reference);
  return true;
}

std::string ConcordanceLine(const ResultVerse& v, std::string_view open, std::string_view close) {
  std::string line = v.reference + '\t';
  size_t at = 0;
  for (const TextSpan& m : v.matches) {
    line.append(v.text, at, m.start - at);
    line.append(open);
    line.append(v.text, m.start, m.length);
    line.append(close);
    at = m.start + m.length;
  }
  line.append(v.text, at, std::string::npos);
  return line;
}

}  // namespace quorin
