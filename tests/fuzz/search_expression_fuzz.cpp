// Fuzz target: the search expression compiler over any typed text, then the compiled query
// matched against a text and its formula evaluated for term results the input chooses.
// A refused expression leaves no query; an accepted one keeps within the query's limits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "context/reader.h"
#include "platform/scripted_platform.h"
#include "scripture/scripture_state.h"
#include "search/expression.h"
#include "search/search_state.h"

namespace quorin::fuzz {
namespace {

// The catalogue entry `code` with `text`, kept in the reader's pool as the loader keeps it.
void AddMessage(Reader& r, const std::string& code, const std::string& text) {
  uint8_t* block = r.pool.AllocBlock(text.size() + 1);
  block[0] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), block + 1);
  r.scr.messages.entries.push_back({code, block});
}

}  // namespace

// The first byte chooses the term results and the second the searched text; the rest is
// the expression. Gives what went wrong, or an empty text.
std::string CheckExpression(const uint8_t* data, size_t size) {
  ScriptedPlatform pf;
  Reader r(pf, 4096);
  AddMessage(r, "MEXT", "EOXNACMF");
  AddMessage(r, "MEXF", "EOXNMF??");
  uint8_t results = 0, text_choice = 0;
  if (size >= 2) results = data[0], text_choice = data[1], data += 2, size -= 2;
  r.search().expression.assign(reinterpret_cast<const char*>(data), size);

  const bool ok = ParseSearchExpression(r);
  const SearchQuery& q = r.search().query;
  if (!ok) {
    if (q.term_count != 0 || !q.formula.empty()) return "a refused expression left a query";
    return "";
  }
  if (q.term_count < 0 || q.term_count > kMaxTerms) return "term count beyond the query";
  int slashes = 0, depth = 0;
  for (char c : q.formula) {
    slashes += c == '/';
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (depth < 0) return "a group closed before it opened";
  }
  // The formula is the whole expression: every term in it, every group closed.
  if (slashes != q.term_count) return "the formula and the query differ in terms";
  if (depth != 0) return "a group left open in the formula";

  static const char* const kTexts[] = {"",
                                       "Au commencement Dieu cr\x82"
                                       "a les cieux",
                                       "ET OU SAUF NI / ( ) [ ] \xf8 *"};
  const std::string_view text = kTexts[text_choice % 3];
  r.search().mode = "RCL"[text_choice / 3 % 3];
  for (int t = 1; t <= q.term_count; ++t) {
    r.search().query.term_result[static_cast<size_t>(t - 1)] = MatchTerm(r, t, text);
    if ((results >> (t % 8)) & 1) r.search().query.term_result[static_cast<size_t>(t - 1)] ^= true;
  }
  EvaluateFormula(r);
  return "";
}

}  // namespace quorin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!quorin::fuzz::CheckExpression(data, size).empty()) __builtin_trap();
  return 0;
}
