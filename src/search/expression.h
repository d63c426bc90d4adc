// Search expressions: terms between slashes with operator words, compiled into a query;
// term matching against the search text, the boolean formula, and term byte patterns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {
struct Reader;
struct SearchQuery;
bool ParseSearchExpression(Reader& r);
// Whether term t occurs in the search text (under the fold the state names).
bool MatchTerm(Reader& r, int t, std::string_view text);
// The formula over the term results already in the query.
bool EvaluateFormula(Reader& r);
// The formula over the search text: the results of the terms before `first` taken from the
// query, the others matched (each under its own fold) only where they can still decide the
// formula, and the counted term always, as it counts in every unit tested.
bool MatchFormula(Reader& r, int first, std::string_view text);
// The masked byte pattern of the term's words in the coded text; empty (after "M63")
// when a word is not in the dictionary.
std::string TermPattern(Reader& r, const std::string& term);
// The codes a term's words and characters may have in the coded text, token by token, each
// masked: under the fold switch every character and dictionary word that folds to the token,
// otherwise the token's exact word (or the character itself). missing is the first token
// that has none, when there is one: then nothing can match the term and tokens is empty.
struct TermCodes {
  std::vector<std::vector<std::string>> tokens;
  std::string missing;
  std::array<bool, 256> first_byte{};  // the first bytes of the first token's codes
};
TermCodes TermCodesOf(Reader& r, const std::string& term, bool fold);
// How many times the term's codes follow one another from a code's start in the codes
// [codes, codes + n) of one verse.
size_t CountTermCodes(const uint8_t* codes, size_t n, const TermCodes& term);
// Whether the formula is false whenever term t is, whatever the other terms give: a code
// scan then needs to look only where term t's codes are.
bool FormulaNeedsTerm(const SearchQuery& q, int t);
// Whether the term is one word of letters that TermPattern turns whole into one code: a
// match of that code at a code's start then puts the term's text in the verse's search text.
bool TermIsOneWord(const std::string& term);
// The leftmost occurrence of the pattern of `length` bytes in [h, h + n), or null: the code
// scan looks for a term's byte pattern with it, and a term is looked for in the search text.
const uint8_t* FindPattern(const uint8_t* h, size_t n, const uint8_t* p, size_t length);
}  // namespace quorin
