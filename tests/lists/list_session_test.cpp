// Reference lists typed into the whole program: F2, the list menu's commands, the lists
// they leave on the disk, the screen and the printer, and a collecting search.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lists/list_test_messages.h"
#include "platform/user_text.h"
#include "session/session_fixture.h"

namespace quorin {
namespace {

using test::ListText;
using test::Notices;
using test::ReadFile;
using test::Session;
using test::WriteFile;

std::string Ref(const std::string& book, int chapter, int verse) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%3d:%3d", book.c_str(), chapter, verse);
  return buf;
}

// References of GEN from chapter 2 on, five verses a chapter, in text order.
std::vector<std::string> GenesisRefs(size_t n) {
  std::vector<std::string> out;
  for (int c = 2; out.size() < n; ++c)
    for (int v = 1; v <= 5 && out.size() < n; ++v) out.push_back(Ref("GEN", c, v));
  return out;
}

std::string Joined(const std::vector<std::string>& refs, size_t from, size_t to,
                   const std::string& sep) {
  std::string out;
  for (size_t i = from; i < to; ++i) out += refs[i] + sep;
  return out;
}

// Opens LISTE.IND through the list menu.
constexpr const char* kOpenList = "IOliste<Enter>";

TEST(ListSession, F2WithoutAListAsksForANameAndCreatesItWithTheListExtension) {
  Session s(test::ListMessages());
  Notices notices(s);
  s.Run("<F2>maliste<Enter><Right><F2>");
  EXPECT_EQ(ReadFile(s.dir / "MALISTE.IND"), ListText({Ref("GEN", 1, 1), Ref("GEN", 1, 2)}));
  EXPECT_TRUE(notices.Saw("Fichier MALISTE.IND : nouvelle liste créée"))
      << ::testing::PrintToString(notices.rows);
  // The list's name and the reference added last, on the bottom line.
  EXPECT_EQ(s.Row(25), "Réf: GEN  1:  2 Liste: MALISTE.IND  Dernière: GEN  1:  2");
}

TEST(ListSession, AnExistingListIsFoundAndAddingAVerseTwiceGivesTwoLines) {
  Session s(test::ListMessages());
  WriteFile(s.dir / "LISTE.IND", ListText({Ref("EXO", 2, 1)}));
  Notices notices(s);
  s.Run(std::string(kOpenList) + "<F2>IA");
  EXPECT_EQ(ReadFile(s.dir / "LISTE.IND"),
            ListText({Ref("EXO", 2, 1), Ref("GEN", 1, 1), Ref("GEN", 1, 1)}));
  EXPECT_TRUE(notices.Saw("Fichier LISTE.IND trouvé"));
}

TEST(ListSession, RemovingAVerseDropsEveryLineThatNamesItInAnyForm) {
  Session s(test::ListMessages());
  // "bonjour" names no verse: it stays, though it follows a line naming the verse.
  WriteFile(s.dir / "LISTE.IND", ListText({Ref("GEN", 1, 2), Ref("GEN", 1, 3), "Gen\x8Ase 1:2",
                                           "gen 1 2", "bonjour", Ref("EXO", 2, 1)}));
  s.Run(std::string(kOpenList) + "IEgen 1 2<Enter>");
  EXPECT_EQ(ReadFile(s.dir / "LISTE.IND"),
            ListText({Ref("GEN", 1, 3), "bonjour", Ref("EXO", 2, 1)}));
  EXPECT_FALSE(test::FileExists(s.dir / "tmp.$$$"));
}

TEST(ListSession, RemovingKeepsTheListOpenForAppending) {
  Session s(test::ListMessages());
  WriteFile(s.dir / "LISTE.IND", ListText({Ref("GEN", 1, 1), Ref("GEN", 1, 2)}));
  s.Run(std::string(kOpenList) + "IEgen 1 1<Enter><F2>");
  // The parsed lines moved the position to the last one's verse; F2 adds the verse shown.
  EXPECT_EQ(ReadFile(s.dir / "LISTE.IND"), ListText({Ref("GEN", 1, 2), Ref("GEN", 1, 1)}));
}

TEST(ListSession, BareListingOnTheScreenWritesSevenALineAndPausesAfter140) {
  const std::vector<std::string> refs = GenesisRefs(150);
  {
    Session s(test::ListMessages());
    WriteFile(s.dir / "LISTE.IND", ListText(refs));
    s.Run(std::string(kOpenList) + "ILRE");  // the run ends at the pause
    EXPECT_EQ(s.Row(2) + " ", Joined(refs, 0, 7, " "));
    EXPECT_EQ(s.Row(21) + " ", Joined(refs, 133, 140, " "));
    EXPECT_EQ(s.Row(22), "");
    EXPECT_EQ(s.Row(24), "Une touche : suite, Origine : début, Échap : arrêt");
  }
  {
    Session s(test::ListMessages());
    WriteFile(s.dir / "LISTE.IND", ListText(refs));
    s.Run(std::string(kOpenList) + "ILREx");
    // The last ten follow; the final line break scrolled the window by one row.
    EXPECT_EQ(s.Row(21) + " ", Joined(refs, 140, 147, " "));
    EXPECT_EQ(s.Row(22) + " ", Joined(refs, 147, 150, " "));
    EXPECT_EQ(s.Row(24), "");
  }
}

// On another screen size the listing pauses when its lines fill all but two rows of the
// text window there.
TEST(ListSession, BareListingOnTheScreenPausesWhenTheRealWindowIsFull) {
  struct Case {
    int cols, rows;
    size_t per_pause;
  };
  const std::vector<std::string> refs = GenesisRefs(300);
  for (const Case& c : {Case{80, 24, 133}, Case{132, 43, 266}}) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    Session s(test::ListMessages());
    s.pf.SetSize(c.cols, c.rows);
    WriteFile(s.dir / "LISTE.IND", ListText(refs));
    s.Run(std::string(kOpenList) + "ILRE");
    const int last = 1 + static_cast<int>(c.per_pause / 7);
    EXPECT_EQ(s.Row(last) + " ", Joined(refs, c.per_pause - 7, c.per_pause, " "));
    EXPECT_EQ(s.Row(last + 1), "");
    EXPECT_EQ(s.Row(c.rows - 1), "Une touche : suite, Origine : début, Échap : arrêt");
  }
}

TEST(ListSession, ListingWithTextPausesEveryFiveVersesAndHomeStartsAgain) {
  const std::vector<std::string> refs = {Ref("GEN", 2, 1), Ref("GEN", 2, 2), Ref("GEN", 2, 3),
                                         Ref("GEN", 2, 5), Ref("GEN", 3, 1), Ref("GEN", 3, 2),
                                         Ref("GEN", 3, 3)};
  auto verse_row = [](int c, int v) {
    return Ref("GEN", c, v) + "  Verset " + test::NumberWord(v) + " de GEN.";
  };
  const std::string paused = std::string(kOpenList) + "ILTE";
  {
    Session s(test::ListMessages());
    WriteFile(s.dir / "LISTE.IND", ListText(refs));
    s.Run(paused);
    EXPECT_EQ(s.Row(2), verse_row(2, 1));
    EXPECT_EQ(s.Row(6), verse_row(3, 1));
    EXPECT_EQ(s.Row(7), "");
    EXPECT_EQ(s.Row(24), "Une touche : suite, Origine : début, Échap : arrêt");
  }
  {
    Session s(test::ListMessages());
    WriteFile(s.dir / "LISTE.IND", ListText(refs));
    s.Run(paused + "<Home>");
    for (int row = 2; row <= 6; ++row) EXPECT_EQ(s.Row(row + 5), s.Row(row)) << row;
    EXPECT_EQ(s.Row(24), "Une touche : suite, Origine : début, Échap : arrêt");
  }
  {
    Session s(test::ListMessages());
    WriteFile(s.dir / "LISTE.IND", ListText(refs));
    s.Run(paused + "x");
    EXPECT_EQ(s.Row(7), "");  // the line break after the pause
    EXPECT_EQ(s.Row(8), verse_row(3, 2));
    EXPECT_EQ(s.Row(9), verse_row(3, 3));
    EXPECT_EQ(s.Row(24), "");
  }
}

TEST(ListSession, PrintingAListEndsWithAFormFeedAndCrLf) {
  const std::vector<std::string> refs = {Ref("GEN", 2, 1), Ref("GEN", 2, 2), Ref("GEN", 2, 3)};
  {
    Session s(test::ListMessages());
    WriteFile(s.dir / "LISTE.IND", ListText(refs));
    s.Run(std::string(kOpenList) + "ILRI");
    ASSERT_EQ(s.pf.print_jobs.size(), 1u);
    EXPECT_EQ(s.pf.print_jobs[0], std::string(1, '\0') + Joined(refs, 0, 3, "    ") + "\f\r\n");
  }
  {
    Session s(test::ListMessages());
    WriteFile(s.dir / "LISTE.IND", ListText(refs));
    s.Run(std::string(kOpenList) + "ILTI");
    ASSERT_EQ(s.pf.print_jobs.size(), 1u);
    EXPECT_EQ(s.pf.print_jobs[0], std::string(1, '\0') + Ref("GEN", 2, 1) +
                                      "  Verset un de GEN.\r\n" + Ref("GEN", 2, 2) +
                                      "  Verset deux de GEN.\r\n" + Ref("GEN", 2, 3) +
                                      "  Verset trois de GEN.\r\n\f\r\n");
  }
}

TEST(ListSession, APrintedListingStoppedWithEscGetsNoFormFeed) {
  const std::vector<std::string> refs = GenesisRefs(14);
  Session s(test::ListMessages());
  WriteFile(s.dir / "QUORIN.CFG", "IMP H\r\n");
  WriteFile(s.dir / "LISTE.IND", ListText(refs));
  // Esc comes in while the first line end is sent: the HP pause is the moment.
  bool typed = false;
  s.pf.on_delay = [&](int ms) {
    if (ms == 30 && !typed) {
      typed = true;
      s.pf.Keys("<Esc>");
    }
  };
  s.Run(std::string(kOpenList) + "ILRI");
  ASSERT_EQ(s.pf.print_jobs.size(), 1u);
  EXPECT_EQ(s.pf.print_jobs[0], std::string(1, '\0') + Joined(refs, 0, 7, "    ") + "\r");
}

TEST(ListSession, CancellingEitherQuestionLeavesTheListOpenForAppending) {
  Session s(test::ListMessages());
  s.Run(std::string(kOpenList) + "IL<Esc><F2>ILR<Esc><Right><F2>");
  EXPECT_EQ(ReadFile(s.dir / "LISTE.IND"), ListText({Ref("GEN", 1, 1), Ref("GEN", 1, 2)}));
}

TEST(ListSession, WritingAListToAFileGivesUtf8WithLfLineEnds) {
  std::vector<std::string> refs = GenesisRefs(7);
  refs.push_back(Ref("EXO", 1, 0));  // "zéro": a character beyond ASCII
  Session s(test::ListMessages());
  WriteFile(s.dir / "LISTE.IND", ListText(refs));
  s.Run(std::string(kOpenList) + "ILRFsortie.txt<Enter>ILTFversets.txt<Enter>");
  EXPECT_EQ(ReadFile(s.dir / "sortie.txt"), Joined(refs, 0, 7, "   ") + "\n" + refs[7] + "   \n");
  const std::string verses = ReadFile(s.dir / "versets.txt");
  const std::string two_verses =
      Ref("GEN", 2, 1) + "  Verset un de GEN.\n" + Ref("GEN", 2, 2) + "  Verset deux de GEN.\n";
  EXPECT_EQ(verses.substr(0, two_verses.size()), two_verses);
  EXPECT_TRUE(IsUtf8(verses));
  EXPECT_NE(verses.find("  Verset zéro de EXO.\n"), std::string::npos) << verses;
  EXPECT_EQ(verses.find('\r'), std::string::npos);
}

TEST(ListSession, AnOutputFileThatCannotBeCreatedIsReported) {
  Session s(test::ListMessages());
  WriteFile(s.dir / "LISTE.IND", ListText({Ref("GEN", 2, 1)}));
  Notices notices(s);
  s.Run(std::string(kOpenList) + "ILRFabsent/sortie.txt<Enter><F2>");
  // The output file failed, not the list: the notice says so.
  EXPECT_TRUE(notices.Saw("Erreur sur le fichier de sortie"));
  EXPECT_FALSE(notices.Saw("Erreur sur le fichier liste"));
  // The list is intact and still takes lines.
  EXPECT_EQ(ReadFile(s.dir / "LISTE.IND"), ListText({Ref("GEN", 2, 1), Ref("GEN", 1, 1)}));
}

TEST(ListSession, DeletingTheOpenListClosesItAndClearsItsFields) {
  Session s(test::ListMessages());
  s.Run(std::string(kOpenList) + "<F2>ID<Enter>O<F2>");
  EXPECT_FALSE(test::FileExists(s.dir / "LISTE.IND"));
  EXPECT_EQ(s.Row(25), "Réf: GEN  1:  1 Liste:              Dernière:");
  // No list is open: F2 asks for a name again (the run ends at that question).
  EXPECT_EQ(s.Row(24).substr(0, 23), "Fichier liste (.IND) : ");
}

TEST(ListSession, DeletingAFileThatIsNotThereIsReported) {
  Session s(test::ListMessages());
  Notices notices(s);
  s.Run("IDabsent<Enter>O");
  EXPECT_TRUE(notices.Saw("Fichier ABSENT.IND non trouvé"))
      << ::testing::PrintToString(notices.rows);
}

TEST(ListSession, ANameWithAWildcardOpensTheSelectorAndTheChosenFileIsOpened) {
  Session s(test::ListMessages());
  WriteFile(s.dir / "LISTE.IND", ListText({Ref("EXO", 2, 1)}));
  s.Run("<F2>*<Enter><Right><Enter>");  // past the parent directory's entry
  EXPECT_EQ(ReadFile(s.dir / "LISTE.IND"), ListText({Ref("EXO", 2, 1), Ref("GEN", 1, 1)}));
  EXPECT_NE(s.Row(25).find("Liste: LISTE.IND "), std::string::npos) << s.Row(25);
}

TEST(ListSession, AClickOnALineOfTheMenuRunsItsCommand) {
  Session s(test::ListMessages());
  WriteFile(s.dir / "LISTE.IND", ListText({Ref("EXO", 2, 1)}));
  // The menu's interior starts at column 21, row 9: its fourth line shows the list. The
  // press comes once the list's notice is over.
  s.Run(std::string(kOpenList) + "I<Wait 10000><Click 25,12>");
  EXPECT_EQ(s.Row(24), "Texte des versets ou références (T/R) ?");
}

TEST(ListSession, CommandsWithoutAListReportTheListError) {
  Session s(test::ListMessages());
  Notices notices(s);
  s.Run(
      "IS"
      "IL<Esc>");
  EXPECT_EQ(std::count(notices.rows.begin(), notices.rows.end(), "Erreur sur le fichier liste"), 2);
}

// The bottom line as the terminal draws it: row 25 at every redraw of a changed page.
class DrawnPlatform : public test::WatchedPlatform {
 public:
  void Present() override {
    if (drawn.empty() || Page().Generation() != generation_)
      drawn.push_back(test::RowText(Page(), 25));
    generation_ = Page().Generation();
  }
  std::vector<std::string> drawn;

 private:
  uint64_t generation_ = 0;
};

struct DrawnSession {
  DrawnSession()
      : platform(new DrawnPlatform),
        s(test::ListMessages(), test::StandardVerses(), {},
          std::unique_ptr<test::WatchedPlatform>(platform)) {}
  DrawnPlatform* platform;
  Session s;
};

TEST(ListSession, F2DrawsTheReferenceItAddedAtOnce) {
  DrawnSession d;
  d.s.Run("<F2>maliste<Enter><Right><F2>");
  ASSERT_FALSE(d.platform->drawn.empty());
  EXPECT_EQ(d.platform->drawn.back(), "Réf: GEN  1:  2 Liste: MALISTE.IND  Dernière: GEN  1:  2");
}

TEST(ListSession, ALongListNameIsCutToItsFieldOfTheBottomLine) {
  DrawnSession d;
  d.s.Run("<F2>longfilename123<Enter>" + std::string("IOcourt<Enter>"));
  const std::vector<std::string>& drawn = d.platform->drawn;
  EXPECT_NE(std::find(drawn.begin(), drawn.end(),
                      "Réf: GEN  1:  1 Liste: LONGFILENAME Dernière: GEN  1:  1"),
            drawn.end())
      << ::testing::PrintToString(drawn);
  // A shorter name after it leaves nothing of the longer one.
  EXPECT_EQ(d.s.Row(25), "Réf: GEN  1:  1 Liste: COURT.IND    Dernière: GEN  1:  1");
}

// --- collecting searches ---

mk::BuildOptions GenesisExodus() {
  mk::BuildOptions o;
  o.books = {"GEN", "EXO"};
  return o;
}

std::vector<mk::Verse> TerreVerses() {
  return {
      {1, 1, 1, "Au commencement Dieu créa la terre, et la terre était vide."},
      {1, 1, 2, "Les cieux."},
      {1, 1, 3, "La terre produisit."},
      {1, 2, 1, "Rien ici."},
      {2, 1, 1, "Toute la terre."},
      {2, 1, 2, "Fin."},
  };
}

TEST(ListSession, ACollectingSearchListsEachMatchingVerseOnceAndCountsEveryHit) {
  Session s(test::ListAndSearchMessages(), TerreVerses(), GenesisExodus());
  // Expression, the collect switch, then the search from the start of the range: no list
  // is open, so it asks for one first.
  s.Run("RE/terre/<Enter>TRtrouve<Enter>");
  EXPECT_EQ(ReadFile(s.dir / "TROUVE.IND"),
            ListText({Ref("GEN", 1, 1), Ref("GEN", 1, 3), Ref("EXO", 1, 1)}));
  // GEN 1:1 holds the word twice: four places of the word in three verses.
  EXPECT_NE(s.Row(24).find("Recherche terminée, 4 fois le 1er terme, 3 verset(s) en 0 s"),
            std::string::npos)
      << s.Row(24);
}

TEST(ListSession, ASilentCollectingSearchShowsTheLastVerseItListed) {
  Session s(test::ListAndSearchMessages(), TerreVerses(), GenesisExodus());
  s.Run("OSRE/terre/<Enter>TRtrouve<Enter>");
  ASSERT_FALSE(s.r.scr.sound_enabled);
  EXPECT_EQ(s.Row(25).substr(s.Row(25).find("Dernière:")), "Dernière: EXO  1:  1") << s.Row(25);
}

TEST(ListSession, CancellingTheListOfACollectingSearchTurnsCollectingOff) {
  Session s(test::ListAndSearchMessages(), TerreVerses(), GenesisExodus());
  // Esc at the search's own question, and again, typed later, at the first hit's: the
  // search stops there and shows the hit; the search menu then shows the switch off.
  s.Run("RE/terre/<Enter>TR<Esc><Wait 60000><Esc>R");
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(s.dir.path(), ec))
    EXPECT_NE(e.path().extension(), ".IND") << e.path();
  const std::string screen = s.Screen();
  EXPECT_NE(screen.find("GEN  1:  1  Au commencement"), std::string::npos) << screen;
  EXPECT_NE(screen.find("T liste : non"), std::string::npos) << screen;
}

// The disk fills up midway through a collecting search (a file-size limit, in a child
// process): the list keeps every line that fitted whole and no part of the next, and the
// search says so.
TEST(ListSession, ACollectingSearchOnAFullDiskLeavesWholeLinesOnlyAndSaysSo) {
  std::vector<mk::Verse> verses;
  std::vector<std::string> refs;
  for (int v = 1; v <= 40; ++v) {
    verses.push_back({1, 1, v, "La terre."});
    refs.push_back(Ref("GEN", 1, v));
  }
  Session s(test::ListAndSearchMessages(), verses, GenesisExodus());
  const size_t line = refs[0].size() + 2;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = static_cast<rlim_t>(10 * line + 5);  // ten lines and half of one
    struct rlimit lim = {limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    Notices notices(s);
    s.Run("RE/terre/<Enter>TRtrouve<Enter>");
    std::_Exit(notices.Saw("Erreur sur le fichier liste") ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "no list error shown";
  EXPECT_EQ(ReadFile(s.dir / "TROUVE.IND"), Joined(refs, 0, 10, "\r\n"));
}

}  // namespace
}  // namespace quorin
