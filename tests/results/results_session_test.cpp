// The results view typed into the whole program: a collecting search's verses one a line
// with their matches in reverse, the counts by book, and the verse chosen made current.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "results/results_view.h"
#include "search/search_session.h"

namespace quorin::test {
namespace {

std::vector<mk::Verse> LoveAndHate() {
  return {
      {1, 1, 1, "I love the light and love the day."},    {1, 1, 2, "The night was long."},
      {1, 1, 3, "They hate the dark but love the dawn."}, {2, 1, 1, "Beloved, love one another."},
      {2, 1, 2, "A time to love and a time to hate."},    {2, 1, 3, "Nothing here but hate."},
  };
}

std::vector<std::pair<std::string, std::string>> ViewMessages() {
  auto m = SearchMessages();
  m.insert(m.end(), {{"M100", " verset(s), "},
                     {"M101", " occurrence(s)"},
                     {"M102", "Entrée, Tab, F, Échap"},
                     {"M103", "Fichier"},
                     {"M104", "Marques"},
                     {"M105", "Écrit : "},
                     {"M106", "Liste vide"},
                     {"M108", "Une autre liste"},
                     {"MRVT", "LFR"},
                     {"MRVF", "LFR"}});
  return m;
}

class ViewRun : public SearchRun {
 public:
  ViewRun() : SearchRun(LoveAndHate()) { WriteMessageFile(dir / "QUORIN.MES", ViewMessages()); }
  // Whether the status line showed the text at a key test.
  bool StatusSeen(const std::string& text) {
    for (const std::string& row : pf.status_rows)
      if (row == text) return true;
    return false;
  }
};

// A collecting code scan of /love/ into TROUVE.IND, then the view.
const std::string kCollectLove = Expression("/love/") + "RF<Esc><F5>trouve<Enter><Wait 5000>";

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Row n as it reads, each run of cells in the match attribute between brackets.
std::string Marked(Session& s, int row) {
  std::string out;
  bool in = false;
  for (int col = 1; col <= s.r.page().Cols(); ++col) {
    const Cell& c = std::as_const(s.r.page()).At(col, row);
    const bool match = c.attr == kAttrMatch;
    if (match != in) out += match ? '[' : ']';
    in = match;
    out += static_cast<char>(c.ch);
  }
  if (in) out += ']';
  return Trimmed(out);
}

struct ShownRow {
  int row;
  std::string text;
};

TEST(ResultsView, ShowsTheCollectedVersesWithTheSearchsCountsAndTheMatchesInReverse) {
  ViewRun s;
  s.Run(kCollectLove + "C");
  // The search found five places of the word in four verses ("Beloved" is another word).
  ASSERT_EQ(s.pf.before_key.back().status, "Fin de recherche, 5 fois, 4 vers., 0 s");
  EXPECT_EQ(Trimmed(s.Row(2)), "/love/ : 4 verset(s), 5 occurrence(s)");
  EXPECT_EQ(Trimmed(s.Row(3)), "GEN  1:  1  I love the light and love the day.");
  EXPECT_EQ(Trimmed(s.Row(4)), "GEN  1:  3  They hate the dark but love the dawn.");
  EXPECT_EQ(Trimmed(s.Row(5)), "EXO  1:  1  Beloved, love one another.");
  EXPECT_EQ(Trimmed(s.Row(6)), "EXO  1:  2  A time to love and a time to hate.");
  EXPECT_EQ(Trimmed(s.Row(7)), "");
  // The chosen line (the first) in white on blue, each "love" in reverse; "Beloved" not.
  EXPECT_EQ(s.Attrs(3, 13, 22), "1F1F707070701F1F1F1F");
  EXPECT_EQ(s.Attrs(3, 33, 38), "1F707070701F");
  EXPECT_EQ(s.Attrs(5, 13, 27), "0E0E0E0E0E0E0E0E0E707070700E0E");
  EXPECT_EQ(s.Row(24), "Entrée, Tab, F, Échap");
}

TEST(ResultsView, TheBreakdownGivesVersesAndOccurrencesPerBookAsBars) {
  ViewRun s;
  s.Run(kCollectLove + "C<Tab>");
  // GEN: two verses, three occurrences; EXO: two and two. The longest bar fills the row.
  const std::string bar(80 - 20, '\xDB');
  EXPECT_EQ(s.r.page().RowText(3), "GEN      2       3  " + bar);
  const std::string exo = s.r.page().RowText(4);
  EXPECT_EQ(exo.substr(0, 20), "EXO      2       2  ");
  EXPECT_EQ(exo.find_last_of('\xDB'), 20u + (bar.size() * 2 + 2) / 3 - 1);
  // Enter on a book goes back to its verses, the first of them chosen.
  s.Run(kCollectLove + "C<Tab><Down><Enter>");
  EXPECT_EQ(s.Attrs(5, 1, 2), "1F1F");
}

// The terminal taking a new size while the view waits lays the view out again at once: the
// same screen as the view opened at that size (the bars of the breakdown take the width).
TEST(ResultsView, ANewTerminalSizeLaysTheViewOutAgainAtOnce) {
  for (const char* keys : {"C", "C<Tab>"}) {
    SCOPED_TRACE(keys);
    ViewRun resized, opened;
    resized.Run(kCollectLove + keys + "<Resize 132,43>");
    opened.Run("<Resize 132,43>" + kCollectLove + keys);
    ASSERT_EQ(resized.r.page().Cols(), 132);
    EXPECT_EQ(resized.Screen(), opened.Screen());
  }
}

TEST(ResultsView, MovingAndEnterMakeTheVerseCurrentAndEscLeavesTheScreenAsItWas) {
  {
    ViewRun s;
    s.Run(kCollectLove + "C<Down><Down><Up><End><Home><PgDn><Up><Enter>");
    EXPECT_EQ(s.BottomReference(), "EXO  1:  1");
    EXPECT_EQ(s.r.scripture().pos.v, 4);
    EXPECT_EQ(Trimmed(s.Row(2)), "EXO  1:  1  Beloved, love one another.");
  }
  {
    ViewRun s;
    s.Run(kCollectLove + "C<WheelDown><WheelDown><WheelUp><Enter>");
    EXPECT_EQ(s.BottomReference(), "GEN  1:  3");
  }
  {
    ViewRun s;
    s.Run(kCollectLove + "C<Down><Esc>");
    std::string before;
    for (const Seen& seen : s.pf.before_key)
      if (seen.key == 'C') before = seen.screen;
    ASSERT_FALSE(before.empty());
    // The text window and both bars as they were; the search's report is gone.
    for (const int row : {1, 2, 3, 4, 5, 23, 25})
      EXPECT_EQ(RowOf(s.Screen(), row), RowOf(before, row)) << row;
  }
}

TEST(ResultsView, AClickOnALineGoesToItsVerse) {
  ViewRun s;
  s.Run(kCollectLove + "C<Click 20,6>");
  EXPECT_EQ(s.BottomReference(), "EXO  1:  2");
  EXPECT_EQ(s.r.scripture().pos.v, 5);
}

// F writes the concordance: the file's name, then the marks (the default [] taken, then
// « » typed apart, in cp437 as the keyboard gives them).
TEST(ResultsView, FWritesTheConcordanceWithTheMarksTyped) {
  ViewRun s;
  Notices notices(s);
  s.Run(kCollectLove +
        "Cfconc.txt<Enter><Enter>Fseconde.txt<Enter><Home><Del><Del>\xAE \xAF<Enter>");
  const std::string lines[] = {"GEN  1:  1\tI (love) the light and (love) the day.\n",
                               "GEN  1:  3\tThey hate the dark but (love) the dawn.\n",
                               "EXO  1:  1\tBeloved, (love) one another.\n",
                               "EXO  1:  2\tA time to (love) and a time to hate.\n"};
  auto marked = [&](const std::string& open, const std::string& close) {
    std::string all;
    for (std::string line : lines) {
      for (size_t at; (at = line.find('(')) != std::string::npos;) line.replace(at, 1, open);
      for (size_t at; (at = line.find(')')) != std::string::npos;) line.replace(at, 1, close);
      all += line;
    }
    return all;
  };
  EXPECT_EQ(ReadFile(s.dir / "conc.txt"), marked("[", "]"));
  EXPECT_EQ(ReadFile(s.dir / "seconde.txt"), marked("«", "»"));
  EXPECT_TRUE(notices.Saw("Écrit : conc.txt")) << ::testing::PrintToString(notices.rows);
  EXPECT_TRUE(notices.Saw("Écrit : seconde.txt")) << ::testing::PrintToString(notices.rows);
}

TEST(ResultsView, OpensFromTheSearchAndListMenusAndOverAListMadeByHand) {
  for (const std::string& keys : {std::string("RV"), std::string("IV")}) {
    ViewRun s;
    s.Run(kCollectLove + keys);
    EXPECT_EQ(Trimmed(s.Row(2)), "/love/ : 4 verset(s), 5 occurrence(s)") << keys;
  }
  // Verses added with F2 and no search yet: the list goes by its name, nothing marked.
  ViewRun s;
  s.Run("<F2>main<Enter><Wait 3000><Right><Right><F2>IV");
  EXPECT_EQ(Trimmed(s.Row(2)), "MAIN.IND : 2 verset(s), 0 occurrence(s)");
  EXPECT_EQ(Marked(s, 4), "GEN  1:  3  They hate the dark but love the dawn.");
}

TEST(ResultsView, TheHighlightAfterASearchMarksTheMatchedWordsUntilTheNextMove) {
  const ShownRow f5 = {4, "GEN  1:  1  I [love] the light and [love] the day."};
  struct Case {
    const char* keys;
    std::vector<ShownRow> rows;
  } cases[] = {
      {"<F5><Wait 5000>", {f5}},
      // A menu opened over the verse and closed leaves the highlight.
      {"<F5><Wait 5000>R<Esc>", {f5}},
      // The next move takes it off.
      {"<F5><Wait 5000><Right>",
       {{4, "GEN  1:  1  I love the light and love the day."},
        {5, "GEN  1:  2  The night was long."}}},
      // The next search too, which marks its own hit; the code scan finds the word, not
      // its letters in "Beloved".
      {"<F5><Wait 5000><F6><Wait 5000><F6><Wait 5000>",
       {{4, "GEN  1:  1  I love the light and love the day."},
        {6, "GEN  1:  3  They hate the dark but love the dawn."},
        {8, "EXO  1:  1  Beloved, [love] one another."}}},
      // A unit scan finds the letters anywhere, as it matches the term.
      {"<F9><Wait 5000><F10><Wait 5000><F10><Wait 5000>",
       {{8, "EXO  1:  1  Be[love]d, [love] one another."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ViewRun s;
    s.Run(Expression("/love/") + c.keys);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(Marked(s, row), text) << row;
  }
}

TEST(ResultsView, ASearchWithinTheListedVersesListsThoseThatBothExpressionsFind) {
  std::string within, both;
  {
    ViewRun s;
    s.Run(kCollectLove + "CR/hate/<Enter>dedans<Enter><Wait 5000>");
    // The view shows the new list, the new term marked; "hate" alone (EXO 1:3) is not in it.
    EXPECT_EQ(Trimmed(s.Row(2)), "/hate/ : 2 verset(s), 2 occurrence(s)");
    EXPECT_EQ(Marked(s, 3), "GEN  1:  3  They [hate] the dark but love the dawn.");
    EXPECT_EQ(Marked(s, 4), "EXO  1:  2  A time to love and a time to [hate].");
    EXPECT_EQ(Trimmed(s.Row(5)), "");
    within = ReadFile(s.dir / "DEDANS.IND");
    EXPECT_EQ(ReadFile(s.dir / "TROUVE.IND").size(), 4u * 12) << "the first list as it was";
  }
  {
    ViewRun s;
    s.Run(Expression("/love/ ET /hate/") + "RF<Esc><F5>trouve<Enter><Wait 5000>");
    both = ReadFile(s.dir / "TROUVE.IND");
  }
  EXPECT_EQ(within, both);
  EXPECT_EQ(within, "GEN  1:  3\r\nEXO  1:  2\r\n");
  {
    // The verses found cannot go into the list they are searched in.
    ViewRun s;
    s.Run(kCollectLove + "CR/hate/<Enter><Enter>");
    EXPECT_TRUE(s.StatusSeen("Une autre liste"));
    EXPECT_EQ(Trimmed(s.Row(2)), "/love/ : 4 verset(s), 5 occurrence(s)");
    EXPECT_EQ(ReadFile(s.dir / "TROUVE.IND").size(), 4u * 12);
  }
  {
    // Esc stops the search within them, as it stops any search: the new list holds what was
    // found before it (here nothing), and the first list is as it was.
    ViewRun s;
    s.Run(kCollectLove + "CR/hate/<Enter>dedans<Enter><Esc><Wait 5000>");
    EXPECT_EQ(ReadFile(s.dir / "DEDANS.IND"), "");
    EXPECT_EQ(ReadFile(s.dir / "TROUVE.IND").size(), 4u * 12);
    EXPECT_EQ(Trimmed(s.Row(2)), "/hate/ : 0 verset(s), 0 occurrence(s)");
  }
}

// The counts of a collecting search's end report: the places of term 1 ("fois", when the
// code scan found more than verses) and the verses.
std::pair<uint32_t, uint32_t> ReportedCounts(const std::string& status) {
  unsigned places = 0, verses = 0;
  if (std::sscanf(status.c_str(), "Fin de recherche, %u fois, %u vers.", &places, &verses) == 2)
    return {verses, places};
  if (std::sscanf(status.c_str(), "Fin de recherche, %u vers.", &verses) == 1)
    return {verses, verses};
  ADD_FAILURE() << status;
  return {};
}

class KjvRun : public SearchRun {
 public:
  KjvRun() : SearchRun({}) {
    UseDataSet(std::getenv("QUORIN_TEST_DATA"));
    WriteMessageFile(dir / "QUORIN.MES", ViewMessages());
  }
  // The status line as it was when `key` was read.
  std::string StatusBefore(uint8_t key) {
    for (const Seen& seen : pf.before_key)
      if (seen.key == key) return seen.status;
    return {};
  }
};

// The whole text takes the scan a while of the scripted clock.
const std::string kCollectLoveKjv = Expression("/love/") + "RF<Esc><F5>trouve<Enter><Wait 60000>";

TEST(ResultsViewKjv, CountsHighlightAndBreakdownAgreeWithTheCollectingSearch) {
  const char* data = std::getenv("QUORIN_TEST_DATA");
  if (!data || !*data) GTEST_SKIP() << "QUORIN_TEST_DATA names no data set";
  {
    KjvRun s;
    s.Run(kCollectLoveKjv + "C");
    const auto [verses, occurrences] = ReportedCounts(s.StatusBefore('C'));
    EXPECT_GT(verses, 200u);
    EXPECT_EQ(Trimmed(s.Row(2)), "/love/ : " + std::to_string(verses) + " verset(s), " +
                                     std::to_string(occurrences) + " occurrence(s)");
    // Every row shows its first match at least, and only the word is in reverse.
    for (int row = 3; row <= 23; ++row) {
      SCOPED_TRACE(row);
      std::vector<std::string> marked;
      std::string run;
      for (int col = 1; col <= 81; ++col) {
        const bool match = col <= 80 && s.r.page().At(col, row).attr == kAttrMatch;
        if (match) run += static_cast<char>(s.r.page().At(col, row).ch);
        if (!match && !run.empty()) marked.push_back(std::exchange(run, {}));
      }
      ASSERT_FALSE(marked.empty()) << s.Row(row);
      for (const std::string& m : marked) EXPECT_EQ(m, "love");
    }
  }
  // By book: each row as the same search over that book alone counts it.
  std::vector<std::string> breakdown, expected;
  {
    KjvRun s;
    s.Run(kCollectLoveKjv + "C<Tab>");
    // The book, its verses and occurrences, then the bar.
    breakdown = {s.Row(3).substr(0, 18), s.Row(4).substr(0, 18)};
  }
  for (const auto& [book, last] : {std::pair{"GEN", "gen 50 26"}, std::pair{"EXO", "exo 40 38"}}) {
    KjvRun s;
    s.Run(std::string("<F7>") + book + " 1 1<Enter><Esc><F8>" + last + "<Enter><Esc>" +
          kCollectLoveKjv + "C");
    const auto [verses, occurrences] = ReportedCounts(s.StatusBefore('C'));
    EXPECT_GT(verses, 0u) << book;
    char row[32];
    std::snprintf(row, sizeof row, "%s%7u%8u", book, verses, occurrences);
    expected.push_back(row);
  }
  EXPECT_EQ(breakdown, expected);
}

}  // namespace
}  // namespace quorin::test
