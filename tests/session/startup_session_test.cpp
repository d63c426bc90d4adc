// Whole runs through start-up and shutdown: the closing line, the overflow word file, and
// a run-time failure caught once with reading going on where it was.
#include <gtest/gtest.h>

#include "session/session_fixture.h"

namespace quorin::test {
namespace {

TEST(Shutdown, NormalEndRemovesTheWordFileAndWritesTheClosingLine) {
  Session s;
  EXPECT_EQ(s.Run("<Wait 3000>qo"), 0);
  EXPECT_FALSE(FileExists("QUORIN.TMP"));
  // "Temps d'utilisation : ", the minutes, " min ", the seconds and " s".
  EXPECT_EQ(s.Row(24), "Temps d'utilisation : 1 min 3 s");
  EXPECT_EQ(s.Row(1), "");
  EXPECT_EQ(s.pf.Page().WhereY(), 25);
}

// A text of 2,600 words, each twice (GEN 1:2-27 and GEN 2:1-26, a hundred words a verse),
// whose GEN 1:1 is `first`: the start shows its first verse before the rarer words are
// loaded, and every word is there by the first key.
std::vector<mk::Verse> ManyWords(const std::string& first) {
  auto word = [](int n) {
    std::string w = "w";
    for (int i = 0; i < 3; ++i, n /= 26) w += static_cast<char>('a' + n % 26);
    return w;
  };
  std::vector<mk::Verse> verses = {{1, 1, 1, first}};
  for (int copy = 0; copy < 2; ++copy)
    for (int v = 0; v < 26; ++v) {
      std::string text;
      for (int k = 0; k < 100; ++k) text += (k ? " " : "") + word(v * 100 + k);
      verses.push_back({1, copy + 1, copy == 0 ? v + 2 : v + 1, text});
    }
  return verses;
}

TEST(Start, TheFirstVerseAndEveryLaterOneShowAllTheirWords) {
  {
    // GEN 1:1 holds words used once, numbered past the common ones the start loads first.
    Session s({}, ManyWords("Zeta premier."));
    EXPECT_EQ(s.Run(""), Session::kScriptEnded);
    EXPECT_EQ(s.Row(2), "GEN  1:  1  Zeta premier.");
    EXPECT_TRUE(FileExists("QUORIN.TMP"));
  }
  {
    // GEN 1:1 of common words; the last verse holds the words numbered 2,501 to 2,600.
    Session s({}, ManyWords("waaa wbaa."));
    EXPECT_EQ(s.Run("<End>"), Session::kScriptEnded);
    EXPECT_EQ(s.Row(3).substr(0, 26), "GEN  2: 26  wesd wfsd wgsd") << s.Screen();
    EXPECT_EQ(s.Screen().find('?'), std::string::npos) << s.Screen();
  }
}

TEST(FailureHandler, ShowsWhereAndWaitsForAKey) {
  Session s;
  int beeps = s.pf.BeepCount();
  EXPECT_EQ(s.Run("<Right><Right><Fail>"), Session::kScriptEnded);
  const std::string first = s.Row(1);
  ASSERT_EQ(first.rfind("Erreur d'exécution en ", 0), 0u) << first;
  std::string where = first.substr(std::string("Erreur d'exécution en ").size());
  EXPECT_EQ(where.size(), 8u);
  EXPECT_EQ(where.find_first_not_of("0123456789ABCDEF"), std::string::npos) << where;
  EXPECT_EQ(s.Row(2), "Tapez une touche");
  EXPECT_EQ(s.pf.BeepCount(), beeps + 1);
}

TEST(FailureHandler, ReadingGoesOnOnceAndTheEndSkipsTheShutdown) {
  Session s;
  EXPECT_EQ(s.Run("<Right><Right><Fail>x<Right>qo"), 0);
  EXPECT_EQ(s.r.scripture().pos.v, 4);  // the verse that was current, then one Right
  // No shutdown, yet the run's scratch file goes with it, as on every way out.
  EXPECT_FALSE(FileExists("QUORIN.TMP"));
  EXPECT_EQ(s.Screen().find("Temps d'utilisation"), std::string::npos);
  EXPECT_EQ(s.Screen(), std::string(24, '\n'));
}

TEST(FailureHandler, TheResumedLoopRedrawsTheScreen) {
  Session s;
  EXPECT_EQ(s.Run("<Right><Fail>x<Right>"), Session::kScriptEnded);
  EXPECT_EQ(s.Row(1).substr(0, 4), "Aide");         // the menu bar again
  EXPECT_EQ(s.Row(2).substr(0, 10), "GEN  1:  3");  // the window was cleared first
  EXPECT_NE(s.Row(25).find("GEN  1:  3"), std::string::npos);
}

TEST(FailureHandler, ASecondFailureEndsTheProgram) {
  Session s;
  EXPECT_EQ(s.Run("<Fail>x<Fail>"), kExitFailure);
  EXPECT_EQ(s.Row(1).rfind("Erreur d'exécution en ", 0), 0u);
}

}  // namespace
}  // namespace quorin::test
