// Screen areas: the text page's window rules, framed windows over saved pages, the menu
// bar and bottom line, and the status-line notices and questions.
#include <gtest/gtest.h>

#include "context/frame.h"
#include "context/reader.h"
#include "platform/scripted_platform.h"
#include "screen/areas.h"
#include "test_support.h"

namespace quorin {
namespace {

TEST(TextPage, WritesWrapAndScrollInsideTheWindow) {
  TextPage p;
  p.SetWindow(3, 2, 6, 3);  // 4 columns, 2 rows
  p.Write("abcdefg");
  EXPECT_EQ(p.RowText(2).substr(2, 4), "abcd");
  EXPECT_EQ(p.RowText(3).substr(2, 4), "efg ");
  // Writing the last cell scrolls the window at once: the cursor is on a fresh last row.
  p.Write("h");
  EXPECT_EQ(p.RowText(2).substr(2, 4), "efgh");
  EXPECT_EQ(p.RowText(3).substr(2, 4), "    ");
  EXPECT_EQ(p.WhereX(), 1);
  EXPECT_EQ(p.WhereY(), 2);
  EXPECT_EQ(p.RowText(1), std::string(80, ' '));  // outside the window: untouched
}

TEST(TextPage, ControlCharacters) {
  TextPage p;
  p.Write("abc\rX");
  EXPECT_EQ(p.RowText(1).substr(0, 3), "Xbc");
  p.Write("\b\bY\nZ");
  EXPECT_EQ(p.RowText(1).substr(0, 3), "Ybc");
  EXPECT_EQ(p.At(2, 2).ch, 'Z');
  p.GotoXY(1, 1);
  p.Write("\b");  // not past the left edge
  EXPECT_EQ(p.WhereX(), 1);
  EXPECT_EQ(p.Write("\a"), 1);  // the bell is reported, not written
  EXPECT_EQ(p.At(1, 1).ch, 'Y');
}

TEST(TextPage, MovesOutsideTheWindowAreIgnored) {
  TextPage p;
  p.SetWindow(10, 10, 20, 12);
  p.GotoXY(5, 2);
  p.GotoXY(12, 1);
  p.GotoXY(1, 4);
  EXPECT_EQ(p.WhereX(), 5);
  EXPECT_EQ(p.WhereY(), 2);
}

TEST(TextPage, ClearInsertAndColours) {
  TextPage p;
  p.TextColor(14);
  p.TextBackground(12);  // taken mod 8: red
  EXPECT_EQ(p.Attr(), 0x4E);
  p.TextColor(128 + 2);
  EXPECT_EQ(p.Attr(), 0xC2);  // blink bit and green
  p.SetAttr(0x0E);
  p.Write("row1\r\nrow2");
  p.GotoXY(1, 1);
  p.InsLine();
  EXPECT_EQ(p.RowText(2).substr(0, 4), "row1");
  EXPECT_EQ(p.RowText(3).substr(0, 4), "row2");
  p.GotoXY(3, 2);
  p.ClrEol();
  EXPECT_EQ(p.RowText(2).substr(0, 4), "ro  ");
  p.GotoXY(2, 3);
  EXPECT_EQ(p.CharAtCursor(), 'o');
  p.ClrScr();
  EXPECT_EQ(p.RowText(3), std::string(80, ' '));
  EXPECT_EQ(p.At(1, 1).attr, 0x0E);
}

class Areas : public testing::Test {
 protected:
  void SetUp() override {
    test::WriteMessageFile("QUORIN.MES", test::BasicMessages());
    LoadMessages(r);
    r.page().SetAttr(0x0E);
    r.page().ClrScr();
    SelectArea(r.scr, ScreenArea::kMain);
  }
  test::TempDir dir;
  ScriptedPlatform pf;
  Reader r{pf};
};

TEST_F(Areas, WindowGeometry) {
  OpenWindow(r.scr, 2, 65, 0, "T");
  EXPECT_EQ(r.scr.window.left, 9);
  EXPECT_EQ(r.scr.window.right, 73);
  EXPECT_EQ(r.scr.window.top, 12);
  EXPECT_EQ(r.scr.window.bottom, 13);
  CloseWindow(r.scr);
  OpenWindow(r.scr, 20, 61, 0, "");  // (79 - 61) / 2 + 2 = 11
  EXPECT_EQ(r.scr.window.left, 11);
  EXPECT_EQ(r.scr.window.right, 71);
  EXPECT_EQ(r.scr.window.top, 3);
  EXPECT_EQ(r.scr.window.bottom, 22);
  CloseWindow(r.scr);
  SelectArea(r.scr, ScreenArea::kStatus);  // a fixed top does not depend on the area
  OpenWindow(r.scr, 8, 76, 5, "");
  EXPECT_EQ(r.scr.window.top, 7);
  EXPECT_EQ(r.scr.window.bottom, 14);
  CloseWindow(r.scr);
}

TEST_F(Areas, WindowDrawsItsFrameAndCloseGivesThePageBack) {
  for (int row = 2; row <= 23; ++row) r.page().Write("line " + std::to_string(row) + "\r\n");
  DrawMenuBar(r.scr, true);
  DrawBottomLine(r.scr);
  SelectArea(r.scr, ScreenArea::kMain);
  r.page().GotoXY(7, 5);
  SavedPage before;
  r.page().Save(before);

  OpenWindow(r.scr, 2, 10, 0, "Titre");
  r.page().Write("inside");
  const TextPage& p = pf.Page();
  const Screen::Window& w = r.scr.window;
  EXPECT_EQ(p.At(w.left - 1, w.top - 1).ch, 201);
  EXPECT_EQ(p.At(w.right + 1, w.bottom + 1).ch, 188);
  EXPECT_EQ(p.At(w.left - 2, w.top).ch, ' ');  // the margin
  EXPECT_EQ(p.At(w.left - 2, w.top).attr, kAttrWindow);
  // The title starts at column 10 / 2 - 5 / 2 + 2 = 5 of the outer rectangle.
  EXPECT_EQ(test::RowText(p, w.top - 1).substr(w.left - 2), "╔══ Titre ═╗");
  EXPECT_EQ(p.At(w.left, w.top).ch, 'i');

  CloseWindow(r.scr);
  SavedPage after;
  r.page().Save(after);
  EXPECT_EQ(before, after);
  EXPECT_EQ(r.page().WhereX(), 7);  // the main cursor comes back
  EXPECT_EQ(r.page().WhereY(), 5);
}

TEST_F(Areas, TimedNoticeBeepsOnlyWithTheSoundOn) {
  int64_t t0 = pf.NowMs();
  ShowStatusTimed(r.scr, "Attention", 2000, true);
  EXPECT_EQ(pf.BeepCount(), 1);
  EXPECT_GE(pf.NowMs() - t0, 2000);
  EXPECT_EQ(test::RowText(pf.Page(), 24), "");  // cleared afterwards
  r.scr.sound_enabled = false;
  std::string shown;
  pf.on_delay = [&](int) { shown = test::RowText(pf.Page(), 24); };
  t0 = pf.NowMs();
  ShowStatusTimed(r.scr, "Attention", 2000, true);
  EXPECT_EQ(pf.BeepCount(), 1);
  EXPECT_EQ(pf.NowMs() - t0, 2000);
  EXPECT_EQ(shown, "Attention");
}

TEST_F(Areas, QuestionsTakeOnlyTheAcceptedKeys) {
  pf.Keys("xo");
  EXPECT_EQ(WaitKeyAmong(r.scr, "ON", 0), 'O');
  pf.Keys("z");
  EXPECT_EQ(WaitKeyAmong(r.scr, "", 0), 'Z');
  pf.Keys("<End><Right>n");  // scan codes 79 ("O") and 77 ("M") are not answers
  EXPECT_EQ(WaitKeyAmong(r.scr, "ONM", 0), 'N');
  pf.Keys("<Home>");  // with every key accepted, the 0 comes back and the scan code waits
  EXPECT_EQ(WaitKeyAmong(r.scr, "", 0), 0);
  EXPECT_EQ(pf.ReadKey(), 71);
  std::string during;
  pf.on_delay = [&](int) { during = test::RowText(pf.Page(), 24); };
  pf.Keys("n");
  EXPECT_EQ(AskOnStatusLine(r.scr, "Quitter ? ", "ON", 300, false), 'N');
  EXPECT_EQ(during, "Quitter ? N");
  EXPECT_EQ(test::RowText(pf.Page(), 24), "");
  EXPECT_EQ(r.scr.area, ScreenArea::kMain);
}

TEST_F(Areas, MenuBarWordsAndTheNotesWord) {
  DrawMenuBar(r.scr, true);
  const std::string bar = test::RowText(pf.Page(), 1);
  EXPECT_EQ(bar, r.Msg("M1"));
  ASSERT_GE(r.scr.menu_bar.size(), 6u);
  EXPECT_EQ(r.scr.menu_bar[0].start, 1);
  EXPECT_EQ(r.scr.menu_bar[0].end, 5);  // the space after "Aide"
  EXPECT_EQ(r.scr.menu_bar[1].start, 6);
  EXPECT_EQ(pf.Page().At(1, 1).attr, kAttrBar);

  DrawMenuBar(r.scr, false);  // "N" is letter 6 of MMPF: word 6 is blanked
  const MenuWord notes = r.scr.menu_bar[5];
  EXPECT_EQ(bar.substr(notes.start - 1, 5), "Notes");
  EXPECT_EQ(test::RowText(pf.Page(), 1).substr(notes.start - 1, 5), "     ");
}

TEST_F(Areas, DoubleSpacesBetweenMenuWordsRecordTheSameWords) {
  uint8_t text[] = {12, 'A', 'i', 'd', 'e', ' ', ' ', 'Q', 'u', 'i', 't', ' ', 'V'};
  r.scr.messages.entries.insert(r.scr.messages.entries.begin(), MessageEntry{"M1", text});
  DrawMenuBar(r.scr, true);
  ASSERT_EQ(r.scr.menu_bar.size(), 3u);
  EXPECT_EQ(r.scr.menu_bar[1].start, 7);
  EXPECT_EQ(r.scr.menu_bar[1].end, 11);
  EXPECT_EQ(r.scr.menu_bar[2].end, 12);  // the last word ends at the text's length
}

TEST_F(Areas, BottomLineFieldsFollowTheColons) {
  DrawBottomLine(r.scr);
  const std::string m2 = r.Msg("M2");
  // Two columns after each colon, and one more field after the text's end.
  ASSERT_EQ(r.scr.bottom_fields.size(), 4u);
  EXPECT_EQ(r.scr.bottom_fields[0], static_cast<int>(m2.find(':')) + 3);
  EXPECT_EQ(r.scr.bottom_fields[2], static_cast<int>(m2.rfind(':')) + 3);
  EXPECT_EQ(r.scr.bottom_fields[3], static_cast<int>(m2.size()) + 2);
  ShowCurrentReference(r.scr, "GEN  1:  1");
  EXPECT_EQ(pf.Page().RowText(25).substr(r.scr.bottom_fields[0] - 1, 10), "GEN  1:  1");
  EXPECT_EQ(r.scr.area, ScreenArea::kMain);
}

}  // namespace
}  // namespace quorin
