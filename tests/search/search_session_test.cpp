// Searches typed into the whole program: the function keys, the search menu and what
// the status line, the verse window and the speaker report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "search/search_session.h"

namespace quorin::test {
namespace {

std::vector<mk::Verse> Genesis() {
  return {
      {1, 1, 1, "Au commencement, Dieu créa les cieux et la terre."},
      {1, 1, 2, "La terre était informe et vide: il y avait des ténèbres."},
      {1, 1, 3, "Dieu dit: Que la lumière soit! Et la lumière fut."},
      {1, 1, 4, "Dieu vit que la lumière était bonne."},
      {1, 1, 5, "Dieu appela la lumière jour."},
      {1, 2, 1, "Ainsi furent achevés les cieux et la terre."},
      {1, 2, 2, "Dieu acheva au septième jour son oeuvre."},
      {1, 2, 3, "Dieu bénit le septième jour."},
      {2, 1, 1, "Voici les noms des fils d'Israël."},
      {2, 1, 2, "Ruben, Siméon, Lévi et Juda."},
      {2, 1, 3, "Il leur donna de l'eau vive."},
  };
}

// Keys typed after a pause arrive once the search before them is over; keys typed at once
// reach the running search.
const std::string kPause = "<Wait 5000>";

const std::vector<int> kFoundTune = {220, 440, 220, 0};
const std::vector<int> kEndTune = {440, 220, 440, 0};

TEST(SearchSession, F5ShowsTheFirstVerseFoundWithTheCountsAndTheFoundTune) {
  SearchRun s(Genesis());
  s.Run(Expression("/lumière/") + "<F5>");
  EXPECT_EQ(s.Row(24), "Trouvé : 1 vers., 0 s");
  EXPECT_EQ(s.Row(2), "GEN  1:  1  Au commencement, Dieu créa les cieux et la terre.");
  EXPECT_EQ(s.Row(3), "");
  EXPECT_EQ(s.Row(4), "GEN  1:  3  Dieu dit : Que la lumière soit ! Et la lumière fut.");
  EXPECT_EQ(s.BottomReference(), "GEN  1:  3");
  EXPECT_EQ(s.ToneTail(4), kFoundTune);
}

TEST(SearchSession, TheFoundTuneKeepsItsTimeOnASpeakerAndIsOneBellOnATerminal) {
  for (const bool speaker : {true, false}) {
    SearchRun s(Genesis());
    s.pf.speaker = speaker;
    s.Run(Expression("/lumière/") + "<F5>");
    EXPECT_EQ(s.Row(4), "GEN  1:  3  Dieu dit : Que la lumière soit ! Et la lumière fut.");
    const auto& t = s.pf.tones;
    ASSERT_GE(t.size(), 2u);
    if (speaker) {
      ASSERT_GE(t.size(), 4u);
      const auto* tune = &t[t.size() - 4];
      EXPECT_EQ(s.ToneTail(4), kFoundTune);
      EXPECT_EQ(tune[1].at_ms - tune[0].at_ms, 100);
      EXPECT_EQ(tune[3].at_ms - tune[0].at_ms, 400);
    } else {
      // One bell when the tune starts, and the reader is not held for the tune's length.
      EXPECT_EQ(s.ToneTail(2), (std::vector<int>{220, 0}));
      EXPECT_EQ(t[t.size() - 1].at_ms, t[t.size() - 2].at_ms);
      EXPECT_EQ(s.ToneCount(440), 0);
    }
  }
}

TEST(SearchSession, F6GoesOnAfterTheVerseFoundUntilTheEndReport) {
  SearchRun s(Genesis());
  s.Run(Expression("CPTE /lumière/") + "<F5>" + kPause + "<F6>" + kPause + "<F6>" + kPause +
        "<F6>");
  // What each search left, seen when the next key was read.
  ASSERT_EQ(s.pf.before_extended.size(), 4u);
  EXPECT_EQ(BottomReference(s.pf.before_extended[1].bottom), "GEN  1:  3");
  EXPECT_EQ(s.pf.before_extended[2].status, "Trouvé : 2 occ., 2 vers., 0 s");
  EXPECT_EQ(BottomReference(s.pf.before_extended[2].bottom), "GEN  1:  4");
  EXPECT_EQ(BottomReference(s.pf.before_extended[3].bottom), "GEN  1:  5");
  EXPECT_EQ(s.Row(24), "Fin de recherche, 3 occ., 3 vers., 0 s");
  EXPECT_EQ(s.ToneTail(4), kEndTune);
  // Nothing more up to the end of the text: its last verse is shown and becomes current.
  EXPECT_EQ(s.Row(6), "GEN  1:  4  Dieu vit que la lumière était bonne.");
  EXPECT_EQ(s.Row(8), "GEN  1:  5  Dieu appela la lumière jour.");
  EXPECT_EQ(s.Row(10), "EXO  1:  3  Il leur donna de l'eau vive.");
  EXPECT_EQ(s.BottomReference(), "EXO  1:  3");
}

TEST(SearchSession, ARangeEndingEarlierStopsTheSearchThere) {
  // The pattern scan, and the verse walk of a formula that holds without its first term
  // and of a folded first term, end alike.
  for (const char* e : {"/lumière/", "/lumière/ OU /licorne/", "MAJ /lumiere/"}) {
    SCOPED_TRACE(e);
    SearchRun s(Genesis());
    // F8 sets the end of the range to GEN 1:4; F6 after it finds nothing more, twice.
    s.Run("<F8>gen 1 4<Enter><Esc>" + Expression(e) + "<F5>" + kPause + "<F6>" + kPause + "<F6>" +
          kPause + "<F6>");
    ASSERT_EQ(s.pf.before_extended.size(), 5u);
    EXPECT_EQ(BottomReference(s.pf.before_extended[3].bottom), "GEN  1:  4");
    EXPECT_EQ(BottomReference(s.pf.before_extended[4].bottom), "GEN  1:  5");
    EXPECT_EQ(s.Row(24), "Fin de recherche, 2 vers., 0 s");
    // Each end report shows the verse after where the search began.
    EXPECT_EQ(s.BottomReference(), "GEN  2:  1");
  }
}

TEST(SearchSession, UnitScanCountsEveryOccurrenceOfTheCountedTerm) {
  SearchRun s(Genesis());
  s.Run(Expression("CPTE /lumière/") + "<F9>" + kPause + "<F10>" + kPause + "<F10>" + kPause +
        "<F10>");
  ASSERT_EQ(s.pf.before_extended.size(), 4u);
  EXPECT_EQ(s.pf.before_extended[1].status, "Trouvé : 2 occ., 1 vers., 0 s");
  EXPECT_EQ(BottomReference(s.pf.before_extended[1].bottom), "GEN  1:  3");
  EXPECT_EQ(s.Row(24), "Fin de recherche, 4 occ., 3 vers., 0 s");
}

TEST(SearchSession, CodeScanChecksTheFirstTermWithItsTypedSpacing) {
  struct Case {
    const char* expression;
    const char* status;
  };
  // Each pair has the same codes in the text; only the typed spacing tells them apart.
  const Case cases[] = {
      {"/l'eau vive/", "Trouvé : 1 vers., 0 s"},
      {"/l' eau vive/", "Fin de recherche : rien, 0 s"},
      {"/Dieu dit :/", "Trouvé : 1 vers., 0 s"},
      {"/Dieu dit:/", "Fin de recherche : rien, 0 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    SearchRun s(Genesis());
    s.Run(Expression(c.expression) + "<F5>");
    EXPECT_EQ(s.Row(24), c.status);
  }
}

// Typed with the characters of the source text, a term is converted as the text was: the
// typographic apostrophe and the ligature find what the builder made of them, and a
// character with no equivalent is refused on the spot instead of becoming a "?".
TEST(SearchSession, ATermIsTypedAsTheTextWasConverted) {
  const struct {
    const char* typed;
    const char* held;   // the expression the field gave
    const char* found;  // the verse F5 finds, "" when not searched
    bool refused;       // a character was refused with a notice
  } cases[] = {
      {"/l’eau vive/", "/l'eau vive/", "EXO  1:  3", false},
      {"/son œuvre/", "/son oeuvre/", "GEN  2:  2", false},
      {"/Dieu—/", "/Dieu-/", "", false},
      {"/€/", "//", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SearchRun s(Genesis());
    std::vector<std::string> notices;
    s.pf.on_delay = [&](int ms) {
      if (ms == 2000) notices.push_back(s.Row(24));
    };
    s.Run(Expression(c.typed) + (*c.found ? "<F5>" : ""));
    EXPECT_EQ(s.r.search().expression, c.held);
    EXPECT_EQ(notices, c.refused ? std::vector<std::string>{"Caractère refusé"}
                                 : std::vector<std::string>{});
    if (*c.found) {
      EXPECT_EQ(s.BottomReference(), c.found);
    }
  }
}

TEST(SearchSession, AFirstWordMissingFromTheDictionaryEndsTheSearch) {
  // Folded, the first term is still looked for among the words; a formula that could hold
  // without it ends all the same, since what was typed cannot be found.
  for (const char* e : {"/licorne/", "MAJ /licorne/", "/licorne/ OU /Dieu/"}) {
    SCOPED_TRACE(e);
    SearchRun s(Genesis());
    std::vector<std::string> notices;
    s.pf.on_delay = [&](int ms) {
      if (ms == 2000) notices.push_back(s.Row(24));
    };
    s.Run(Expression(e) + "<F5>");
    EXPECT_EQ(notices, std::vector<std::string>{"Mot absent du dictionnaire"});
    EXPECT_EQ(s.pf.BeepCount(), 1);
    // The notice's two seconds count in the time.
    EXPECT_EQ(s.Row(24), "Fin de recherche : rien, 2 s");
    EXPECT_EQ(s.ToneTail(4), kEndTune);
  }
}

TEST(SearchSession, AnExpressionThatDoesNotCompileIsReported) {
  SearchRun s(Genesis());
  std::vector<std::string> notices;
  s.pf.on_delay = [&](int ms) {
    if (ms == 2000) notices.push_back(s.Row(24));
  };
  std::string sixteen;
  for (char c = 'a'; c < 'a' + 16; ++c) sixteen += std::string("/") + c + "/";
  s.Run(Expression("/a/ Z /b/") + Expression(sixteen) + Expression("/a/ OU /b/"));
  EXPECT_EQ(notices, (std::vector<std::string>{"Expression invalide", "Expression invalide"}));
  EXPECT_EQ(s.Row(24), "Cherche /a/ OU /b/");
}

TEST(SearchSession, AUnitOfThreeVersesIsShownWhole) {
  SearchRun s(Genesis());
  // Units GEN 1:1-3, 1:4-2:1, 2:2-EXO 1:1: the third holds the word.
  s.Run("RP3<Enter><Esc>" + Expression("/septième/") + "<F9>");
  EXPECT_EQ(s.Row(24), "Trouvé : 1 pass., 0 s");
  EXPECT_EQ(s.Row(4), "GEN  2:  2  Dieu acheva au septième jour son oeuvre.");
  EXPECT_EQ(s.Row(5), "GEN  2:  3  Dieu bénit le septième jour.");
  EXPECT_EQ(s.Row(6), "EXO  1:  1  Voici les noms des fils d'Israël.");
  EXPECT_EQ(s.Row(7), "");
  EXPECT_EQ(s.BottomReference(), "EXO  1:  1");
}

TEST(SearchSession, AChapterUnitShowsTheChaptersLastVerse) {
  SearchRun s(Genesis());
  s.Run("RPC<Enter><Esc>" + Expression("/lumière/") + "<F9>" + kPause + "<F10>");
  ASSERT_EQ(s.pf.before_extended.size(), 2u);
  const Seen& found = s.pf.before_extended[1];
  EXPECT_EQ(found.status, "Trouvé : 1 pass., 0 s");
  EXPECT_EQ(RowOf(found.screen, 4), "GEN  1:  5  Dieu appela la lumière jour.");
  EXPECT_EQ(RowOf(found.screen, 5), "");
  EXPECT_EQ(BottomReference(found.bottom), "GEN  1:  5");
  // The next chapter unit begins after it.
  EXPECT_EQ(s.Row(24), "Fin de recherche, 1 pass., 0 s");
}

TEST(SearchSession, WithoutTermsOrRangeTheSearchKeysDoNothing) {
  SearchRun s(Genesis());
  s.Run("<F5><F6><F9><F10>" + Expression("[rien que des mots]") + "<F5><F6><F9><F10>");
  EXPECT_EQ(s.Row(24), "Cherche [rien que des mots]");
  EXPECT_EQ(s.Row(3), "");
  EXPECT_TRUE(s.pf.tones.empty());
  EXPECT_EQ(std::count(s.pf.status_rows.begin(), s.pf.status_rows.end(), "Recherche en cours"), 0);

  // An empty end of the range, in the state the run left: nothing happens either.
  ASSERT_TRUE(CompileExpression(s.r, "/lumière/"));
  const std::string before = s.Screen();
  s.r.search().end_reference.clear();
  for (char mode : {'R', 'A', 'L', 'C'}) RunSearch(s.r, mode);
  EXPECT_EQ(s.Screen(), before);
  EXPECT_TRUE(s.pf.tones.empty());
}

TEST(SearchSession, EscEndsTheSearchWithTheEndReport) {
  for (const char* key : {"<F5>", "<F9>"}) {
    SCOPED_TRACE(key);
    SearchRun s(Genesis());
    s.Run(Expression("/lumière/") + key + "<Esc>");
    EXPECT_EQ(s.Row(24), "Fin de recherche : rien, 0 s");
    EXPECT_EQ(s.ToneTail(4), kEndTune);
    EXPECT_EQ(s.ToneCount(220), 1);  // the end tune's, no found tune
  }
}

// --- faults found by comparing with an independent model of the expressions ---

TEST(SearchSession, ARefusedExpressionLeavesNothingToSearch) {
  std::string sixteen = "/lumière/";  // and fifteen terms that every verse holds
  for (int i = 0; i < 15; ++i) sixteen += "/e/";
  for (const std::string& e :
       {sixteen, std::string("/lumière/ ) ET /terre/"), std::string("(/lumière/ OU /terre/")}) {
    SCOPED_TRACE(e);
    SearchRun s(Genesis());
    s.Run(Expression(e) + "<F5>" + kPause + "<F9>");
    EXPECT_EQ(std::count(s.pf.status_rows.begin(), s.pf.status_rows.end(), "Recherche en cours"),
              0);
    EXPECT_EQ(s.ToneCount(220), 0);  // neither tune
    EXPECT_EQ(s.BottomReference(), "GEN  1:  1");
  }
}

// A chapter whose search text is far longer than 8,192 characters: 176 verses that name the
// law once each, verse 97 with a phrase of its own.
std::vector<mk::Verse> LongChapter() {
  std::vector<mk::Verse> out;
  for (int v = 1; v <= 176; ++v)
    out.push_back({1, 1, v,
                   v == 97 ? "O how love I thy law! it is my meditation all the day."
                           : "Blessed are the undefiled in the way, who walk in the law of the "
                             "LORD, and keep his testimonies."});
  out.push_back({1, 2, 1, "Short."});
  return out;
}

TEST(SearchSession, AChapterUnitIsTestedWholePast8192Characters) {
  struct Case {
    const char* expression;
    const char* status;
  };
  const Case cases[] = {
      {"/how love I thy law/", "Trouvé : 1 pass., 0 s"},
      {"CPTE /law/", "Trouvé : 176 occ., 1 pass., 0 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    SearchRun s(LongChapter(), {"PSA"});
    s.Run("RPC<Enter><Esc>" + Expression(c.expression) + "<F9>");
    EXPECT_EQ(s.Row(24), c.status);
    EXPECT_EQ(s.BottomReference(), "PSA  1:176");
  }
}

TEST(SearchSession, TheCodeScanShowsItsProgressLineAfterAKey) {
  SearchRun s(Genesis());
  s.pf.jump_ms = 20000;  // the key comes 20 seconds into the search
  s.Run(Expression("/lumière/") + "<F5>x");
  const auto progress = std::find_if(s.pf.status_rows.begin(), s.pf.status_rows.end(),
                                     [](const std::string& row) { return row[0] == '('; });
  ASSERT_NE(progress, s.pf.status_rows.end()) << ::testing::PrintToString(s.pf.status_rows);
  EXPECT_EQ(progress->rfind("(GEN  1:  1 reste ", 0), 0u) << *progress;
  // The search went on to its hit.
  EXPECT_EQ(s.Row(24), "Trouvé : 1 vers., 20 s");
}

// Collecting into TROUVE.IND, with the sound on.
const std::string kCollect = "RF<Esc>";
const std::string kListName = "trouve<Enter>";

TEST(SearchSession, ACollectingCodeScanShowsTheCountsAtEveryHit) {
  SearchRun s(Genesis());
  s.Run(Expression("/lumière/") + kCollect + "<F5>" + kListName);
  std::vector<std::string> reports;
  for (const std::string& row : s.pf.status_rows)
    if (row.rfind("Trouvé", 0) == 0) reports.push_back(row);
  // GEN 1:3 holds the word twice: from then on the places of the word and the verses differ.
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "Trouvé : 1 vers., 0 s", "Trouvé : 2 fois, 1 vers., 0 s",
                         "Trouvé : 3 fois, 2 vers., 0 s", "Trouvé : 4 fois, 3 vers., 0 s"}));
  EXPECT_EQ(s.Row(24), "Fin de recherche, 4 fois, 3 vers., 0 s");
}

// A term of one word is settled by its code alone; the same term in parentheses is tested
// on the rendered text. Both must list the same verses with the same counts, also for a
// word the dictionary shows cut to 21 letters, and for one character that is a word code's
// first byte ("á", 160), whose match is no "á".
TEST(SearchSession, ACodeScanOfOneWordListsWhatTheTestOfItsTextLists) {
  std::vector<mk::Verse> verses = Genesis();
  verses.push_back({2, 1, 4, "Un mot anticonstitutionnellement long."});
  verses.push_back({2, 1, 5, "La lumière, la lumière, la lumière."});
  struct Case {
    std::string expression;
    std::string status;
  };
  const Case cases[] = {
      {"/lumière/", "Fin de recherche, 7 fois, 4 vers., 0 s"},
      {"CPTE /lumière/", "Fin de recherche, 7 occ., 7 fois, 4 vers., 0 s"},
      {"/anticonstitutionnelle/", "Fin de recherche, 1 vers., 0 s"},
      {"/á/", "Fin de recherche : rien, 0 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    std::string lists[2];
    for (const bool grouped : {false, true}) {
      std::string e = c.expression;
      if (grouped) e.insert(e.find('/'), "(").append(")");
      SearchRun s(verses);
      s.Run(Expression(e) + kCollect + "<F5>" + kListName);
      EXPECT_EQ(s.Row(24), c.status) << e;
      lists[grouped] = ReadFile(s.dir / "TROUVE.IND");
    }
    EXPECT_EQ(lists[0], lists[1]);
  }
}

// Two thousand verses with the word: a collecting scan beeps at each, 80 seconds in all.
std::vector<mk::Verse> ManyHits() {
  std::vector<mk::Verse> out;
  for (int c = 1; c <= 20; ++c)
    for (int v = 1; v <= 100; ++v) out.push_back({1, c, v, "Et la terre était bonne."});
  return out;
}

// On a terminal's bell the beeps of a collecting scan come together and ring once; on a
// speaker each keeps its 40 ms. The list is the same.
TEST(SearchSession, ACollectingScanRingsTheBellOnceButKeepsEverySpeakerBeep) {
  std::string lists[2];
  for (const bool speaker : {true, false}) {
    SCOPED_TRACE(speaker ? "speaker" : "bell");
    SearchRun s(ManyHits());
    s.pf.speaker = speaker;
    s.Run(Expression("/terre/") + kCollect + "<F5>" + kListName);
    EXPECT_EQ(s.Row(24).rfind("Fin de recherche, 2000 vers.", 0), 0u) << s.Row(24);
    // One beep comes two seconds before the scan, while the keys set it up.
    EXPECT_EQ(s.pf.BeepCount() - 1, speaker ? 2000 : 1);
    lists[speaker] = ReadFile(s.dir / "TROUVE.IND");
  }
  EXPECT_EQ(std::count(lists[0].begin(), lists[0].end(), '\n'), 2000);
  EXPECT_EQ(lists[0], lists[1]);
}

TEST(SearchSession, EscStopsACollectingScanWithinFiftyMilliseconds) {
  // The Esc arrives 40 seconds after the keys, during a beep, alone or behind twenty other keys.
  for (const std::string& keys : {std::string("<Esc>"), std::string(20, 'x') + "<Esc>"}) {
    SCOPED_TRACE(keys);
    SearchRun s(ManyHits());
    int64_t end_ms = -1;
    s.pf.on_delay = [&](int) {
      if (end_ms < 0 && s.Row(24).rfind("Fin de recherche", 0) == 0) end_ms = s.pf.NowMs();
    };
    s.Run(Expression("/terre/") + kCollect + "<F5>" + kListName + "<Wait 30020>" + keys);
    constexpr int64_t kEscMs = 40020;  // in the middle of a beep
    ASSERT_GE(end_ms, kEscMs);
    const auto ticks = [](int64_t ms) { return static_cast<int64_t>(ms * 182 / 10000); };
    std::printf("Esc to end report: %lld ms, %lld ticks\n", static_cast<long long>(end_ms - kEscMs),
                static_cast<long long>(ticks(end_ms) - ticks(kEscMs)));
    EXPECT_LE(end_ms - kEscMs, 50);
    EXPECT_LE(ticks(end_ms) - ticks(kEscMs), 1);
    // Stopped half-way: fewer verses listed than the text holds.
    const std::string list = ReadFile(s.dir / "TROUVE.IND");
    const auto listed = std::count(list.begin(), list.end(), '\n');
    EXPECT_GT(listed, 500);
    EXPECT_LT(listed, 2000);
  }
}

}  // namespace
}  // namespace quorin::test
