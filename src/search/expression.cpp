// Search expressions: the typed expression compiled into terms and a formula, the test of
// one term against the search text, and the byte pattern a term has in the coded text.
#include "search/expression.h"

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "context/reader.h"
#include "platform/keys.h"
#include "platform/scramble.h"
#include "screen/areas.h"
#include "screen/folding.h"
#include "screen/hotkeys.h"
#include "scripture/dictionary.h"
#include "scripture/scripture_state.h"
#include "scripture/word_code.h"
#include "search/search_state.h"

namespace quorin {
namespace {

constexpr size_t kMaxTermLength = 80;
constexpr size_t kMaxPatternLength = 255;
constexpr size_t kMaxTokenLength = 23;

// A character of a term that asks for the markers in the search text: the marker
// characters and the note mark "°", which the text otherwise leaves out.
bool AsksForMarkers(uint8_t c) {
  return c == '#' || c == '*' || c == kNoteMarker1;
}

// The formula holds the whole expression: cut short, it would leave terms out of the
// result, or a group open, and answer another question than the one typed.
void AppendFormula(SearchQuery& q, char c) {
  q.formula.push_back(c);
}

bool TermResult(const SearchQuery& q, int t) {
  return t >= 1 && t <= q.term_count && q.term_result[static_cast<size_t>(t - 1)];
}

bool Combine(char op, bool value, bool operand) {
  switch (op) {
    case 'O':
      return value || operand;
    case 'X':
      return value != operand;
    default:
      return value && operand;
  }
}

// Whether an operand can still change the value: not after a false under ET, nor after
// a true under OU.
bool Decides(char op, bool value) {
  return !(op == 'E' && !value) && !(op == 'O' && value);
}

// One level of the formula, from position f up to its closing parenthesis; f and t move on.
// term(t) gives term t's result; it is asked only for the terms whose result can still
// decide the value, and none at all when the level is not needed.
template <typename TermFn>
bool EvaluateGroup(const std::string& formula, size_t& f, int& t, TermFn& term, bool needed) {
  char op = 'E';
  bool value = true;
  char last = 0;
  while (f < formula.size() && last != ')') {
    last = formula[f++];
    const bool decides = needed && Decides(op, value);
    switch (last) {
      case '/': {
        const int k = t++;
        if (decides) value = Combine(op, value, term(k));
        break;
      }
      case 'N':
        if (f < formula.size() && formula[f] == '(') {
          ++f;
          const bool group = EvaluateGroup(formula, f, t, term, decides);
          if (decides) value = Combine(op, value, !group);
        } else {
          const int k = t++;
          if (decides) value = Combine(op, value, !term(k));
          ++f;  // the slash of the negated term
        }
        break;
      case '(': {
        const bool group = EvaluateGroup(formula, f, t, term, decides);
        if (decides) value = Combine(op, value, group);
        break;
      }
      case ')':
        break;
      default:
        op = last;
        break;
    }
  }
  return value;
}

// Occurrences of w in text, each starting one character after the previous one's start;
// stops at the first when all is false.
uint32_t CountOccurrences(std::string_view text, std::string_view w, bool all) {
  const auto* h = reinterpret_cast<const uint8_t*>(text.data());
  const auto* p = reinterpret_cast<const uint8_t*>(w.data());
  uint32_t n = 0;
  size_t from = 0;
  while (const uint8_t* at = FindPattern(h + from, text.size() - from, p, w.size())) {
    ++n;
    if (!all) return n;
    from = static_cast<size_t>(at - h) + 1;
  }
  return n;
}

bool IsPatternLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 128 && c <= 167);
}

// The canonical code of word n in the coded text, each byte masked.
void AppendWordCode(std::string& out, unsigned n) {
  const WordCode code = EncodeWord(n);
  for (int i = 0; i < code.length; ++i)
    out.push_back(static_cast<char>(ScrambleByte(code.bytes[static_cast<size_t>(i)])));
}

// The number of the first dictionary word equal to token, 0 when there is none.
unsigned FindWord(Reader& r, const std::string& token) {
  Dictionary& d = r.scripture().dictionary;
  if (d.left_in_file) return FindWordInDictionaryFile(r, token);
  PrepareWordText(r);
  const unsigned count = d.word_count;
  for (unsigned n = 1; n <= count; ++n)
    if (DictionaryWordView(r, d, static_cast<uint16_t>(n)) == token) return n;
  return 0;
}

}  // namespace

namespace {

// The leftmost occurrence among the starts [i, starts): sixteen candidate starts at a time
// sifted by the pattern's first and last bytes together, so that a common byte alone rarely
// stops the scan; only the survivors are compared whole. length is at least 2.
const uint8_t* FindFrom(const uint8_t* h, size_t i, size_t starts, const uint8_t* p,
                        size_t length) {
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(static_cast<char>(p[0]));
  const __m128i last = _mm_set1_epi8(static_cast<char>(p[length - 1]));
  for (; i + 16 <= starts; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + length - 1));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    while (mask != 0) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
      if (std::memcmp(h + i + bit + 1, p + 1, length - 2) == 0) return h + i + bit;
      mask &= mask - 1;
    }
  }
#endif
  for (; i < starts; ++i)
    if (h[i] == p[0] && h[i + length - 1] == p[length - 1] && std::memcmp(h + i, p, length) == 0)
      return h + i;
  return nullptr;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define QUORIN_FIND_AVX2 1
// The same sifting, thirty-two starts at a time, on a processor that has the instructions.
__attribute__((target("avx2"))) const uint8_t* FindAvx2(const uint8_t* h, size_t starts,
                                                        const uint8_t* p, size_t length) {
  const __m256i first = _mm256_set1_epi8(static_cast<char>(p[0]));
  const __m256i last = _mm256_set1_epi8(static_cast<char>(p[length - 1]));
  size_t i = 0;
  for (; i + 32 <= starts; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i + length - 1));
    unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
    while (mask != 0) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
      if (std::memcmp(h + i + bit + 1, p + 1, length - 2) == 0) return h + i + bit;
      mask &= mask - 1;
    }
  }
  return FindFrom(h, i, starts, p, length);
}
#endif

}  // namespace

// The leftmost occurrence of the pattern in [h, h + n), or null.
const uint8_t* FindPattern(const uint8_t* h, size_t n, const uint8_t* p, size_t length) {
  if (length == 0 || n < length) return nullptr;
  if (length == 1) return static_cast<const uint8_t*>(std::memchr(h, p[0], n));
  const size_t starts = n - length + 1;
#if defined(QUORIN_FIND_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && starts >= 32) return FindAvx2(h, starts, p, length);
#endif
  return FindFrom(h, 0, starts, p, length);
}

bool ParseSearchExpression(Reader& r) {
  SearchState& s = r.search();
  SearchQuery& q = s.query;
  q = SearchQuery{};
  s.fold = false;
  s.occurrence_count = 0;
  s.hit_count = 0;
  s.passage_count = 0;
  s.last_passage_verse = 0;
  int depth = 0;
  int fold_depth = 0;
  bool ok = true;

  const std::string& e = s.expression;
  const std::string from = r.Msg("MEXT");
  const std::string to = r.Msg("MEXF");
  size_t p = 0;
  while (p < e.size() && ok) {
    const uint8_t c = TranslateKey(UpCase(static_cast<uint8_t>(e[p])), from, to);
    switch (c) {
      case ' ':
        p += 1;
        break;
      case 'M':
        p += 3;
        if (!s.fold) {
          s.fold = true;
          fold_depth = depth;
        }
        break;
      case 'F':
        p += 4;
        q.counted_term = q.term_count + 1;
        break;
      case '/': {
        p += 1;
        if (q.term_count == kMaxTerms) {
          ok = false;  // the query has room for no further term
          break;
        }
        std::string term;
        while (p < e.size() && e[p] != '/') {
          const uint8_t ch = static_cast<uint8_t>(e[p++]);
          if (AsksForMarkers(ch)) q.marker_search = true;
          if (term.size() < kMaxTermLength)
            term.push_back(static_cast<char>(SearchFold(s.fold, ch)));
        }
        p += 1;
        const size_t t = static_cast<size_t>(q.term_count++);
        q.terms[t] = term;
        q.term_fold[t] = s.fold;
        AppendFormula(q, '/');
        if (s.fold && fold_depth >= depth) s.fold = false;
        break;
      }
      case 'E':
      case 'O':
        AppendFormula(q, static_cast<char>(c));
        p += 2;
        break;
      case 'N':
      case 'X':
        AppendFormula(q, static_cast<char>(c));
        p += 3;
        break;
      case '(':
        AppendFormula(q, '(');
        p += 1;
        ++depth;
        break;
      case ')':
        if (depth == 0) {
          ok = false;  // closes no group
          break;
        }
        AppendFormula(q, ')');
        p += 1;
        --depth;
        break;
      case '[':
        while (p + 1 < e.size() && e[p] != ']') ++p;
        p += 1;
        break;
      default:
        ok = false;
        break;
    }
  }
  if (depth != 0) ok = false;  // a group left open
  // A refused expression leaves nothing to search: a part of it could find what the whole
  // would not.
  if (!ok) {
    q = SearchQuery{};
    s.fold = false;
  }
  r.scripture().show_markers = q.marker_search;
  return ok;
}

bool MatchTerm(Reader& r, int t, std::string_view text) {
  SearchState& s = r.search();
  const SearchQuery& q = s.query;
  if (t < 1 || t > q.term_count) return false;
  const std::string& w = q.terms[static_cast<size_t>(t - 1)];
  const bool counted = t == q.counted_term;
  const bool every_occurrence = s.mode == 'C' || s.mode == 'L';

  if (w.empty()) {
    if (counted) ++s.occurrence_count;  // once, whatever the mode
    return true;
  }

  if (s.fold) {
    // FoldChar of every byte, looked up: a unit scan folds the whole text once per term.
    static const std::array<uint8_t, 256> kFold = [] {
      std::array<uint8_t, 256> table{};
      for (size_t c = 0; c < table.size(); ++c) table[c] = FoldChar(static_cast<uint8_t>(c));
      return table;
    }();
    std::string& folded = s.folded_text;
    folded.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i)
      folded[i] = static_cast<char>(kFold[static_cast<uint8_t>(text[i])]);
    text = folded;
  }
  const uint32_t n = CountOccurrences(text, w, counted && every_occurrence);
  if (n == 0) return false;
  if (counted) s.occurrence_count += every_occurrence ? n : 1;
  return true;
}

bool EvaluateFormula(Reader& r) {
  const SearchQuery& q = r.search().query;
  auto result = [&q](int t) { return TermResult(q, t); };
  size_t f = 0;
  int t = 1;
  return EvaluateGroup(q.formula, f, t, result, true);
}

bool MatchFormula(Reader& r, int first, std::string_view text) {
  SearchState& s = r.search();
  SearchQuery& q = s.query;
  auto match = [&r, &s, &q, text](int t) {
    s.fold = q.term_fold[static_cast<size_t>(t - 1)];
    return q.term_result[static_cast<size_t>(t - 1)] = MatchTerm(r, t, text);
  };
  // The counted term counts in every unit, whatever the formula makes of it.
  const int counted = q.counted_term;
  if (counted >= first && counted <= q.term_count) match(counted);
  auto result = [&](int t) {
    if (t < 1 || t > q.term_count) return false;
    if (t < first || t == counted) return q.term_result[static_cast<size_t>(t - 1)];
    return match(t);
  };
  size_t f = 0;
  int t = 1;
  return EvaluateGroup(q.formula, f, t, result, true);
}

bool TermIsOneWord(const std::string& term) {
  // A longer token is cut to its first letters, which the match alone would not prove.
  if (term.empty() || term.size() > kMaxTokenLength) return false;
  for (char c : term)
    if (!IsPatternLetter(static_cast<uint8_t>(c))) return false;
  // One character above the letters' codes would be matched as a word code's first byte.
  return term.size() > 1 || static_cast<uint8_t>(term[0]) < kFirstWordByte;
}

namespace {

// The term's tokens from left to right: runs of letters, cut at 23 characters, and single
// characters; blanks and controls between them count for nothing.
std::vector<std::string> Tokens(const std::string& term) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < term.size()) {
    while (i < term.size() && static_cast<uint8_t>(term[i]) <= 32) ++i;
    if (i >= term.size()) break;
    std::string token;
    if (IsPatternLetter(static_cast<uint8_t>(term[i]))) {
      while (i < term.size() && IsPatternLetter(static_cast<uint8_t>(term[i]))) {
        if (token.size() < kMaxTokenLength) token.push_back(term[i]);
        ++i;
      }
    } else {
      token.push_back(term[i++]);
    }
    out.push_back(token);
  }
  return out;
}

std::string MaskedByte(uint8_t c) {
  return std::string(1, static_cast<char>(ScrambleByte(c)));
}

// Every code that a folded token may have: the characters and the dictionary words that
// fold to it.
std::vector<std::string> FoldedCodes(Reader& r, const std::string& token) {
  std::vector<std::string> codes;
  if (token.size() == 1)
    for (unsigned c = 1; c < kFirstWordByte; ++c)
      if (FoldChar(static_cast<uint8_t>(c)) == static_cast<uint8_t>(token[0]))
        codes.push_back(MaskedByte(static_cast<uint8_t>(c)));
  PrepareWordText(r);
  Dictionary& d = r.scripture().dictionary;
  const unsigned count = d.word_count;
  for (unsigned n = 1; n <= count; ++n) {
    const std::string_view w = DictionaryWordView(r, d, static_cast<uint16_t>(n));
    if (w.size() != token.size()) continue;
    size_t i = 0;
    while (i < w.size() && FoldChar(static_cast<uint8_t>(w[i])) == static_cast<uint8_t>(token[i]))
      ++i;
    if (i < w.size()) continue;
    std::string code;
    AppendWordCode(code, n);
    codes.push_back(code);
  }
  return codes;
}

}  // namespace

TermCodes TermCodesOf(Reader& r, const std::string& term, bool fold) {
  TermCodes out;
  for (const std::string& token : Tokens(term)) {
    std::vector<std::string> codes;
    if (fold) {
      codes = FoldedCodes(r, token);
    } else if (token.size() == 1 && static_cast<uint8_t>(token[0]) < 168) {
      codes.push_back(MaskedByte(static_cast<uint8_t>(token[0])));
    } else if (const unsigned n = FindWord(r, token)) {
      codes.emplace_back();
      AppendWordCode(codes.back(), n);
    }
    if (codes.empty()) {
      out.tokens.clear();
      out.missing = token;
      return out;
    }
    out.tokens.push_back(std::move(codes));
  }
  if (!out.tokens.empty())
    for (const std::string& code : out.tokens[0])
      out.first_byte[static_cast<uint8_t>(code[0])] = true;
  return out;
}

size_t CountTermCodes(const uint8_t* codes, size_t n, const TermCodes& term) {
  if (term.tokens.empty()) return 0;
  size_t count = 0;
  for (size_t i = 0; i < n; i += static_cast<size_t>(WordCodeLength(ScrambleByte(codes[i])))) {
    if (!term.first_byte[codes[i]]) continue;
    size_t at = i;
    bool matched = true;
    for (const std::vector<std::string>& alternatives : term.tokens) {
      matched = false;
      for (const std::string& code : alternatives)
        if (code.size() <= n - at && codes[at] == static_cast<uint8_t>(code[0]) &&
            std::memcmp(codes + at, code.data(), code.size()) == 0) {
          at += code.size();
          matched = true;
          break;
        }
      if (!matched) break;
    }
    if (matched) ++count;
  }
  return count;
}

bool FormulaNeedsTerm(const SearchQuery& q, int t) {
  if (t < 1 || t > q.term_count) return false;
  int terms = 0;
  for (char c : q.formula) terms += c == '/';
  if (t > terms) return false;  // a term the formula does not read decides nothing
  // Every assignment of the formula's other terms, with term t false: the formula holds
  // 15 terms at most, so 2^14 evaluations at worst, once a search.
  const int others = terms - 1;
  for (uint32_t bits = 0; bits < (1u << others); ++bits) {
    auto result = [&](int k) {
      if (k == t) return false;
      if (k < 1 || k > terms) return false;
      const int bit = k < t ? k - 1 : k - 2;
      return ((bits >> bit) & 1u) != 0;
    };
    size_t f = 0;
    int next = 1;
    if (EvaluateGroup(q.formula, f, next, result, true)) return false;
  }
  return true;
}

std::string TermPattern(Reader& r, const std::string& term) {
  const TermCodes codes = TermCodesOf(r, term, false);
  if (!codes.missing.empty()) {
    ShowStatusTimed(r.scr, r.Msg("M63"), kNoticeMs, true);
    return "";
  }
  std::string pattern;
  for (const std::vector<std::string>& alternatives : codes.tokens) pattern += alternatives[0];
  if (pattern.size() > kMaxPatternLength) pattern.resize(kMaxPatternLength);
  return pattern;
}

}  // namespace quorin
