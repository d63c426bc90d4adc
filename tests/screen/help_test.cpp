// Help viewer: sections of a help file written in the test, shown page by page, with
// keys and clicks at the page prompt.
#include "screen/help.h"

#include <sys/stat.h>

#include "screen_fixture.h"
#include "support/test_support.h"

namespace quorin::test {
namespace {

class HelpTest : public ScreenTest {
 protected:
  HelpTest() {
    SetMessage("M10", "Aide ");
    SetMessage("M11", "-- Suite --");
    SetMessage("MAIT", "AIRPNO");
    SetMessage("MAIF", "GIRPNO");
    // Something on the screen for the window to cover and give back.
    s.page().Write("Au commencement");
    under = ScreenText(s.page());
  }

  void WriteHelp(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    WriteFile(dir / "QUORIN.HLP", text);
  }
  static std::vector<std::string> Numbered(const std::string& stem, int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back(stem + std::to_string(i));
    return out;
  }
  void Show(char context, const std::string& keys) {
    pf.Keys(keys);
    ShowHelp(s, context, "QUORIN.HLP");
    EXPECT_EQ(s.window.bottom - s.window.top + 1, 20);
    EXPECT_EQ(s.window.right - s.window.left + 1, 61);
  }
  // The interior rows of each page the user saw, blank rows at the end dropped.
  std::vector<std::vector<std::string>> Pages() {
    std::vector<std::vector<std::string>> pages;
    for (const TextPage& f : pf.frames) {
      std::vector<std::string> rows;
      for (int r = s.window.top; r <= s.window.bottom; ++r)
        rows.push_back(Cells(f, r, s.window.left, s.window.right));
      while (!rows.empty() && rows.back().empty()) rows.pop_back();
      pages.push_back(rows);
    }
    return pages;
  }

  TempDir dir;
  std::string under;
};

TEST_F(HelpTest, ShowsTheSectionNineteenLinesAPage) {
  std::vector<std::string> file = {"avant", "## G: #A"};
  for (const std::string& l : Numbered("ligne ", 45)) file.push_back(l);
  file.push_back("#I");
  file.push_back("autre section");
  WriteHelp(file);
  Show('G', "<Wait 100>a<Wait 100><Down><Wait 100>c");  // G is shown as the section A

  std::vector<std::string> page1 = Numbered("ligne ", 19);
  page1.push_back("-- Suite --");
  std::vector<std::string> page2;
  for (int i = 20; i <= 38; ++i) page2.push_back("ligne " + std::to_string(i));
  page2.push_back("-- Suite --");
  std::vector<std::string> page3;
  for (int i = 39; i <= 45; ++i) page3.push_back("ligne " + std::to_string(i));
  EXPECT_EQ(Pages(), (std::vector<std::vector<std::string>>{page1, page2, page3}));
  EXPECT_NE(Cells(pf.frames[0], 2, 1, 80).find(" Aide A "), std::string::npos);
  EXPECT_EQ(ScreenText(s.page()), under);
  EXPECT_TRUE(pf.ScriptEmpty());
}

TEST_F(HelpTest, TheTitleNamesTheSectionsTopicFromItsMarkerLine) {
  WriteHelp(
      {"#A ---- \x90"
       "cran principal ----",
       "ligne"});
  Show('G', "<Wait 100><Esc>");
  EXPECT_NE(Cells(pf.frames[0], 2, 1, 80)
                .find(" Aide \xC3\x89"
                      "cran principal "),
            std::string::npos)
      << Cells(pf.frames[0], 2, 1, 80);
}

TEST_F(HelpTest, EscAtThePromptClosesAtOnce) {
  WriteHelp([] {
    std::vector<std::string> f = {"#A"};
    for (const std::string& l : Numbered("l", 30)) f.push_back(l);
    return f;
  }());
  Show('G', "<Wait 100><Esc><Wait 100>x");
  EXPECT_EQ(pf.frames.size(), 1u);
  EXPECT_EQ(ScreenText(s.page()), under);
  EXPECT_EQ(s.area, ScreenArea::kMain);
  EXPECT_EQ(pf.ReadKey(), 'x');
}

TEST_F(HelpTest, OnlyTheLastOfSeveralWaitingKeysCounts) {
  std::vector<std::string> f = {"#A"};
  for (const std::string& l : Numbered("l", 30)) f.push_back(l);
  WriteHelp(f);
  Show('G', "<Wait 100>ab<Esc>");
  EXPECT_EQ(pf.frames.size(), 1u);
  EXPECT_TRUE(pf.ScriptEmpty());

  pf.frames.clear();
  Show('G', "<Wait 100><Esc>ab<Wait 100>c");
  ASSERT_EQ(Pages().size(), 2u);
  EXPECT_EQ(Pages()[1].front(), "l20");
}

TEST_F(HelpTest, AClickTurnsThePageEvenAfterAnEscTypedBefore) {
  std::vector<std::string> f = {"#A"};
  for (const std::string& l : Numbered("l", 30)) f.push_back(l);
  WriteHelp(f);
  pf.Keys("<Esc>");
  ASSERT_EQ(pf.ReadKey(), 27);  // the key that the caller read before asking for help
  Show('G', "<Wait 100><Click 40,12><Wait 100><RClick 1,1>");
  ASSERT_EQ(Pages().size(), 2u);
  EXPECT_EQ(Pages()[1].front(), "l20");
  EXPECT_EQ(ScreenText(s.page()), under);
}

TEST_F(HelpTest, SectionsEndAtAnyMarkerAndTheFirstMatchingOneWins) {
  WriteHelp({"#I", "liste", "#A", "premier", "ligne #B", "#A", "second"});
  Show('G', "<Wait 100>x");
  EXPECT_EQ(Pages(), (std::vector<std::vector<std::string>>{{"premier"}}));
  pf.frames.clear();
  Show('I', "<Wait 100>x");
  EXPECT_EQ(Pages(), (std::vector<std::vector<std::string>>{{"liste"}}));
}

TEST_F(HelpTest, NoSectionShowsAnEmptyWindow) {
  for (const auto& file :
       {std::vector<std::string>{"texte", "#A"}, std::vector<std::string>{"#B", "autre"}}) {
    WriteHelp(file);
    pf.frames.clear();
    Show('G', "<Wait 100>x");
    EXPECT_EQ(Pages(), (std::vector<std::vector<std::string>>{{}}));
    EXPECT_EQ(ScreenText(s.page()), under);
  }
}

TEST_F(HelpTest, AMissingHelpFileIsReportedOnTheStatusLine) {
  const int64_t t0 = pf.NowMs();
  pf.Keys("x");
  ShowHelp(s, 'G', "ABSENT.HLP");
  ASSERT_FALSE(pf.frames.empty());
  EXPECT_EQ(RowText(pf.frames.back(), 24), "Fichier ABSENT.HLP introuvable");
  EXPECT_EQ(RowText(pf.frames.back(), 3), "");  // no window
  EXPECT_GE(pf.NowMs() - t0, 2000);
  EXPECT_EQ(pf.BeepCount(), 1);
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(s.area, ScreenArea::kMain);
  EXPECT_EQ(pf.ReadKey(), 'x');  // no key was taken
}

// A help file that is there but refused is said to be unreadable, not missing.
TEST_F(HelpTest, AnUnreadableHelpFileIsNotCalledMissing) {
  SetMessage("M13B", " illisible");
  WriteHelp({"#G", "Aide"});
  EXPECT_EXIT(
      {
        if (!BecomeUnprivileged(dir.path())) Finish("could not drop root\n");
        ::chmod((dir / "QUORIN.HLP").c_str(), 0);
        ShowHelp(s, 'G', "QUORIN.HLP");
        Finish(Expect(
            !pf.frames.empty() && RowText(pf.frames.back(), 24) == "Fichier QUORIN.HLP illisible",
            "the status line names the file unreadable"));
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quorin::test
