// The screen at the terminal's size: the same sessions at 80x24, 80x25 and 132x43, and a
// resize while the reader waits, with and without a window open.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "session/session_fixture.h"

namespace quorin::test {
namespace {

struct Size {
  int cols, rows;
  int page_end;               // the verse that ends the page PgDn fills from GEN 1:1
  const char* end_reference;  // its reference
  int second_page_end;        // and the verse that ends the page after it
};

// The text window holds rows - 3 lines; verses 4, 8, ... of the standard text take three
// lines at 80 columns and two at 132. GEN 1 has 31 verses: verse 33 is GEN 2:2.
constexpr Size kSizes[] = {{80, 24, 15, "GEN  1: 15", 27},
                           {80, 25, 15, "GEN  1: 15", 28},
                           {132, 43, 33, "GEN  2:  2", 65}};

std::string Name(const Size& z) {
  return std::to_string(z.cols) + "x" + std::to_string(z.rows);
}

struct SizedSession : Session {
  explicit SizedSession(const Size& z)
      : Session(MessagesWith({{"M10", "Aide - rubrique "},
                              {"M11", "-- suite --"},
                              {"M21", "Note"},
                              {"M22", "Note du verset "}}),
                StandardVerses(), SuppliedNotes()) {
    pf.SetSize(z.cols, z.rows);
    std::string help = "#G\r\n";
    for (int i = 1; i <= 60; ++i) help += "ligne " + std::to_string(i) + "\r\n";
    WriteFile(dir / "QUORIN.HLP", help);
  }
  static mk::BuildOptions SuppliedNotes() {
    mk::BuildOptions opt;
    opt.notes[{1, 1, 1}] = "Au commencement";
    return opt;
  }
  // The frame of the open window: the rows and columns of its corners.
  struct Frame {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  Frame FindFrame() {
    Frame f;
    const TextPage& p = pf.Page();
    for (int row = 1; row <= p.Rows(); ++row)
      for (int col = 1; col <= p.Cols(); ++col) {
        if (p.At(col, row).ch == 201) f = {col, row, 0, 0};
        if (p.At(col, row).ch == 188) {
          f.right = col;
          f.bottom = row;
        }
      }
    return f;
  }
};

int BarColumn(const std::string& word) {
  for (const auto& [code, text] : BasicMessages())
    if (code == "M1") return static_cast<int>(text.find(word)) + 1;
  return 0;
}

TEST(ScreenSizeSession, StartScreenSpansTheTerminal) {
  for (const Size& z : kSizes) {
    SCOPED_TRACE(Name(z));
    SizedSession s(z);
    s.Run("");
    EXPECT_EQ(s.Row(1),
              "Aide Quitter Verset Liste Recherche Notes Options Imprimer Effacer ^v +- Page");
    EXPECT_EQ(s.Row(2), "GEN  1:  1 °  Verset un de GEN.");
    EXPECT_EQ(s.Row(z.rows - 1), "");
    EXPECT_EQ(s.Row(z.rows).substr(0, 16), "Réf: GEN  1:  1");
    // The bars run to the last column, the text window below them is black.
    EXPECT_EQ(s.Attrs(1, z.cols, z.cols), "2E");
    EXPECT_EQ(s.Attrs(z.rows - 1, z.cols, z.cols), "2E");
    EXPECT_EQ(s.Attrs(z.rows, z.cols, z.cols), "2E");
    EXPECT_EQ(s.Attrs(z.rows - 2, z.cols, z.cols), "0E");
  }
}

TEST(ScreenSizeSession, NextPageFillsTheRealTextWindow) {
  for (const Size& z : kSizes) {
    SCOPED_TRACE(Name(z));
    SizedSession s(z);
    s.Run("<PgDn>");
    EXPECT_EQ(s.r.scripture().pos.v, z.page_end);
    EXPECT_EQ(s.Row(2), "GEN  1:  2  Verset deux de GEN.");
    // The page stops before the verse that would scroll it: its last row stays free, and the
    // verse after the page's end would not have fitted.
    EXPECT_EQ(s.Row(z.rows - 2), "");
    const std::string end = z.end_reference;
    bool shown = false;
    for (int row = 2; row <= z.rows - 2; ++row) shown |= s.Row(row).rfind(end, 0) == 0;
    EXPECT_TRUE(shown) << s.Screen();

    SizedSession twice(z);
    twice.Run("<PgDn><PgDn>");
    EXPECT_EQ(twice.r.scripture().pos.v, z.second_page_end);
  }
}

TEST(ScreenSizeSession, VersesWrapAtTheWindowWidth) {
  SizedSession narrow(kSizes[1]), wide(kSizes[2]);
  narrow.Run("v12<Enter>");
  wide.Run("v12<Enter>");
  EXPECT_EQ(narrow.Row(4),
            "il ; Et la terre était informe et vide, dit-il ; Et la terre était informe");
  EXPECT_GT(Cp437ToUtf8(wide.pf.Page().RowText(3)).find_last_not_of(' '), 100u);
  EXPECT_LE(Cp437ToUtf8(wide.pf.Page().RowText(3)).find_last_not_of(' '), 135u);
}

TEST(ScreenSizeSession, WindowsAreCentredOnTheRealScreen) {
  for (const Size& z : kSizes) {
    SCOPED_TRACE(Name(z));
    // The reference list menu, the help page and the note window.
    SizedSession menu(z);
    menu.Run("i");
    SizedSession::Frame f = menu.FindFrame();
    ASSERT_GT(f.right, 0) << menu.Screen();
    // A blank margin column beside each side: as much room left as right, give or take one.
    EXPECT_LE(std::abs((f.left - 2) - (z.cols - f.right - 1)), 1) << menu.Screen();
    EXPECT_LE(std::abs((f.top - 2) - (z.rows - 2 - f.bottom)), 1) << menu.Screen();

    SizedSession help(z);
    help.Run("a");
    f = help.FindFrame();
    // The help window fills the text window but its first and last rows: one page more.
    EXPECT_EQ(f.top, 2);
    EXPECT_EQ(f.bottom, z.rows - 2);
    EXPECT_EQ(f.right - f.left - 1, 61);
    EXPECT_NE(help.Row(f.bottom - 2).find("ligne " + std::to_string(z.rows - 6) + " "),
              std::string::npos)
        << help.Screen();
    EXPECT_NE(help.Row(f.bottom - 1).find("-- suite --"), std::string::npos) << help.Screen();

    SizedSession note(z);
    note.Run("°");
    f = note.FindFrame();
    EXPECT_EQ(f.bottom - f.top - 1, 8);
    EXPECT_EQ(f.right - f.left - 1, 76);
    EXPECT_LE(std::abs((f.left - 2) - (z.cols - f.right - 1)), 1) << note.Screen();
    EXPECT_NE(note.Row(f.top + 1).find("Au commencement"), std::string::npos) << note.Screen();
    EXPECT_EQ(note.Row(z.rows - 1), "Note du verset GEN  1:  1");
  }
}

TEST(ScreenSizeSession, ClicksMapToTheRealCells) {
  for (const Size& z : kSizes) {
    SCOPED_TRACE(Name(z));
    // A right click on the last cell of the text window goes to the next verse; a right
    // click on the bar's last word is the next page.
    SizedSession verse(z);
    verse.Run("<RClick " + std::to_string(z.cols) + "," + std::to_string(z.rows - 2) + ">");
    EXPECT_EQ(verse.r.scripture().pos.v, 2);
    SizedSession page(z);
    page.Run("<RClick " + std::to_string(BarColumn("Page")) + ",1>");
    EXPECT_EQ(page.r.scripture().pos.v, z.page_end);
    // A left click on a command word of the bar opens its menu, as its key does; one on the
    // text goes back a verse.
    SizedSession word(z), key(z);
    word.Run("<Click " + std::to_string(BarColumn("Liste")) + ",1>");
    key.Run("i");
    EXPECT_EQ(word.Screen(), key.Screen());
    SizedSession back(z);
    back.Run("<Right><Right><Click 1,2>");
    EXPECT_EQ(back.r.scripture().pos.v, 2);
  }
}

// The wheel moves a verse, with Shift a page; over a menu it chooses nothing.
TEST(ScreenSizeSession, TheWheelMovesAVerseOrAPage) {
  struct Case {
    const char* keys;
    int verse;
  };
  const Case cases[] = {
      {"<WheelDown><WheelDown>", 3},
      {"<WheelDown><WheelDown><WheelUp>", 2},
      {"<ShiftWheelDown>", 15},
      {"<ShiftWheelDown><ShiftWheelDown><ShiftWheelUp>", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SizedSession s(kSizes[1]);
    s.Run(c.keys);
    EXPECT_EQ(s.r.scripture().pos.v, c.verse);
  }
  // The help goes on to its next page with the wheel turned down, not up.
  SizedSession help(kSizes[1]);
  help.Run("a<WheelUp>");
  EXPECT_NE(help.Screen().find("ligne 1 "), std::string::npos) << help.Screen();
  help.Run("a<WheelUp><WheelDown>");
  EXPECT_NE(help.Screen().find("ligne 20 "), std::string::npos) << help.Screen();
  EXPECT_EQ(help.Screen().find("ligne 1 "), std::string::npos) << help.Screen();

  SizedSession menu(kSizes[1]), plain(kSizes[1]);
  menu.Run("i<WheelDown>");
  plain.Run("i");
  EXPECT_EQ(menu.Screen(), plain.Screen());
}

// On a wide screen the verse wraps at its width, but the printer's paper keeps 80 columns.
TEST(ScreenSizeSession, APrintedVerseKeepsThePapersWidth) {
  SizedSession narrow(kSizes[1]), wide(kSizes[2]);
  narrow.Run("v12<Enter>p");
  wide.Run("v12<Enter>p");
  ASSERT_EQ(wide.pf.print_jobs.size(), 1u);
  ASSERT_EQ(narrow.pf.print_jobs.size(), 1u);
  EXPECT_EQ(wide.pf.print_jobs[0], narrow.pf.print_jobs[0]);
  EXPECT_NE(narrow.pf.print_jobs[0].find("dit-\r\nil ;"), std::string::npos)
      << narrow.pf.print_jobs[0];
}

TEST(ScreenSizeSession, ResizeLaysTheScreenOutAgainAndKeepsThePosition) {
  SizedSession s(kSizes[1]);
  s.Run("v12<Enter><Resize 132,43>");
  EXPECT_EQ(s.pf.Page().Cols(), 132);
  EXPECT_EQ(s.Row(43).substr(0, 16), "Réf: GEN  1: 12");
  EXPECT_EQ(s.Attrs(42, 132, 132), "2E");
  EXPECT_EQ(s.r.scripture().pos.v, 12);
  // The verses up to the current one, laid out again at the new width: verse 12 takes two
  // lines now.
  EXPECT_EQ(s.Row(2), "GEN  1:  1 °  Verset un de GEN.");
  EXPECT_EQ(s.Row(15).substr(0, 32), "GEN  1: 12  Verset douze de GEN.");
  EXPECT_NE(s.Row(16), "");
  EXPECT_EQ(s.Row(17), "");

  // In the middle of the reference prompt: the prompt moves with the status line.
  SizedSession prompt(kSizes[1]);
  prompt.Run("v1<Resize 132,43>2<Enter>");
  EXPECT_EQ(prompt.r.scripture().pos.v, 12);
  EXPECT_EQ(prompt.Row(42), "");
  EXPECT_EQ(prompt.Row(43).substr(0, 16), "Réf: GEN  1: 12");
  EXPECT_EQ(prompt.Row(24), "");
}

TEST(ScreenSizeSession, ResizeWithAMenuOpenCentresItAgain) {
  SizedSession s(kSizes[1]);
  s.Run("i<Resize 120,40>");
  SizedSession::Frame f = s.FindFrame();
  EXPECT_LE(std::abs((f.left - 2) - (120 - f.right - 1)), 1) << s.Screen();
  EXPECT_LE(std::abs((f.top - 2) - (38 - f.bottom)), 1) << s.Screen();
  SizedSession fresh(Size{120, 40, 0, "", 0});
  fresh.Run("i");
  EXPECT_EQ(s.Screen(), fresh.Screen());

  // And back: the screen is the one the menu opened on at 80x25, and it closes as there.
  SizedSession back(kSizes[1]), plain(kSizes[1]);
  back.Run("i<Resize 120,40><Resize 80,25>");
  plain.Run("i");
  EXPECT_EQ(back.Screen(), plain.Screen());
  back.Run("i<Resize 120,40><Resize 80,25><Esc>");
  plain.Run("i<Esc>");
  EXPECT_EQ(back.Screen(), plain.Screen());
}

}  // namespace
}  // namespace quorin::test
