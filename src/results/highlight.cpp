// Highlight in the text: the verse's cells read back from the screen as one line of text,
// its matches found there, their cells given the match attribute.
#include "results/highlight.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "context/reader.h"
#include "results/matches.h"
#include "results/results_view.h"
#include "search/search_state.h"

namespace quorin {

void MarkHitVerse(Reader& r, int col, int row, int end_col, int end_row) {
  TextPage& p = r.page();
  const TextPage& cp = p;
  // The verse as the screen shows it, each row's end a single space, and the cell of
  // every character (none for those spaces).
  std::string text;
  std::vector<std::pair<int, int>> cells;
  bool in_reference = true;
  for (int y = std::max(row, p.WindowTop()); y <= std::min(end_row, p.WindowBottom()); ++y) {
    const int from = y == row ? col : p.WindowLeft();
    const int to = y == end_row ? end_col - 1 : p.WindowRight();
    const size_t row_start = text.size();
    for (int x = std::max(from, 1); x <= std::min(to, p.Cols()); ++x) {
      const Cell& c = cp.At(x, y);
      // The reference stands on its own red ground: the words begin after it.
      if (in_reference && (c.attr & 0x70) != 0) continue;
      in_reference = false;
      text += static_cast<char>(c.ch);
      cells.emplace_back(x, y);
    }
    while (text.size() > row_start && text.back() == ' ') {
      text.pop_back();
      cells.pop_back();
    }
    if (y != end_row) {
      text += ' ';
      cells.emplace_back(0, 0);
    }
  }
  std::vector<MarkedCell>& marked = r.search().marked;
  for (const TextSpan& m : FindMatches(r, text)) {
    for (size_t i = m.start; i < m.start + m.length && i < cells.size(); ++i) {
      const auto [x, y] = cells[i];
      if (x == 0) continue;
      Cell& c = p.At(x, y);
      marked.push_back({x, y, c.ch, c.attr, kAttrMatch});
      c.attr = kAttrMatch;
    }
  }
}

}  // namespace quorin
