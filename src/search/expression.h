// Search expressions: terms between slashes with operator words, compiled into a query;
// term matching against the search text, the boolean formula, and term byte patterns.
#pragma once

#include <string>

namespace quorin {
struct Reader;
bool ParseSearchExpression(Reader& r);
bool MatchTerm(Reader& r, int t);
bool EvaluateFormula(Reader& r);
// The masked byte pattern of the term's words in the coded text; empty (after "M63")
// when a word is not in the dictionary.
std::string TermPattern(Reader& r, const std::string& term);
}  // namespace quorin
