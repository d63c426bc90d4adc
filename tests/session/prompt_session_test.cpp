// Small things a new user meets: a reference typed with its book in full, a click made
// while the quit question waits, the configuration line of "$C" with long file names.
#include <gtest/gtest.h>

#include <string>

#include "session/session_fixture.h"

namespace quorin::test {
namespace {

TEST(ReferencePrompt, TakesABookNamedInFullWithItsChapter) {
  // Two books, the second with thirteen chapters of two verses.
  std::vector<mk::Verse> verses = {{1, 1, 1, "Au commencement."}};
  for (int c = 1; c <= 13; ++c)
    for (int v = 1; v <= 2; ++v)
      verses.push_back({2, c, v, "Chapitre " + NumberWord(c) + ", verset " + NumberWord(v) + "."});
  mk::BuildOptions options;
  options.books = {"GEN", "1CO"};
  for (const std::string typed : {"1 Corinthiens 13", "1 Corinthiens 13 2", "1co 13 2"}) {
    SCOPED_TRACE(typed);
    Session s({}, verses, options);
    s.Run("v" + typed + "<Enter>");
    const bool second = typed.back() == '2';
    EXPECT_EQ(s.Row(3), second ? "1CO 13:  2  Chapitre treize, verset deux."
                               : "1CO 13:  1  Chapitre treize, verset un.");
    EXPECT_EQ(s.Row(4), "");  // no key left over that ran as a command
    EXPECT_EQ(s.Row(24), "");
  }
}

TEST(ReferencePrompt, ARangeOrAListShowsItsVersesFromTheTopOfTheWindow) {
  const struct {
    const char* typed;
    std::vector<std::string> rows;  // rows 2 on, then an empty one
  } cases[] = {
      {"gen 3 2-3", {"GEN  3:  2  Verset deux de GEN.", "GEN  3:  3  Verset trois de GEN."}},
      {"gen 3 5-99", {"GEN  3:  5  Verset cinq de GEN."}},  // the chapter's last verse
      {"gen 3 5; 4 1; jud 1 2-3",
       {"GEN  3:  5  Verset cinq de GEN.", "GEN  4:  1  Verset un de GEN.",
        "JUD  1:  2  Verset deux de JUD.", "JUD  1:  3  Verset trois de JUD."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Session s;
    s.Run(std::string("<Right>V") + c.typed + "<Enter>");
    for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(s.Row(2 + static_cast<int>(i)), c.rows[i]);
    EXPECT_EQ(s.Row(2 + static_cast<int>(c.rows.size())), "");
    // The first verse is the current one.
    EXPECT_NE(s.Row(25).find(c.rows[0].substr(0, 10)), std::string::npos) << s.Row(25);
  }

  // A range longer than the window: from its first verse at the top, never scrolled.
  Session s;
  s.Run("Vgen 1 1-31<Enter>");
  EXPECT_EQ(s.Row(2), "GEN  1:  1  Verset un de GEN.");
  EXPECT_NE(s.Row(22), "");
  EXPECT_NE(s.Row(25).find("GEN  1:  1"), std::string::npos) << s.Row(25);
}

TEST(ReferencePrompt, AnUnknownBookStaysInTheCurrentBookAndSaysSoForTwoSeconds) {
  Session s{MessagesWith({{"M9L", "Livre non reconnu : "}})};
  std::string notice;
  s.pf.on_delay = [&](int ms) {
    if (ms == 2000) notice = s.Row(24);
  };
  s.Run("Vgen 3 1<Enter>Vxyz 2<Enter>");
  EXPECT_EQ(notice, "Livre non reconnu : XYZ");
  EXPECT_EQ(s.Row(4), "GEN  2:  1  Verset un de GEN.");
  EXPECT_EQ(s.Row(24), "");
}

TEST(QuitQuestion, AClickMadeWhileItWaitsIsNotCarriedOutAfterTheAnswer) {
  int verset = 0;
  for (const auto& [code, text] : BasicMessages())
    if (code == "M1") verset = static_cast<int>(text.find("Verset")) + 1;
  Session s;
  s.Run("q<Click " + std::to_string(verset) + ",1>n<Right>");
  EXPECT_EQ(s.Row(2), "GEN  1:  1  Verset un de GEN.");
  EXPECT_EQ(s.Row(3), "GEN  1:  2  Verset deux de GEN.");
  EXPECT_EQ(s.Row(24), "");  // no reference prompt
}

TEST(DiagnosticCommands, ConfigurationLineIsCutAtTheScreenWidth) {
  Session plain;
  plain.Run("");
  const std::string bottom = plain.Row(25);
  ASSERT_NE(bottom.find("GEN  1:  1"), std::string::npos) << bottom;

  Session s;
  // Names of 70 characters that still find the data files.
  std::string deep;
  while (deep.size() < 60) deep += "./";
  WriteFile("QUORIN.CFG", "DIC " + deep + "QUORIN.DIC\r\nVER " + deep + "QUORIN.VER\r\nCOD " +
                              deep + "QUORIN.COD\r\n");
  std::string status, bottom_meanwhile;
  s.pf.on_delay = [&](int ms) {
    if (ms != 5000) return;
    status = s.Row(24);
    bottom_meanwhile = s.Row(25);
  };
  s.Run("$c");
  EXPECT_EQ(status.size(), 80u) << status;
  EXPECT_EQ(status.rfind("Imp=P Dic=./", 0), 0u) << status;
  EXPECT_EQ(bottom_meanwhile, bottom);
  EXPECT_EQ(s.Row(24), "");
  EXPECT_EQ(s.Row(25), bottom);
}

}  // namespace
}  // namespace quorin::test
