// Main command loop, whole program: navigation and paging, the quit question and the
// command shell, keys and mouse clicks, on the standard small data set.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "session/session_fixture.h"

namespace quorin::test {
namespace {

// Verses of the standard text, as numbers of the whole text.
constexpr int kGen2v1 = 32;
constexpr int kGen12v1 = 82;
constexpr int kExo1v0 = 277;
constexpr int k1Ro1v1 = 294;
constexpr int kLast = kStandardVerseCount;  // JUD 1:3

// The column of a word of the menu bar text of BasicMessages().
int BarColumn(const std::string& word) {
  for (const auto& [code, text] : BasicMessages())
    if (code == "M1") return static_cast<int>(text.find(word)) + 1;
  return 0;
}
std::string Click(const char* tag, const std::string& word) {
  return "<" + std::string(tag) + " " + std::to_string(BarColumn(word)) + ",1>";
}

// The page rows 2 to 23 as text.
std::string VerseWindow(Session& s) {
  std::string out;
  for (int row = 2; row <= 23; ++row) out += s.Row(row) + "\n";
  return out;
}

std::string StartScreen() {
  Session s;
  s.Run("");
  return s.Screen();
}

TEST(MainLoopSession, FirstVerseAtStartWithItsReferenceOnRed) {
  Session s;
  EXPECT_EQ(s.Run(""), Session::kScriptEnded);
  // The menu bar on green, the reference on red, the text yellow on black; the cursor
  // waits on the line after the verse.
  EXPECT_EQ(test::Snapshot(s.pf.Page(), {.first = 1, .last = 3, .attrs = true, .cursor = true}),
            R"(Aide Quitter Verset Liste Recherche       Options Imprimer Effacer ^v +- Page
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
GEN  1:  1  Verset un de GEN.
bbbbbbbbbbccccccccccccccccccc


attrs: a=2E b=4E c=0E
cursor: 1,3
)");
}

TEST(MainLoopSession, RightThreeTimesFromVerse10StacksTheVerses) {
  Session s;
  s.Run("v10<Enter><Right><Right><Right>");
  // Verse 12 takes three lines.
  EXPECT_EQ(test::Snapshot(s.pf.Page(), {.first = 2, .last = 9}),
            R"(GEN  1:  1  Verset un de GEN.
GEN  1: 10  Verset dix de GEN.
GEN  1: 11  Verset onze de GEN.
GEN  1: 12  Verset douze de GEN. Et la terre était informe et vide, dit-
il ; Et la terre était informe et vide, dit-il ; Et la terre était informe
et vide, dit-il ; Et la terre était informe et vide, dit-il ;
GEN  1: 13  Verset treize de GEN.

)");
  EXPECT_EQ(s.Row(24), "");  // the prompt is gone
  EXPECT_EQ(s.r.scripture().pos.v, 13);
  EXPECT_EQ(s.r.scripture().page_top_verse, 12);
}

struct NavCase {
  const char* keys;
  int verse;
  int page_top;
};

TEST(MainLoopSession, NavigationKeysAndThePageTopTheyLeave) {
  const NavCase cases[] = {
      {"<Right>", 2, 1},
      {"<Right><Right><Left>", 2, 2},
      {"<Down>", kGen2v1, kGen2v1},
      {"<Down><Down><Up>", kGen2v1, kGen2v1},
      {"<End>", kLast, kLast},
      {"<End><Home>", 1, 1},
      {"+", kExo1v0, kExo1v0},  // EXO 1 starts at its verse 0
      {"++", k1Ro1v1, k1Ro1v1},
      {"++-", kExo1v0, kExo1v0},
      {"<End>-", k1Ro1v1, k1Ro1v1},
      {"v12 3<Enter>", kGen12v1 + 2, kGen12v1 + 2},
      {"v xyz<Enter>", 1, 1},  // an unknown reference moves nothing
      {"v<Esc>", 1, 1},
  };
  for (const NavCase& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s;
    s.Run(c.keys);
    EXPECT_EQ(s.r.scripture().pos.v, c.verse);
    EXPECT_EQ(s.r.scripture().page_top_verse, c.page_top);
  }
}

TEST(MainLoopSession, ReferencePromptOffersTheLastReferenceAndReportsUnknownOnes) {
  Session waiting;
  waiting.Run("v");  // the script ends while the prompt edits
  EXPECT_EQ(waiting.Row(24), "Référence ? GEN  1:  1");

  Session s;
  std::vector<std::string> notices;
  s.pf.on_delay = [&](int ms) {
    if (ms == 2000) notices.push_back(s.Row(24));
  };
  // An unknown reference is reported and leaves no last reference, so the next prompt
  // starts empty and an empty answer is not parsed at all; Esc says nothing either.
  s.Run("v xyz<Enter>v<Enter>v<Esc>");
  EXPECT_EQ(notices, std::vector<std::string>{"Référence inconnue"});
  EXPECT_EQ(s.r.scripture().pos.v, 1);
  EXPECT_EQ(s.Row(3), "");
  EXPECT_EQ(s.Row(24), "");
}

TEST(MainLoopSession, PlusIntoABookWhoseFirstChapterHasVerseZero) {
  Session s;
  s.Run("+");
  EXPECT_EQ(s.Row(3), "EXO  1      Verset zéro de EXO.");
  EXPECT_EQ(s.r.scripture().pos.b, 2);
  EXPECT_EQ(s.r.scripture().pos.c, 51);
}

TEST(MainLoopSession, CommandsAtTheEdgeOfTheTextChangeNothing) {
  const std::string start = StartScreen();
  // Left on verse 1, Up in chapter 1, "-" in book 1, and keys that mean nothing: N
  // while notes slot 1 is closed, the note markers without notes, an unknown letter
  // and an unknown extended key.
  Session first;
  first.Run("<Left><Up>-n°*z<Key 0><Key 90>");
  EXPECT_EQ(first.Screen(), start);
  EXPECT_EQ(first.r.scripture().pos.v, 1);
  EXPECT_EQ(first.r.scripture().page_top_verse, 1);

  Session end_only;
  end_only.Run("<End>");
  Session last;
  last.Run("<End><Right><Down>+");
  EXPECT_EQ(last.Screen(), end_only.Screen());
  EXPECT_EQ(last.r.scripture().pos.v, kLast);
}

TEST(MainLoopSession, NextPageFromAFreshWindowStopsBeforeScrolling) {
  Session s;
  s.Run("<PgDn>");
  // Verses 2 to 15 take rows 2 to 21; verse 16 (three lines) would scroll the window.
  EXPECT_EQ(s.Row(2), "GEN  1:  2  Verset deux de GEN.");
  EXPECT_EQ(s.Row(21), "GEN  1: 15  Verset quinze de GEN.");
  EXPECT_EQ(s.Row(22), "");
  EXPECT_EQ(s.r.scripture().pos.v, 15);
  EXPECT_EQ(s.r.scripture().page_top_verse, 2);

  Session full;  // a three-line verse that ends on the window's last row but one fits
  full.Run("v3<Enter><PgDn>");
  EXPECT_EQ(full.Row(2).substr(0, 33), "GEN  1:  4  Verset quatre de GEN.");
  EXPECT_EQ(full.Row(20).substr(0, 32), "GEN  1: 16  Verset seize de GEN.");
  EXPECT_NE(full.Row(22), "");
  EXPECT_EQ(full.r.scripture().pos.v, 16);

  Session twice;
  twice.Run("<PgDn><PgDn>");
  EXPECT_EQ(twice.Row(2).substr(0, 32), "GEN  1: 16  Verset seize de GEN.");
  EXPECT_EQ(twice.r.scripture().page_top_verse, 16);
}

TEST(MainLoopSession, NextPageAtTheLastVerseShowsItAloneAtTheTop) {
  Session s;
  s.Run("<End><PgDn>");
  EXPECT_EQ(s.Row(2), "JUD  1:  3  Verset trois de JUD.");
  EXPECT_EQ(s.Row(3), "");
  EXPECT_EQ(s.r.scripture().pos.v, kLast);

  // The page top stayed at the last verse, so the previous page ends just before it.
  Session back;
  back.Run("<End><PgDn><PgUp>");
  EXPECT_EQ(back.r.scripture().pos.v, kLast - 1);
}

TEST(MainLoopSession, PreviousPageFillsBackwardsToTheVerseBeforeThePageTop) {
  Session s;
  s.Run("<PgDn><PgDn><PgUp>");
  // Verses 1 to 15 make 21 lines: the whole page but its last row.
  EXPECT_EQ(s.Row(2), "GEN  1:  1  Verset un de GEN.");
  EXPECT_EQ(s.Row(22), "GEN  1: 15  Verset quinze de GEN.");
  EXPECT_EQ(s.r.scripture().pos.v, 15);
  EXPECT_EQ(s.r.scripture().page_top_verse, 1);

  Session again;
  again.Run("<PgDn><PgDn><PgUp><PgUp>");  // at page top 1 it does nothing
  EXPECT_EQ(again.Screen(), s.Screen());
  EXPECT_EQ(again.r.scripture().pos.v, 15);
}

TEST(MainLoopSession, PreviousPageDropsTheVerseThatWouldOverflow) {
  Session s;
  s.Run("v20<Enter><PgUp>");
  // Back from verse 19: 19 down to 4 make 24 lines, past the 22 of the window, so the
  // page starts again at verse 5, and 5 to 19 fill 21 rows.
  EXPECT_EQ(s.Row(2), "GEN  1:  5  Verset cinq de GEN.");
  EXPECT_EQ(s.r.scripture().page_top_verse, 5);
  EXPECT_EQ(s.r.scripture().pos.v, 19);
  EXPECT_EQ(s.Row(22), "GEN  1: 19  Verset dix-neuf de GEN.");
}

TEST(MainLoopSession, ClearCommandEmptiesTheVerseWindow) {
  Session s;
  s.Run("e<Right>");
  EXPECT_EQ(s.Row(2), "GEN  1:  2  Verset deux de GEN.");
  EXPECT_EQ(s.Row(3), "");
}

TEST(MainLoopSession, QuitQuestionOEndsTheProgram) {
  for (const char* keys : {"qo", "Qo", "<Esc>o"}) {
    SCOPED_TRACE(keys);
    Session s;
    std::string question;
    s.pf.on_delay = [&](int ms) {
      if (ms == 300) question = s.Row(24);
    };
    EXPECT_EQ(s.Run(keys), 0);
    EXPECT_EQ(question, "Quitter (O/N) ou commande shell (M) ? O");
  }
}

TEST(MainLoopSession, QuitQuestionAnsweredOtherwiseGoesOnReading) {
  const std::string start = StartScreen();
  for (const char* keys : {"q<Esc>", "qn", "<Esc><Esc>", "qxn"}) {
    SCOPED_TRACE(keys);
    Session s;
    EXPECT_EQ(s.Run(keys), Session::kScriptEnded);
    EXPECT_EQ(s.Screen(), start);
  }
  Session s;
  s.Run("qn<Right>");
  EXPECT_EQ(s.r.scripture().pos.v, 2);
}

TEST(MainLoopSession, QuitAnswersAreTranslatedForTheShellButNotForTheEnd) {
  // Typed Y stands for O and S for M: S opens the shell, but only a typed O ends.
  const std::vector<std::pair<std::string, std::string>> yes_no = {{"M45T", "YNS"},
                                                                   {"M45F", "ONM"}};
  Session shell(yes_no);
  EXPECT_EQ(shell.Run("qs"), Session::kScriptEnded);
  EXPECT_EQ(shell.pf.shell_runs.size(), 1u);
  Session y(yes_no);
  EXPECT_EQ(y.Run("qy"), Session::kScriptEnded);
  EXPECT_TRUE(y.pf.shell_runs.empty());
}

TEST(MainLoopSession, ShellAnswerRunsComspecAndComesBack) {
  Session s;
  const std::string start = StartScreen();
  const std::string script = s.dir / "shell.sh";
  WriteFile(script, "#!/bin/sh\npwd > \"" + (s.dir / "shell_ran") + "\"\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  s.pf.env["COMSPEC"] = script;
  s.pf.env["SHELL"] = "/bin/false";
  EXPECT_EQ(s.Run("qm<Right>"), Session::kScriptEnded);
  ASSERT_TRUE(FileExists(s.dir / "shell_ran"));
  EXPECT_EQ(std::filesystem::path(ReadFile(s.dir / "shell_ran").substr(0, s.dir.path().size())),
            std::filesystem::path(s.dir.path()));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(s.dir.path()));
  // The screen came back: verse 1 as at start, and Right went on from there.
  EXPECT_EQ(s.Row(2), "GEN  1:  1  Verset un de GEN.");
  EXPECT_EQ(s.Row(3), "GEN  1:  2  Verset deux de GEN.");
  EXPECT_EQ(s.Row(1), StartScreen().substr(0, StartScreen().find('\n')));
}

// A platform whose command interpreter is not run: it records the page as the
// interpreter would find it, leaves the current directory elsewhere, and fails as told.
class FakeShellPlatform : public WatchedPlatform {
 public:
  int RunShell(const std::string& program) override {
    shell_runs.push_back(program);
    std::filesystem::current_path("/");  // as an interpreter that changed directory
    screen_at_shell = ScreenText(Page());
    attr_at_shell = Page().At(1, 1).attr;
    beeps_at_shell = BeepCount();
    return result;
  }
  int result = 0;
  std::string screen_at_shell;
  uint8_t attr_at_shell = 0;
  int beeps_at_shell = 0;
};

FakeShellPlatform& Fake(Session& s) {
  return static_cast<FakeShellPlatform&>(s.pf);
}

TEST(MainLoopSession, ShellRunsOnAClearedWhiteScreenAndTheReaderScreenReturns) {
  Session s({}, StandardVerses(), {}, std::make_unique<FakeShellPlatform>());
  s.pf.env["COMSPEC"] = "/opt/cmd";
  s.Run("qm");
  EXPECT_EQ(Fake(s).screen_at_shell, "Tapez EXIT pour revenir" + std::string(24, '\n'));
  EXPECT_EQ(Fake(s).attr_at_shell, 0x0F);
  EXPECT_EQ(s.Screen(), StartScreen());
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(s.dir.path()));
}

TEST(MainLoopSession, ShellProgramComesFromComspecThenShellThenBinSh) {
  struct Case {
    const char* comspec;
    const char* shell;
    const char* runs;
  } cases[] = {{"/opt/cmd", "/bin/bash", "/opt/cmd"},
               {nullptr, "/bin/bash", "/bin/bash"},
               {nullptr, nullptr, "/bin/sh"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runs);
    Session s({}, StandardVerses(), {}, std::make_unique<FakeShellPlatform>());
    if (c.comspec) s.pf.env["COMSPEC"] = c.comspec;
    if (c.shell) s.pf.env["SHELL"] = c.shell;
    s.Run("qm");
    EXPECT_EQ(s.pf.shell_runs, std::vector<std::string>{c.runs});
  }
}

TEST(MainLoopSession, ShellThatLacksMemoryIsReportedForTwoSeconds) {
  Session s({}, StandardVerses(), {}, std::make_unique<FakeShellPlatform>());
  Fake(s).result = 8;
  std::string shown;
  int beeps_before_notice = -1;
  s.pf.on_delay = [&](int ms) {
    if (ms == 2000) shown = s.Row(2), beeps_before_notice = s.pf.BeepCount();
  };
  s.Run("qm");
  EXPECT_EQ(shown, "Mémoire insuffisante");
  EXPECT_EQ(beeps_before_notice, Fake(s).beeps_at_shell + 1);
  EXPECT_EQ(s.Screen(), StartScreen());

  Session other({}, StandardVerses(), {}, std::make_unique<FakeShellPlatform>());
  Fake(other).result = 2;  // other failures pass silently
  bool waited = false;
  other.pf.on_delay = [&](int ms) { waited = waited || ms == 2000; };
  other.Run("qm");
  EXPECT_FALSE(waited);
}

TEST(MainLoopSession, ClicksInTheTextAreaStepByVerse) {
  Session s;
  s.Run("<RClick 40,10>");
  EXPECT_EQ(s.Row(3), "GEN  1:  2  Verset deux de GEN.");
  EXPECT_EQ(s.r.scripture().pos.v, 2);

  Session back;
  back.Run("<RClick 40,10><Wait 100><RClick 5,20><Wait 100><Click 70,3>");
  EXPECT_EQ(back.Row(5), "GEN  1:  2  Verset deux de GEN.");
  EXPECT_EQ(back.r.scripture().pos.v, 2);
}

TEST(MainLoopSession, ClicksOnTheMenuBarGiveTheirCommands) {
  const NavCase cases[] = {
      {"", 1, 1},        {"R^v", kGen2v1, kGen2v1},  // R: right button, L: left; then the bar word
      {"R^v L^v", 1, 1}, {"R+-", kExo1v0, kExo1v0},    {"R+- L+-", 1, 1},
      {"RPage", 15, 2},  {"RPage RPage LPage", 15, 1},
  };
  for (const NavCase& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string script;
    std::string spec = c.keys;
    for (size_t at = 0; at < spec.size();) {
      size_t end = spec.find(' ', at);
      if (end == std::string::npos) end = spec.size();
      script += Click(spec[at] == 'R' ? "RClick" : "Click", spec.substr(at + 1, end - at - 1)) +
                "<Wait 100>";
      at = end + 1;
    }
    Session s;
    s.Run(script);
    EXPECT_EQ(s.r.scripture().pos.v, c.verse);
    EXPECT_EQ(s.r.scripture().page_top_verse, c.page_top);
  }
}

TEST(MainLoopSession, MenuBarWordsStandForTheirCommandLetters) {
  Session clear;
  clear.Run(Click("Click", "Effacer"));
  EXPECT_EQ(VerseWindow(clear), std::string(22, '\n'));

  Session verse;
  verse.Run(Click("Click", "Verset") + "12 3<Enter>");
  EXPECT_EQ(verse.Row(3), "GEN 12:  3  Verset trois de GEN.");

  Session quit;
  EXPECT_EQ(quit.Run(Click("Click", "Quitter") + "o"), 0);

  Session between;  // a click between two words means nothing
  between.Run("<Click 5,1>");
  EXPECT_EQ(between.Screen(), StartScreen());
}

TEST(MainLoopSession, MenuKeysOpenTheirWindows) {
  mk::BuildOptions with_help;  // the help file comes from the interface sources
  with_help.interface_dir = mk::SourceTreeDataDir();
  const std::string help_word = Click("Click", "Aide");
  // Help by letter, key and bar word; the search menu by letter, and after the range
  // prompts whether a reference was given or not; the list menu.
  for (const std::string keys :
       {"a", "<F1>", help_word.c_str(), "r", "<F7><Enter>", "<F8><Esc>", "i"}) {
    SCOPED_TRACE(keys);
    Session s({}, StandardVerses(), with_help);
    s.Run(keys);  // the script ends while the window waits
    EXPECT_NE(s.Screen().find("╔"), std::string::npos);
  }
}

TEST(MainLoopSession, PrintCommandHandsOverOneJobWithTheVerse) {
  Session s;
  s.Run("<Right>p");
  ASSERT_EQ(s.pf.print_jobs.size(), 1u);
  EXPECT_NE(s.pf.print_jobs[0].find("GEN  1:  2  Verset deux de GEN."), std::string::npos);
}

TEST(MainLoopSession, SearchRangeKeysTakeATypedReferenceWithoutRedrawing) {
  Session s;
  s.Run("<Right><F7>12 3<Enter><Esc><F8>gen 4<Enter><Esc>");
  EXPECT_EQ(s.r.search().start_reference, "GEN 12:  3");
  EXPECT_EQ(s.r.search().end_reference, "GEN  4:  1");
  EXPECT_EQ(s.Row(3), "GEN  1:  2  Verset deux de GEN.");
  EXPECT_EQ(s.Row(4), "");

  Session cancelled;
  cancelled.Run("<F7><Esc><Esc>");
  EXPECT_EQ(cancelled.r.search().start_reference, "GEN  1:  1");
}

}  // namespace
}  // namespace quorin::test
