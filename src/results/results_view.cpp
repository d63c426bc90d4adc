// Results view: every verse of the open list on a line of its own with the search's matches
// in reverse, moved through by keys, wheel and clicks; the counts by book as bars; the
// concordance written out to a text file.
#include "results/results_view.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "context/reader.h"
#include "lists/list_file.h"
#include "lists/list_state.h"
#include "lists/reference_list.h"
#include "platform/host_files.h"
#include "platform/keys.h"
#include "results/concordance.h"
#include "results/matches.h"
#include "screen/areas.h"
#include "screen/hotkeys.h"
#include "screen/line_editor.h"
#include "scripture/display.h"
#include "scripture/position.h"
#include "scripture/reference.h"
#include "scripture/scripture_state.h"
#include "search/engine.h"
#include "search/expression.h"
#include "search/search_state.h"
#include "search/settings.h"

namespace quorin {
namespace {

constexpr int kReferenceWidth = 10;
constexpr int kTextColumn = kReferenceWidth + 3;  // after the reference and two blanks
constexpr uint8_t kBarCell = 219;                 // the full block of code page 437
constexpr int kMaxFileName = 79;
constexpr int kMaxMarks = 10;
constexpr size_t kVersesPerKeyPoll = 64;  // a search within the view asks for Esc this often

struct BookCount {
  int book = 0;
  uint32_t verses = 0, occurrences = 0;
  size_t first_line = 0;  // the book's first verse in the view
};

std::vector<BookCount> CountByBook(const Results& res) {
  std::map<int, BookCount> by_book;
  for (size_t i = 0; i < res.verses.size(); ++i) {
    const ResultVerse& v = res.verses[i];
    BookCount& b = by_book[v.book];
    if (b.verses == 0) {
      b.book = v.book;
      b.first_line = i;
    }
    ++b.verses;
    b.occurrences += static_cast<uint32_t>(v.matches.size());
  }
  std::vector<BookCount> out;
  for (const auto& [book, count] : by_book) out.push_back(count);
  return out;
}

// Writes text from column col of row, within the row, in attr; gives the next column.
int Put(TextPage& p, int row, int col, std::string_view text, uint8_t attr) {
  for (const char c : text) {
    if (col > p.Cols()) break;
    Cell& cell = p.At(col++, row);
    cell.ch = static_cast<uint8_t>(c);
    cell.attr = attr;
  }
  return col;
}

void Blank(TextPage& p, int row, int from, uint8_t attr) {
  for (int col = from; col <= p.Cols(); ++col) p.At(col, row) = Cell{' ', attr};
}

std::string RightAligned(uint32_t n, size_t width) {
  std::string s = std::to_string(n);
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Where the excerpt of a verse too long for its row starts: a third of the row before the
// first match, at a word's start, never so late that the row is left part empty.
size_t ExcerptStart(const ResultVerse& v, size_t width) {
  if (v.text.size() <= width || v.matches.empty()) return 0;
  const size_t m = v.matches.front().start;
  size_t start = std::min(m > width / 3 ? m - width / 3 : 0, v.text.size() - width);
  if (start == 0) return 0;
  const size_t blank = v.text.find(' ', start - 1);
  if (blank != std::string::npos && blank < m) start = blank + 1;
  return start;
}

class View {
 public:
  View(Reader& r, Results& res) : r_(r), res_(res), books_(CountByBook(res)) {}

  // Runs until Enter, a click or Esc; gives the verse chosen, or 0.
  int32_t Run() {
    for (;;) {
      Draw();
      r_.pf.Present();
      MouseReading press = WaitKeyOrPress(r_.scr, [this] { Draw(); });
      if (press.buttons > 0) {
        while (MouseStatus(r_.scr).buttons != 0) r_.pf.WaitInput();
        const int row = press.y / 8 + 1;
        const int line = row - FirstRow();
        if ((press.buttons & 1) == 0 || line < 0 || line >= Rows()) continue;
        const size_t at = top_ + static_cast<size_t>(line);
        if (at >= Count()) continue;
        chosen_ = at;
        if (const int32_t v = Choose(); v != 0) return v;
        continue;
      }
      const Key key = ReadKeyValue(r_.pf);
      if (key.Is(kEsc)) {
        if (!by_book_) return 0;
        by_book_ = false;
        continue;
      }
      if (key.Is(kEnter)) {
        if (const int32_t v = Choose(); v != 0) return v;
        continue;
      }
      if (key.Is('\t') || key.IsExt(kShiftTab)) {
        ToggleBooks();
        continue;
      }
      if (key.extended()) {
        Move(key.scan);
        continue;
      }
      const uint8_t command = TranslateKey(UpCase(key.ch), r_.Msg("MRVT"), r_.Msg("MRVF"));
      if (command == 'L') ToggleBooks();
      if (command == 'F') Export();
      if (command == 'R') Refine();
    }
  }

 private:
  int FirstRow() { return 3; }  // row 2 holds the header
  int Rows() { return std::max(1, r_.scr.TextHeight() - 1); }
  size_t Count() const { return by_book_ ? books_.size() : res_.verses.size(); }

  void ToggleBooks() {
    if (by_book_) {
      by_book_ = false;
      chosen_ = verse_chosen_;
    } else {
      verse_chosen_ = chosen_;
      by_book_ = true;
      chosen_ = 0;
      const int book = res_.verses.empty() ? 0 : res_.verses[verse_chosen_].book;
      for (size_t i = 0; i < books_.size(); ++i)
        if (books_[i].book == book) chosen_ = i;
    }
    top_ = 0;
  }

  // Enter on a verse gives it; on a book, the view of the verses at the book's first one.
  int32_t Choose() {
    if (Count() == 0) return 0;
    if (!by_book_) return res_.verses[chosen_].verse;
    by_book_ = false;
    chosen_ = books_[chosen_].first_line;
    return 0;
  }

  void Move(uint8_t scan) {
    const size_t n = Count();
    if (n == 0) return;
    const size_t page = static_cast<size_t>(Rows());
    switch (scan) {
      case kUp:
      case kWheelUp:
        if (chosen_ > 0) --chosen_;
        break;
      case kDown:
      case kWheelDown:
        if (chosen_ + 1 < n) ++chosen_;
        break;
      case kPgUp:
      case kPageWheelUp:
        chosen_ = chosen_ > page ? chosen_ - page : 0;
        break;
      case kPgDn:
      case kPageWheelDown:
        chosen_ = std::min(n - 1, chosen_ + page);
        break;
      case kHome:
        chosen_ = 0;
        break;
      case kEnd:
        chosen_ = n - 1;
        break;
      default:
        break;
    }
  }

  void Draw() {
    TextPage& p = r_.page();
    const size_t rows = static_cast<size_t>(Rows());
    if (chosen_ < top_) top_ = chosen_;
    if (chosen_ >= top_ + rows) top_ = chosen_ - rows + 1;
    const int header = FirstRow() - 1;
    Blank(p, header, 1, kAttrBar);
    // A list made by hand, with no search yet, goes by its name.
    const std::string& label =
        r_.search().expression.empty() ? r_.list().name : r_.search().expression;
    Put(p, header, 1,
        label + " : " + std::to_string(res_.verses.size()) + r_.Msg("M100") +
            std::to_string(res_.occurrences) + r_.Msg("M101"),
        kAttrBar);
    for (size_t line = 0; line < rows; ++line) {
      const int row = FirstRow() + static_cast<int>(line);
      const size_t at = top_ + line;
      const uint8_t attr = at == chosen_ && at < Count() ? kAttrChosen : kAttrMain;
      Blank(p, row, 1, attr);
      if (at >= Count()) continue;
      if (by_book_)
        DrawBook(p, row, books_[at], attr);
      else
        DrawVerse(p, row, res_.verses[at], attr);
    }
    ShowStatus(r_.scr, r_.Msg("M102"), false);
    SelectArea(r_.scr, ScreenArea::kMain);
  }

  void DrawVerse(TextPage& p, int row, const ResultVerse& v, uint8_t attr) {
    Put(p, row, 1, v.reference, attr);
    const size_t width = static_cast<size_t>(std::max(1, p.Cols() - kTextColumn + 1));
    const size_t start = ExcerptStart(v, width);
    const size_t end = std::min(v.text.size(), start + width);
    int col = kTextColumn;
    for (size_t i = start; i < end; ++i) {
      bool matched = false;
      for (const TextSpan& m : v.matches)
        if (i >= m.start && i < m.start + m.length) matched = true;
      p.At(col++, row) = Cell{static_cast<uint8_t>(v.text[i]), matched ? kAttrMatch : attr};
    }
  }

  void DrawBook(TextPage& p, int row, const BookCount& b, uint8_t attr) {
    int col = Put(p, row, 1, r_.scripture().verses.Abbr(b.book), attr);
    col = Put(p, row, std::max(col, 4), RightAligned(b.verses, 7) + RightAligned(b.occurrences, 8),
              attr);
    uint32_t most = 1;
    for (const BookCount& c : books_) most = std::max(most, c.occurrences);
    const int room = std::max(1, p.Cols() - col - 1);
    const int cells =
        static_cast<int>((static_cast<uint64_t>(b.occurrences) * room + most - 1) / most);
    Put(p, row, col + 2, std::string(static_cast<size_t>(cells), static_cast<char>(kBarCell)),
        attr);
  }

  // A new expression searched in the verses of the view only, as a unit scan of one verse
  // would test them; the verses found make a new list, which the view then shows.
  void Refine() {
    SearchState& s = r_.search();
    const std::string before = s.expression;
    const std::string old_path = r_.list().path;
    EditSearchExpression(r_);
    if (s.expression == before) return;  // Esc, or nothing new to look for
    if (!ParseSearchExpression(r_) || s.query.term_count == 0) {
      RestoreExpression(before);
      return;
    }
    ChooseListFile(r_);
    if (!r_.list().open || r_.list().path == old_path) {
      if (r_.list().open) ShowStatusTimed(r_.scr, r_.Msg("M108"), kNoticeMs, true);
      RestoreExpression(before);
      return;
    }
    ScriptureState& st = r_.scripture();
    const Position kept = st.pos;
    s.mode = 'L';
    std::string text;
    HoldListLines(r_, true);
    size_t tested = 0;
    for (const ResultVerse& v : res_.verses) {
      // Esc stops it as it stops every search: what was found so far is the new list.
      if (tested++ % kVersesPerKeyPoll == 0 && StopAsked()) break;
      st.pos.v = v.verse;
      NormalizePosition(r_);
      text.clear();
      ShowVerse(r_, VerseOut::Text(text));
      if (!MatchFormula(r_, 1, text)) continue;
      ++s.hit_count;
      ++s.passage_count;
      AddCurrentReference(r_);
    }
    HoldListLines(r_, false);
    st.pos = kept;
    NormalizePosition(r_);
    st.current_reference = FormatReference(r_);
    Results refined;
    if (!GatherListResults(r_, refined)) {
      CheckListIO(r_);
      return;
    }
    res_ = std::move(refined);
    books_ = CountByBook(res_);
    by_book_ = false;
    chosen_ = top_ = verse_chosen_ = 0;
  }

  // Whether Esc was typed; other keys typed meanwhile are dropped, as a search drops them.
  bool StopAsked() {
    while (r_.pf.KeyPressed()) {
      const uint8_t key = r_.pf.ReadKey();
      if (key == 0 && r_.pf.KeyPressed()) r_.pf.ReadKey();  // an extended key's scan code
      if (key == kEsc) return true;
    }
    return false;
  }

  // Back to the expression the view was made with, when a search within it came to nothing.
  void RestoreExpression(const std::string& before) {
    r_.search().expression = before;
    ParseSearchExpression(r_);
  }

  // Asks for a file name and the marks, then writes the concordance there.
  void Export() {
    std::string name, marks;
    OpenWindow(r_.scr, 1, 60, 0, r_.Msg("M103"));
    const uint8_t key = EditLine(r_.scr, name, kMaxFileName, "", "/m");
    CloseWindow(r_.scr);
    if (key == kEsc || name.empty()) return;
    OpenWindow(r_.scr, 1, 40, 0, r_.Msg("M104"));
    const uint8_t mark_key = EditLine(r_.scr, marks, kMaxMarks, "[]", "/m");
    CloseWindow(r_.scr);
    if (mark_key == kEsc) return;
    std::string open, close;
    SplitMarks(marks, open, close);
    const std::string path = HostPath(name, r_.pf.dos_root);
    if (!MayWriteUserFile(r_, name, path)) return;
    if (WriteConcordance(r_, res_, path, open, close))
      ShowStatusTimed(r_.scr, r_.Msg("M105") + name, kNoticeMs, false);
    else
      ShowStatusTimed(r_.scr, r_.Msg("M99"), kNoticeMs, true);
  }

  Reader& r_;
  Results& res_;
  std::vector<BookCount> books_;
  bool by_book_ = false;
  size_t chosen_ = 0, top_ = 0;
  size_t verse_chosen_ = 0;  // the verse chosen when the breakdown opened
};

}  // namespace

void ResultsView(Reader& r) {
  if (!r.list().open) ChooseListFile(r);
  if (!r.list().open) return;
  Results res;
  if (!GatherListResults(r, res)) {
    CheckListIO(r);
    return;
  }
  if (res.verses.empty()) {
    ShowStatusTimed(r.scr, r.Msg("M106"), kNoticeMs, true);
    return;
  }
  TextPage& page = r.page();
  SavedPage saved;
  page.Save(saved);
  const int32_t verse = View(r, res).Run();
  page.Restore(saved);
  ClearStatus(r.scr, 0);
  SelectArea(r.scr, ScreenArea::kMain);
  if (verse == 0) return;
  ClearHitMarks(r);
  ScriptureState& st = r.scripture();
  page.ClrScr();
  st.pos.v = verse;
  NormalizePosition(r);
  ShowVerse(r, VerseOut::Screen());
  st.pos.v = verse;
  NormalizePosition(r);
  st.page_top_verse = verse;
  st.current_reference = FormatReference(r);
  ShowCurrentReference(r.scr, st.current_reference);
}

}  // namespace quorin
