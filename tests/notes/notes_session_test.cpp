// Notes commands, whole program: the note window, the automatic display, the notes menu,
// the editor's load and save, and the notes search, on the standard small data set with
// supplied notes (slot 1) and a personal notes file MIENNES (slot 2).
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "notes/notes_test_messages.h"
#include "platform/cp437.h"
#include "platform/scramble.h"
#include "session/session_fixture.h"

namespace quorin::test {
namespace {

using Lines = std::vector<std::string>;

std::vector<std::pair<std::string, std::string>> NotesMessages() {
  return WithNotesMenu({
      {"M10", "Aide - rubrique "},
      {"M11", "-- suite --"},
      {"M21", "Note"},
      {"M22", "Note du verset "},
      {"M23", "Pas de note pour "},
      {"M24", "Note personnelle"},
      {"M25", "Aucun fichier de notes personnelles"},
      {"M26", "Enregistrer la note"},
      {"M28E", " (O/N) ? "},
      {"M30", "Fichier de notes à changer"},
      {"M30B", " ou "},
      {"M31", "Nom du fichier de notes : "},
      {"M32", "Depuis le début ou à la suite"},
      {"M32T", "DS"},
      {"M32F", "DC"},
      {"M33", "Texte introuvable dans les notes"},
      {"M34", "Texte à chercher : "},
      {"M35", "Dans quelles notes"},
      {"M36", "Ces notes ne sont pas ouvertes"},
      {"M37", "Affichage automatique"},
      {"M53", "Note non enregistrée"},
      {"M79", "non"},
      {"M81", "Lire la note"},
  });
}

// The reference text of verse v of GEN 1 (the first 31 verses of the standard text).
std::string Gen1(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "GEN  1:%3d", v);
  return buf;
}

struct PersonalNote {
  int verse;              // of the whole text
  std::string reference;  // its reference text
  Lines lines;            // none: a note saved with no lines
};

// Writes MIENNES.NOT and MIENNES.TAB, plain, with the notes in this order.
void WriteMine(const std::vector<PersonalNote>& notes) {
  std::string text;
  std::vector<int32_t> index(kStandardVerseCount + 2, 0);
  for (const PersonalNote& n : notes) {
    text += "#" + n.reference + "  ";
    index[static_cast<size_t>(n.verse + 1)] = static_cast<int32_t>(text.size());
    for (const std::string& l : n.lines) text += l + "\r\n";
  }
  WriteFile("MIENNES.NOT", text);
  WriteFile("MIENNES.TAB", NotesIndexBytes(index));
}

// Index record verse + 1 of MIENNES.TAB.
int32_t MineOffset(int verse) {
  const std::string tab = ReadFile("MIENNES.TAB");
  const size_t at = 4 * static_cast<size_t>(verse + 1);
  uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = u << 8 | static_cast<uint8_t>(tab[at + static_cast<size_t>(i)]);
  return static_cast<int32_t>(u);
}

const std::string kFullLine(76, 'p');

mk::BuildOptions SuppliedNotes() {
  mk::BuildOptions opt;
  opt.notes[{1, 1, 1}] = "Héb. au commencement";
  opt.notes[{1, 1, 3}] = "Lumière : ou, que la lumière soit";
  return opt;
}

constexpr char kOpenMine[] = "NC*MIENNES<Enter>";

struct NotesSession : Session {
  explicit NotesSession(mk::BuildOptions opt = SuppliedNotes())
      : Session(NotesMessages(), StandardVerses(), std::move(opt)) {
    pf.on_delay = [this](int ms) {
      if (ms >= 2000 && !Row(24).empty()) notices.push_back(Row(24));
    };
  }
  // The text of the note window's row k (the window below main row t starts on screen
  // row t + 2), columns 3 to 78.
  std::string WindowRow(int screen_row) {
    std::string row = Cp437ToUtf8(pf.Page().RowText(screen_row).substr(2, 76));
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
  }
  Lines notices;  // the status line at each notice's pause
};

TEST(NotesSession, DegreeShowsTheSuppliedNoteInItsWindow) {
  NotesSession s;
  s.Run("°");
  EXPECT_EQ(s.Row(2), "GEN  1:  1 °  Verset un de GEN.");
  EXPECT_NE(s.Row(3).find(" Note "), std::string::npos) << s.Screen();
  EXPECT_EQ(s.Row(4).substr(0, 4), " ║");
  EXPECT_EQ(s.WindowRow(4).substr(0, 21), "Héb. au commencement");
  EXPECT_EQ(s.Row(24), "Note du verset GEN  1:  1");
}

TEST(NotesSession, TheKeyThatClosesANoteIsCarriedOut) {
  NotesSession s;
  s.Run("°<Right>");
  EXPECT_EQ(s.Row(3), "GEN  1:  2  Verset deux de GEN.");
  EXPECT_EQ(s.Row(4), "");
  EXPECT_EQ(s.Row(24), "");
  EXPECT_EQ(s.r.scripture().pos.v, 2);

  NotesSession click;  // a right click in the text stands for the next verse there too
  click.Run("<Right><Right>°<RClick 40,15>");
  EXPECT_EQ(click.Screen().find("Lumière :"), std::string::npos) << click.Screen();
  EXPECT_EQ(click.Row(5).substr(0, 32), "GEN  1:  4  Verset quatre de GEN");
}

TEST(NotesSession, DegreeOnAVerseWithoutANoteDoesNothing) {
  NotesSession s;
  s.Run("<Right>°");
  EXPECT_EQ(s.Row(4), "");
  EXPECT_TRUE(s.notices.empty());
}

TEST(NotesSession, NotesWordBlankAndNIgnoredWhileSlotOneIsClosed) {
  Session plain(NotesMessages());
  plain.Run("N");
  EXPECT_EQ(plain.Row(1).find("Notes"), std::string::npos);
  EXPECT_EQ(plain.Row(3), "");  // no menu window
  Session diag(NotesMessages());
  diag.Run("$N");
  EXPECT_NE(diag.Screen().find("E  Écrire"), std::string::npos) << diag.Screen();
}

TEST(NotesSession, MenuShowsTheFilesAndTheAutoShowSelection) {
  NotesSession s;
  WriteMine({});
  s.Run(std::string(kOpenMine) + "N");
  EXPECT_NE(s.Screen().find("Fichiers : °=\"QUORIN\", *=\"MIENNES\", auto=N"), std::string::npos)
      << s.Screen();

  // A long name is cut before the window's last cell: the window keeps its first row.
  NotesSession l;
  WriteMine({});
  const std::string name = "UNNOMDEFICHIERDENOTESTRESLONG";
  std::filesystem::rename("MIENNES.NOT", name + ".NOT");
  std::filesystem::rename("MIENNES.TAB", name + ".TAB");
  l.Run("NC*" + name + "<Enter>N");
  EXPECT_NE(l.Screen().find("*=\"UNNOMDEFICHIERDENOTESTRESLON ║"), std::string::npos) << l.Screen();
  EXPECT_NE(l.Screen().find("║E  Écrire"), std::string::npos) << l.Screen();
}

TEST(NotesSession, ReadCommandWithSlotTwoClosedShowsSlotOneWithoutAsking) {
  NotesSession s;
  s.Run("NL<Enter>");
  EXPECT_EQ(s.WindowRow(4).substr(0, 21), "Héb. au commencement");
  EXPECT_EQ(s.Row(24), "Note du verset GEN  1:  1");
}

TEST(NotesSession, ReadCommandAsksTheSlotWhenBothAreOpen) {
  NotesSession s;
  WriteMine({{3, Gen1(3), {"ma note trois"}}});
  s.Run(std::string(kOpenMine) + "NLgen 1 3<Enter>*");
  EXPECT_EQ(s.WindowRow(4).substr(0, 13), "ma note trois") << s.Screen();
}

TEST(NotesSession, EmptyNoteGivesNoNoteMessage) {
  NotesSession s;
  WriteMine({{1, Gen1(1), {}}, {2, Gen1(2), {"deux"}}});
  s.Run(std::string(kOpenMine) + "*");
  ASSERT_EQ(s.notices.size(), 1u);
  EXPECT_EQ(s.notices[0], "Pas de note pour GEN  1:  1");
  EXPECT_EQ(s.Row(4), "");
}

TEST(NotesSession, EightFullLinesShowSeventyFiveOnRowEightAndLoadShortened) {
  NotesSession s;
  WriteMine({{1, Gen1(1), Lines(8, kFullLine)}});
  s.Run(std::string(kOpenMine) + "*");
  EXPECT_EQ(s.WindowRow(4), kFullLine);
  EXPECT_EQ(s.WindowRow(11), std::string(75, 'p'));

  NotesSession e;
  WriteMine({{1, Gen1(1), Lines(8, kFullLine)}});
  e.Run(std::string(kOpenMine) + "NE<Enter><Esc>O");
  const std::string text = ReadFile("MIENNES.NOT");
  Lines saved(7, kFullLine);
  saved.push_back(std::string(75, 'p'));
  std::string record = "#" + Gen1(1) + "  ";
  for (const std::string& l : saved) record += l + "\r\n";
  EXPECT_EQ(text.substr(text.size() - record.size()), record);
}

TEST(NotesSession, SaveDropsBlankLinesAndPointsTheIndexAtTheNewRecord) {
  NotesSession s;
  WriteMine({{2, Gen1(2), {"ancienne"}}});
  const size_t before = ReadFile("MIENNES.NOT").size();
  s.Run(std::string(kOpenMine) + "NEgen 1 2<Enter><Key 25>un<Enter><Enter><Enter>deux<Esc>O");
  const std::string text = ReadFile("MIENNES.NOT");
  EXPECT_EQ(text.substr(before), "#" + Gen1(2) + "  un\r\ndeux\r\n");
  EXPECT_EQ(MineOffset(2), static_cast<int32_t>(before + 13));
}

TEST(NotesSession, AnsweringNoLeavesTheNotesFileAsItWas) {
  NotesSession s;
  WriteMine({{2, Gen1(2), {"ancienne"}}});
  const std::string before = ReadFile("MIENNES.NOT"), tab = ReadFile("MIENNES.TAB");
  s.Run(std::string(kOpenMine) + "NEgen 1 2<Enter>xyz<Esc>N");
  EXPECT_EQ(ReadFile("MIENNES.NOT"), before);
  EXPECT_EQ(ReadFile("MIENNES.TAB"), tab);
}

TEST(NotesSession, ANoteBlankedWholeKeepsItsMarkAndGivesNoNote) {
  NotesSession s;
  WriteMine({{2, Gen1(2), {"ancienne", "note"}}});
  s.Run(std::string(kOpenMine) + "NEgen 1 2<Enter><Key 25><Down><Key 25><Esc>O<Right>*");
  EXPECT_EQ(s.Row(3), "GEN  1:  2 *  Verset deux de GEN.");
  ASSERT_FALSE(s.notices.empty());
  EXPECT_EQ(s.notices.back(), "Pas de note pour GEN  1:  2");
  const std::string text = ReadFile("MIENNES.NOT");
  EXPECT_EQ(text.substr(text.size() - 13), "#" + Gen1(2) + "  ");
  EXPECT_GT(MineOffset(2), 0);
}

TEST(NotesSession, SearchFindsATextInsideAWordAndAcrossALineEnd) {
  struct SearchCase {
    const char* typed;
    int found;  // verse, 0: none
  };
  // "suite#GEN" runs from verse 7's note into the header after it: no note holds it. Verse
  // 5's earlier note, which a save left just after verse 7's, is no note any more.
  const SearchCase cases[] = {{"ab", 5},        {"lignesuite", 7}, {"ligne suite", 0}, {"AB", 0},
                              {"suite#GEN", 0}, {"vieux", 0},      {"suitevieux", 0}};
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.typed);
    NotesSession s;
    WriteMine(
        {{7, Gen1(7), {"fin de ligne", "suite"}}, {5, Gen1(5), {"vieux"}}, {5, Gen1(5), {"xaab"}}});
    s.Run(std::string(kOpenMine) + "<Right><Right>NT" + c.typed + "<Enter>*D");
    if (c.found) {
      EXPECT_EQ(s.r.scripture().pos.v, c.found);
      EXPECT_NE(s.Row(25).find(Gen1(c.found)), std::string::npos) << s.Row(25);
      EXPECT_NE(s.Screen().find(Gen1(c.found) + " *  Verset"), std::string::npos) << s.Screen();
    } else {
      ASSERT_FALSE(s.notices.empty());
      EXPECT_EQ(s.notices.back(), "Texte introuvable dans les notes");
      EXPECT_EQ(s.r.scripture().pos.v, 3);  // back where the menu opened
      EXPECT_NE(s.Row(25).find(Gen1(3)), std::string::npos) << s.Row(25);
    }
  }
}

TEST(NotesSession, EscStopsTheNotesSearch) {
  NotesSession s;
  WriteMine({{7, Gen1(7), {"xaab"}}});
  s.Run(std::string(kOpenMine) + "NTab<Enter>*D<Esc>");
  ASSERT_FALSE(s.notices.empty());
  EXPECT_EQ(s.notices.back(), "Texte introuvable dans les notes");
  EXPECT_EQ(s.r.scripture().pos.v, 1);
}

TEST(NotesSession, SearchOnFromTheLastVerseExaminesItAgain) {
  NotesSession s;
  WriteMine({{kStandardVerseCount, "JUD  1:  3", {"la fin"}}});
  s.Run(std::string(kOpenMine) + "<End>NTfin<Enter>*S");
  EXPECT_TRUE(s.notices.empty()) << s.notices[0];
  EXPECT_EQ(s.r.scripture().pos.v, kStandardVerseCount);
}

TEST(NotesSession, SearchOfAClosedSlotSaysSo) {
  NotesSession s;
  s.Run("NTfin<Enter>*");
  ASSERT_EQ(s.notices.size(), 1u);
  EXPECT_EQ(s.notices[0], "Ces notes ne sont pas ouvertes");
}

TEST(NotesSession, SearchOfTheScrambledSuppliedNotes) {
  NotesSession s;
  s.Run("NTlumière soit<Enter>°D");
  EXPECT_EQ(s.r.scripture().pos.v, 3);
}

TEST(NotesSession, EscAtEitherQuestionOfTheSearchGivesItUp) {
  // The key after Esc reaches the main loop: the search asked nothing more, found nothing.
  for (const char* keys :
       {"NTlumière soit<Enter><Esc><Right>", "NTlumière soit<Enter>°<Esc><Right>"}) {
    SCOPED_TRACE(keys);
    NotesSession s;
    s.Run(keys);
    EXPECT_EQ(s.r.scripture().pos.v, 2);
    EXPECT_TRUE(s.notices.empty()) << s.notices[0];
  }
}

// A supplied note that runs far past what the search reads of it at once (600 empty lines
// before its text) is still read whole.
TEST(NotesSession, SearchReadsALongScrambledNoteWhole) {
  NotesSession s;
  const std::string header = ScrambleText("#" + Gen1(2) + "  ", true);
  std::string text = header;
  for (int i = 0; i < 600; ++i) text += "\r\n";
  text += ScrambleText("cible", true) + "\r\n";
  std::vector<int32_t> index(kStandardVerseCount + 2, 0);
  index[0] = 1;
  index[3] = static_cast<int32_t>(header.size());
  WriteFile("QUORIN.NOT", text);
  WriteFile("QUORIN.TAB", NotesIndexBytes(index));
  s.Run("NTcible<Enter>°D");
  EXPECT_EQ(s.r.scripture().pos.v, 2);
  EXPECT_TRUE(s.notices.empty());
}

TEST(NotesSession, AutoShowShowsANoteByItselfButNotWhilePagingDown) {
  NotesSession s;
  s.Run("NP°<Esc><Right><Right>");
  EXPECT_EQ(s.WindowRow(6).substr(0, 10), "Lumière :") << s.Screen();

  NotesSession page;
  page.Run("NP°<Esc><PgDn>");
  EXPECT_NE(page.Screen().find("GEN  1:  3 °"), std::string::npos) << page.Screen();
  EXPECT_EQ(page.Screen().find("Lumière"), std::string::npos) << page.Screen();

  // A search of verse groups hides the notes of its hits only: one that does not start
  // (no expression) leaves the reading as it was.
  NotesSession after_search;
  after_search.Run("NP°<Esc>RP3<Enter><Esc><F5><Right><Right>");
  EXPECT_EQ(after_search.WindowRow(6).substr(0, 10), "Lumière :") << after_search.Screen();
}

TEST(NotesSession, EditWithoutAPersonalNotesFileChoosesOneFirst) {
  NotesSession s;
  WriteMine({});
  s.Run("NEMIENNES<Enter><Enter>salut<Esc>O");
  EXPECT_EQ(ReadFile("MIENNES.NOT"), "#" + Gen1(1) + "  salut\r\n");
  EXPECT_EQ(MineOffset(1), 13);

  NotesSession none;
  none.Run("NE<Esc> ");
  ASSERT_FALSE(none.notices.empty());
  EXPECT_EQ(none.notices.back(), "Aucun fichier de notes personnelles");
}

TEST(NotesSession, MenuAnswersClicksF1AndDollar) {
  NotesSession click;  // line 2 of the window is the read command
  click.Run("N<Click 20,10><Enter>");
  EXPECT_EQ(click.WindowRow(4).substr(0, 21), "Héb. au commencement") << click.Screen();

  // F1, and a click on the first word of the menu bar, which stands for it: the help of
  // the notes, then the menu again.
  for (const char* f1 : {"<F1>", "<Click 2,1>"}) {
    SCOPED_TRACE(f1);
    NotesSession help;
    WriteFile("QUORIN.HLP", "#G\r\nAide generale\r\n#N\r\nAide des notes\r\n");
    help.Run(std::string("N") + f1);
    EXPECT_NE(help.Screen().find("Aide des notes"), std::string::npos) << help.Screen();
    NotesSession back;
    WriteFile("QUORIN.HLP", "#G\r\nAide generale\r\n#N\r\nAide des notes\r\n");
    back.Run(std::string("N") + f1 + "<Wait 100>x");
    EXPECT_NE(back.Screen().find("E  Écrire"), std::string::npos) << back.Screen();
    EXPECT_EQ(back.Screen().find("Aide des notes"), std::string::npos) << back.Screen();
  }

  NotesSession diag;
  diag.Run("N$D");
  ASSERT_FALSE(diag.notices.empty());
  EXPECT_EQ(diag.notices[0], "07/08/93");
}

// A save whose append fails (disk full, a file-size limit, an I/O error at the flush):
// the message, the index still on the old note, the old note still shown.
TEST(NotesSession, FailedSaveKeepsTheEarlierNote) {
  const FileFault faults[] = {
      {"MIENNES.NOT", FileOp::kWrite, 5, ENOSPC},
      {"MIENNES.NOT", FileOp::kWrite, 0, EFBIG},
      {"MIENNES.NOT", FileOp::kFlush, 0, EIO},
  };
  for (const FileFault& f : faults) {
    SCOPED_TRACE(f.error);
    NotesSession s;
    WriteMine({{2, Gen1(2), {"ancienne"}}});
    const std::string before = ReadFile("MIENNES.NOT"), tab = ReadFile("MIENNES.TAB");
    s.pf.file_faults.Add(f);
    s.Run(std::string(kOpenMine) + "NEgen 1 2<Enter><Key 25>nouvelle<Esc>O<Right>*");
    ASSERT_FALSE(s.notices.empty());
    EXPECT_EQ(s.notices[0], "Note non enregistrée");
    EXPECT_EQ(ReadFile("MIENNES.NOT"), before);
    EXPECT_EQ(ReadFile("MIENNES.TAB"), tab);
    EXPECT_EQ(s.WindowRow(5), "ancienne") << s.Screen();
  }
}

// The save appends in place: it needs no file of its own beside the notes, so a
// read-only directory takes it, and no temporary is left anywhere.
TEST(NotesSession, SaveCreatesNoFileBesideTheNotes) {
  NotesSession s;
  WriteMine({{2, Gen1(2), {"ancienne"}}});
  std::set<std::string> before;
  for (const auto& e : std::filesystem::directory_iterator(s.dir.path()))
    before.insert(e.path().filename().string());
  std::filesystem::permissions(s.dir.path(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  s.Run(std::string(kOpenMine) + "NEgen 1 2<Enter><Key 25>nouvelle<Esc>O<Right>*");
  std::filesystem::permissions(s.dir.path(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  std::set<std::string> after;
  for (const auto& e : std::filesystem::directory_iterator(s.dir.path()))
    after.insert(e.path().filename().string());
  after.erase("QUORIN.TMP");  // the start's word overflow, not the save's
  EXPECT_EQ(after, before);
  EXPECT_TRUE(s.notices.empty());
  EXPECT_EQ(s.WindowRow(5), "nouvelle");
}

// The same under a real file-size limit, in a child process: the append that crosses it
// fails (the program lives on), and the notes file is as it was.
TEST(NotesSession, SaveBeyondAFileSizeLimitKeepsTheEarlierNote) {
  NotesSession s;
  WriteMine({{2, Gen1(2), {"ancienne"}}});
  const std::string before = ReadFile("MIENNES.NOT"), tab = ReadFile("MIENNES.TAB");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = static_cast<rlim_t>(before.size() + 5);
    struct rlimit lim = {limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    s.Run(std::string(kOpenMine) + "NEgen 1 2<Enter><Key 25>nouvelle<Esc>O<Right>*");
    const bool said = !s.notices.empty() && s.notices[0] == "Note non enregistrée";
    const bool shown = s.WindowRow(5) == "ancienne";
    std::_Exit(said && shown ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile("MIENNES.NOT"), before);
  EXPECT_EQ(ReadFile("MIENNES.TAB"), tab);
}

}  // namespace
}  // namespace quorin::test
