// Book names: the language tables read, matched to the verse file's books, and looked up.
#include "scripture/book_names.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "context/reader.h"
#include "platform/cp437.h"
#include "screen/folding.h"

namespace quorin {
namespace {

struct TableRow {
  std::string abbr;  // compacted
  std::vector<std::string> names;
};

// The rows of a table; without names, only their abbreviations (enough to choose it by).
std::vector<TableRow> ReadTable(std::string_view text, bool with_names) {
  std::vector<TableRow> rows;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    const size_t tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string_view::npos) continue;
    TableRow row;
    row.abbr = CompactName(Utf8ToCp437(line.substr(0, tab)));
    std::string_view names = with_names ? line.substr(tab + 1) : std::string_view();
    while (!names.empty()) {
      const size_t comma = names.find(',');
      std::string name = CompactName(Utf8ToCp437(names.substr(0, comma)));
      if (!name.empty()) row.names.push_back(std::move(name));
      names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The first book whose compacted abbreviation (index b - 1) is abbr, or 0.
int BookOfAbbreviation(const std::vector<std::string>& text_abbrs, const std::string& abbr) {
  for (size_t b = 0; b < text_abbrs.size(); ++b)
    if (text_abbrs[b] == abbr) return static_cast<int>(b) + 1;
  return 0;
}

}  // namespace

std::string CompactName(std::string_view cp437_text) {
  std::string out;
  for (char ch : cp437_text) {
    const char c = static_cast<char>(FoldChar(static_cast<uint8_t>(ch)));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out += c;
  }
  return out;
}

int BookNames::Find(std::string_view key) const {
  const auto it = std::lower_bound(names.begin(), names.end(), key,
                                   [](const auto& e, std::string_view k) { return e.first < k; });
  return it != names.end() && it->first == key ? it->second : 0;
}

BookNames ResolveBookNames(const VerseData& d, std::initializer_list<std::string_view> tables) {
  std::vector<std::string> text_abbrs;
  for (int b = 1; b <= d.B; ++b) text_abbrs.push_back(CompactName(d.Abbr(b)));
  std::string_view best;
  int best_count = 0;
  for (std::string_view table : tables) {
    int count = 0;
    for (const TableRow& row : ReadTable(table, false))
      count += BookOfAbbreviation(text_abbrs, row.abbr) != 0;
    if (count > best_count) best = table, best_count = count;
  }
  BookNames out;
  out.resolved = true;
  for (const TableRow& row : ReadTable(best, true)) {
    const int b = BookOfAbbreviation(text_abbrs, row.abbr);
    if (b == 0) continue;
    for (const std::string& name : row.names) out.names.emplace_back(name, b);
  }
  std::stable_sort(out.names.begin(), out.names.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // A name given twice keeps its first book.
  out.names.erase(std::unique(out.names.begin(), out.names.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  out.names.end());
  return out;
}

BookNames ResolveBookNames(const VerseData& d) {
  return ResolveBookNames(d, {kFrenchBookNames, kEnglishBookNames});
}

const BookNames& BookNamesOf(Reader& r) {
  ScriptureState& st = r.scripture();
  if (!st.book_names.resolved) st.book_names = ResolveBookNames(st.verses);
  return st.book_names;
}

}  // namespace quorin
