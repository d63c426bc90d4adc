// Kept state, whole program: what one run chose (personal notes file, list, verse, search
// settings, automatic display) is where the next run starts; a start from nothing on
// request; a state file that is damaged or names what is gone costs nothing but itself.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/kept_state.h"
#include "core/startup.h"
#include "note_files/notes_state.h"
#include "notes/notes_test_messages.h"
#include "platform/file_faults.h"
#include "platform/safe_file.h"
#include "session/session_fixture.h"

namespace quorin::test {
namespace {

// A run of the reader over the data set of the current directory, after another.
struct LaterRun {
  explicit LaterRun(const std::map<std::string, std::string>& env) { pf.env = env; }
  int Run(std::string_view keys) {
    pf.Keys("<Wait 60000>");
    pf.Keys(keys);
    try {
      return RunQuorin(r);
    } catch (const ScriptEnded&) {
      return Session::kScriptEnded;
    }
  }
  std::string Row(int row) { return RowText(pf.Page(), row); }

  WatchedPlatform pf;
  Reader r{pf};
};

struct KeptStateTest : ::testing::Test {
  KeptStateTest() {
    env = {{"HOME", home.path()}, {"XDG_STATE_HOME", home / "state"}};
    s.pf.env = env;
    // An empty personal notes file: no text, an index of zeros.
    WriteFile("MIENNES.NOT", "");
    WriteFile("MIENNES.TAB", std::string(4 * (kStandardVerseCount + 2), '\0'));
  }
  std::string StatePath() {
    LaterRun probe(env);
    return KeptStatePath(probe.r);
  }
  std::string DataDir() { return std::filesystem::canonical(s.dir.path()).string(); }

  // Supplied notes (on GEN 1:1): the notes menu is there only with them.
  static mk::BuildOptions SuppliedNote() {
    mk::BuildOptions opt;
    opt.notes[{1, 1, 1}] = "Héb. au commencement";
    return opt;
  }
  Session s{WithNotesMenu({{"M37", "Affichage automatique"}}), StandardVerses(), SuppliedNote()};
  TempDir home{TempDir::Enter::kNo};
  std::map<std::string, std::string> env;
};

// Personal notes chosen, a note written on GEN 1:3, a list opened there, a search expression
// and the automatic display of personal notes set, then the quit.
constexpr char kChoices[] =
    "NC*MIENNES<Enter><Right><Right>NE<Enter>ma note<Esc>O"
    "<F2>maliste<Enter>RE/terre/<Enter><Esc>NA*<Esc>QO";

TEST_F(KeptStateTest, TheNextRunStartsWithWhatTheLastOneChose) {
  ASSERT_EQ(s.Run(kChoices), 0);
  ASSERT_TRUE(std::filesystem::exists(StatePath())) << StatePath();
  EXPECT_EQ(StatePath().rfind(home / "state/quorin/", 0), 0u) << StatePath();

  LaterRun next(env);
  next.Run("");
  EXPECT_EQ(next.Row(2).substr(0, 14), "GEN  1:  3 *  ") << ScreenText(next.pf.Page());
  EXPECT_EQ(next.r.scripture().pos.v, 3);
  EXPECT_TRUE(next.r.notes().slot(kOwnNotes).open);
  EXPECT_EQ(next.r.notes().slot(kOwnNotes).base_name, "MIENNES");
  EXPECT_TRUE(next.r.list().open);
  EXPECT_EQ(next.r.list().name, "MALISTE.IND");
  EXPECT_NE(next.pf.Page().RowText(25).find("MALISTE.IND"), std::string::npos);
  EXPECT_EQ(next.r.search().expression, "/terre/");
  EXPECT_EQ(next.r.search().query.term_count, 1);
  EXPECT_EQ(next.r.notes().auto_show, '*');
  EXPECT_EQ(next.pf.BeepCount(), 0);
}

TEST_F(KeptStateTest, RangeUnitAndCollectSwitchAreKept) {
  // Start at GEN 1:2, end at EXO 2:1, units of 3 verses, collecting on.
  ASSERT_EQ(s.Run("RIgen 1 2<Enter>Sexo 2 1<Enter>P3<Enter>F<Esc>QO"), 0);
  LaterRun next(env);
  next.Run("");
  EXPECT_EQ(next.r.search().start_reference, s.r.search().start_reference);
  EXPECT_EQ(next.r.search().end_reference, s.r.search().end_reference);
  EXPECT_NE(next.r.search().start_reference, next.r.search().end_reference);
  EXPECT_EQ(next.r.search().unit, 'V');
  EXPECT_EQ(next.r.search().unit_count, 3);
  EXPECT_TRUE(next.r.list().collect);
}

TEST_F(KeptStateTest, ChoosingAListKeepsItAtOnce) {
  // The run ends with the script, without the quit: only the choice wrote the state.
  s.Run("<F2>maliste<Enter>");
  ASSERT_TRUE(std::filesystem::exists(StatePath()));
  EXPECT_NE(ReadFile(StatePath()).find("MALISTE.IND"), std::string::npos);
}

TEST_F(KeptStateTest, FreshStartsFromNothingEitherWay) {
  ASSERT_EQ(s.Run(kChoices), 0);
  for (bool by_option : {true, false}) {
    std::map<std::string, std::string> e = env;
    if (!by_option) e["QUORIN_FRESH"] = "1";
    LaterRun fresh(e);
    fresh.r.core.fresh_start = by_option;
    fresh.Run("");
    EXPECT_EQ(fresh.r.scripture().pos.v, 1) << by_option;
    EXPECT_FALSE(fresh.r.notes().slot(kOwnNotes).open) << by_option;
    EXPECT_FALSE(fresh.r.list().open) << by_option;
    EXPECT_EQ(fresh.r.search().expression, "") << by_option;
    EXPECT_EQ(fresh.Row(2), "GEN  1:  1 °  Verset un de GEN.") << by_option;
  }
}

TEST_F(KeptStateTest, ADamagedStateIsPassedOverWithoutAWord) {
  const std::string data = "data " + DataDir() + "\n";
  struct Case {
    const char* what;
    std::string text;
    int verse;  // where the start lands
  };
  const std::vector<Case> cases = {
      {"what it would read", "quorin state 1\n" + data + "verse 5\nend\n", 5},
      {"not ours",
       "\x7f"
       "ELF\x01\x02\xff\xfe\n",
       1},
      {"cut short", "quorin state 1\n" + data + "verse 5\n", 1},
      {"another data set", "quorin state 1\ndata /elsewhere\nverse 5\nend\n", 1},
      {"a verse the text lacks", "quorin state 1\n" + data + "verse 99999\nend\n", 1},
      {"a number that is none", "quorin state 1\n" + data + "verse 5x\nend\n", 1},
      {"files that are gone",
       "quorin state 1\n" + data +
           "verse 5\nnotes /nowhere/MIENNES\nlist /nowhere/L.IND\nlist-name L.IND\nend\n",
       5},
      {"a control byte", "quorin state 1\n" + data + "verse 5\nexpression /a\x01/\nend\n", 1},
  };
  std::filesystem::create_directories(home / "state/quorin");
  for (const Case& c : cases) {
    WriteFile(StatePath(), c.text);
    LaterRun run(env);
    EXPECT_EQ(run.Run(""), Session::kScriptEnded) << c.what;
    EXPECT_EQ(run.r.scripture().pos.v, c.verse) << c.what;
    EXPECT_FALSE(run.r.notes().slot(kOwnNotes).open) << c.what;
    EXPECT_EQ(run.r.notes().slot(kOwnNotes).base_name, "") << c.what;
    EXPECT_FALSE(run.r.list().open) << c.what;
    EXPECT_EQ(run.pf.BeepCount(), 0) << c.what;
    EXPECT_EQ(run.Row(24), "") << c.what;
  }
}

TEST_F(KeptStateTest, AStateThatCannotBeWrittenWholeLeavesTheOldOne) {
  ASSERT_EQ(s.Run("<Right><Right>QO"), 0);
  const std::string kept = ReadFile(StatePath());
  ASSERT_NE(kept.find("verse 3\n"), std::string::npos) << kept;
  for (FileOp op : {FileOp::kWrite, FileOp::kFlush}) {
    LaterRun next(env);
    next.pf.file_faults.Add({FileNameOf(StatePath()), op, 10, ENOSPC});
    EXPECT_EQ(next.Run("<Right>QO"), 0);
    EXPECT_EQ(next.pf.BeepCount(), 1) << "the quit question's, and no other";
    EXPECT_EQ(ReadFile(StatePath()), kept);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home / "state/quorin"), {}), 1)
      << "a temporary stayed behind";
}

TEST_F(KeptStateTest, NoStateDirectoryMeansNothingIsKept) {
  // A relative XDG_STATE_HOME is not a place: HOME's default stands in for it, and without
  // HOME nothing is written.
  env = {{"XDG_STATE_HOME", "relative/state"}};
  s.pf.env = env;
  EXPECT_EQ(StatePath(), "");
  ASSERT_EQ(s.Run(kChoices), 0);
  EXPECT_FALSE(std::filesystem::exists("relative"));
  EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

}  // namespace
}  // namespace quorin::test
