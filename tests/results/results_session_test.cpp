// The results view typed into the whole program: a collecting search's verses one a line
// with their matches in reverse, the counts by book, and the verse chosen made current.
#include <gtest/gtest.h>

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
      {2, 1, 2, "A time to love and a time to hate."},    {2, 1, 3, "Nothing here."},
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
                     {"MRVT", "LF"},
                     {"MRVF", "LF"}});
  return m;
}

class ViewRun : public SearchRun {
 public:
  ViewRun() : SearchRun(LoveAndHate()) { WriteMessageFile(dir / "QUORIN.MES", ViewMessages()); }
};

// A collecting code scan of /love/ into TROUVE.IND, then the view.
const std::string kCollectLove = Expression("/love/") + "RF<Esc><F5>trouve<Enter><Wait 5000>";

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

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

TEST(ResultsView, OpensFromTheSearchAndListMenus) {
  for (const std::string& keys : {std::string("RV"), std::string("IV")}) {
    ViewRun s;
    s.Run(kCollectLove + keys);
    EXPECT_EQ(Trimmed(s.Row(2)), "/love/ : 4 verset(s), 5 occurrence(s)") << keys;
  }
}

}  // namespace
}  // namespace quorin::test
