// Note editor: keys typed into the note window, checked on the window's rows, the cursor
// and the beeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/reader.h"
#include "notes/note_editor.h"
#include "platform/scripted_platform.h"
#include "screen/areas.h"
#include "support/test_support.h"

namespace quorin {
namespace {

using Lines = std::vector<std::string>;

// Plays scripted keys and clicks into a note window and compares the rows on the screen, the
// cursor and the number of beeps with what each case expects. The fixture opens the window, loads
// the lines and draws them; its key loop then hands input to the editor until the script is used
// up. Results are read back from the screen page and not from the buffer, so a change that was
// never drawn fails too. The text area has 8 rows of 76 columns, and many cases sit at those
// limits.
std::string S(size_t n, char c) {
  return std::string(n, c);
}

// The platform is declared before the reader built on it. Each case makes its own fixture, so the
// insert mode, the cut text and the stored line start afresh.
struct EditorFixture {
  ScriptedPlatform pf;
  Reader r{pf};
  NoteBuffer b;

  explicit EditorFixture(const Lines& loaded, int top = 1) {
    r.scr.mouse_present = true;
    r.page().SetWindow(1, 1, 80, 25);
    r.page().ClrScr();
    SelectArea(r.scr, ScreenArea::kMain);
    OpenWindow(r.scr, kNoteLines, kNoteColumns, top, "Note");
    // The window must be open before the buffer is drawn, because the rows are read back from its
    // place on the page.
    b.Load(loaded);
    DrawNoteBuffer(r, b);
  }

  // Feeds the keys, one EditorKey each, until the script runs dry.
  void Type(std::string_view keys) {
    // The loop has no exit of its own: asking for a key after the last one throws ScriptEnded,
    // which is the normal end here.
    pf.Keys(keys);
    try {
      for (;;) EditorKey(r, b);
    } catch (const ScriptEnded&) {
    }
  }

  // Row k of the window's text area as shown, trailing blanks trimmed.
  std::string Row(int k) {
    // Window edges are screen positions counted from 1, while the string counts from 0, hence the
    // left - 1. Row 1 of the text is screen row w.top.
    const Screen::Window& w = r.scr.window;
    std::string s =
        r.page().RowText(w.top + k - 1).substr(static_cast<size_t>(w.left - 1), kNoteColumns);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // Empty rows at the end are dropped, so an expected list names the rows only down to the last
  // one with text; empty rows in between stay.
  Lines Shown() {
    Lines out;
    for (int k = 1; k <= kNoteLines; ++k) out.push_back(Row(k));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
  // Column and row count from 1 inside the window, not on the screen.
  std::pair<int, int> Cursor() { return {r.page().WhereX(), r.page().WhereY()}; }
};

struct EditCase {
  const char* what;
  Lines loaded;
  const char* keys;
  Lines shown;
  std::pair<int, int> cursor;  // column, row
  // Beeps add up over the whole key script, so a refusal has to sound exactly once.
  int beeps;
};

TEST(NoteEditorTest, KeyTable) {
  // Five lines leave room for one more, as F8 needs; eight fill the window, so Enter has nowhere
  // to put a new line.
  const Lines five = {"un", "deux", "trois", "quatre", "cinq"};
  const Lines eight = {"1", "2", "3", "4", "5", "6", "7", "8"};
  // Joining fills the upper line to 76 and leaves the rest below: 70 + 10 moves 6 characters up
  // and keeps 4, while 70 + 6 fits and removes the lower line. The cursor stops at the seam,
  // column 71. Text cut by Ctrl-Y returns at the cursor while it stays on that line, so after Home
  // "def" lands before "abc"; moving to another line loses it. In the last case two characters
  // become "oe" and an apostrophe, and the third is refused with the one beep.
  const EditCase cases[] = {
      {"typing at column 76 of a middle line goes on to the next line",
       {S(75, 'a'), "b"},
       "<End>x",
       {S(75, 'a') + "x", "b"},
       {1, 2},
       0},
      {"typing at column 76 of the last line in use is taken, then beeps",
       {S(75, 'a')},
       "<End>x",
       {S(75, 'a') + "x"},
       {76, 1},
       1},
      {"insert on a full line refuses", {S(76, 'a')}, "x", {S(76, 'a')}, {1, 1}, 1},
      {"overwrite on a full line replaces", {S(76, 'a')}, "<Ins>x", {"x" + S(75, 'a')}, {2, 1}, 0},
      {"Backspace joins 70 + 10 into 76 + 4",
       {S(70, 'a'), S(10, 'b')},
       "<Down><BS>",
       {S(70, 'a') + S(6, 'b'), S(4, 'b')},
       {71, 1},
       0},
      {"Backspace joins 70 + 6 into one line, the lines below move up",
       {S(70, 'a'), S(6, 'b'), "c"},
       "<Down><BS>",
       {S(70, 'a') + S(6, 'b'), "c"},
       {71, 1},
       0},
      {"Backspace after a full line beeps",
       {S(76, 'a'), "b"},
       "<Down><BS>",
       {S(76, 'a'), "b"},
       {1, 2},
       1},
      {"Backspace in overwrite mode only moves", {"abc"}, "<End><Ins><BS>", {"abc"}, {3, 1}, 0},
      {"Ctrl-Y cuts the rest of the line",
       {"abcdef"},
       "<Right><Right><Right><Key 25>",
       {"abc"},
       {4, 1},
       0},
      {"Ctrl-Y then F3 on the same line restores it",
       {"abcdef"},
       "<Right><Right><Right><Key 25><F3>",
       {"abcdef"},
       {4, 1},
       0},
      {"after Up, F3 does nothing",
       {"abcdef", "xyz"},
       "<Down><Right><Key 25><Up><F3>",
       {"abcdef", "x"},
       {2, 1},
       0},
      {"after Home, F3 inserts at column 1",
       {"abcdef"},
       "<Right><Right><Right><Key 25><Home><F3>",
       {"defabc"},
       {1, 1},
       0},
      {"F7 then F8 on row 3 of 5",
       five,
       "<F7><Down><Down><F8>",
       {"un", "deux", "un", "trois", "quatre", "cinq"},
       {1, 4},
       0},
      {"F8 with an empty line store beeps", five, "<F8>", five, {1, 1}, 1},
      {"Enter in the middle splits the line",
       {"abcdef"},
       "<Right><Right><Right><Enter>",
       {"abc", "def"},
       {1, 2},
       0},
      {"Enter with 8 lines beeps", eight, "<Enter>", eight, {1, 1}, 1},
      {"Delete at the end pulls the next line up",
       {"abc", "def"},
       "<End><Del>",
       {"abcdef"},
       {4, 1},
       0},
      {"Tab types three spaces", {"ab"}, "<Right><Tab>", {"a   b"}, {5, 1}, 0},
      {"Right at the end of the last line beeps", {"ab"}, "<End><Right>", {"ab"}, {3, 1}, 1},
      {"Left at the start of a line goes to the end of the previous one",
       {"abc", "d"},
       "<Down><Left>",
       {"abc", "d"},
       {4, 1},
       0},
      {"the first character of an empty note makes line 1", {}, "x<Enter>y", {"x", "y"}, {2, 2}, 0},
      {"a # would end the note when read back: refused", {"ab"}, "#", {"ab"}, {1, 1}, 1},
      // Typed as the terminal gives them: transliterated as the text was, or refused.
      {"what the code page lacks", {"ab"}, "œ’€", {"oe'ab"}, {4, 1}, 1},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditorFixture e(c.loaded);
    e.Type(c.keys);
    // These checks do not stop the test, so one failing case shows all its differences and the
    // later cases still run.
    EXPECT_EQ(e.Shown(), c.shown);
    EXPECT_EQ(e.Cursor(), c.cursor);
    EXPECT_EQ(e.pf.BeepCount(), c.beeps);
  }
}

// The window is 8 by 76: writing the last cell of row 8 would scroll it. Row 8 therefore
// holds at most 75 characters, however a line would get there.
TEST(NoteEditorTest, LastCellOfRowEightStaysClear) {
  Lines full(8, "ligne");
  // One character more than row 8 may hold, so the cases built on this text also pass through the
  // shortening to 75 at loading.
  full[7] = S(76, 'h');
  // PgDn puts the cursor after the text of row 8, column 76 when it holds 75 characters. There
  // both insert and overwrite are refused, hence two beeps. In the F3 case the cut takes 70
  // characters, the first F3 puts them back and the second adds only the 5 that still fit, without
  // a beep.
  const EditCase cases[] = {
      {"a 76-character 8th line loads shortened to 75",
       full,
       "",
       [&] {
         Lines l(full);
         l[7] = S(75, 'h');
         return l;
       }(),
       {1, 1},
       0},
      {"column 75 of row 8 refuses a character",
       full,
       "<PgDn><Left>x",
       [&] {
         Lines l(full);
         l[7] = S(75, 'h');
         return l;
       }(),
       {75, 8},
       1},
      {"End on a 75-character 8th line, then typing, refuses",
       full,
       "<PgDn>x<Ins>y",
       [&] {
         Lines l(full);
         l[7] = S(75, 'h');
         return l;
       }(),
       {76, 8},
       2},
      {"inserting in the middle of a 75-character 8th line refuses",
       full,
       "<PgDn><Home><Right>x",
       [&] {
         Lines l(full);
         l[7] = S(75, 'h');
         return l;
       }(),
       {2, 8},
       1},
      {"Enter that would push a full line onto row 8 refuses",
       {"1", "2", "3", "4", "5", "6", S(76, 's')},
       "<Enter>",
       {"1", "2", "3", "4", "5", "6", S(76, 's')},
       {1, 1},
       1},
      {"F3 on row 8 puts back no more than 75 characters",
       {"1", "2", "3", "4", "5", "6", "7", S(70, 'h')},
       "<PgDn><Home><Key 25><F3><F3>",
       {"1", "2", "3", "4", "5", "6", "7", S(75, 'h')},
       {1, 8},
       0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditorFixture e(c.loaded);
    // Taken before any key is played: a scroll caused by the last cell could disturb the row just
    // above the text area.
    const std::string above = e.r.page().RowText(e.r.scr.window.top - 1);
    e.Type(c.keys);
    EXPECT_EQ(e.Shown(), c.shown);
    EXPECT_EQ(e.Cursor(), c.cursor);
    EXPECT_EQ(e.pf.BeepCount(), c.beeps);
    const Screen::Window& w = e.r.scr.window;
    // The cell at column 76 of row 8 has to stay blank in every case, including those where a key
    // is refused.
    EXPECT_EQ(e.r.page().At(w.right, w.bottom).ch, ' ');
    EXPECT_EQ(e.r.page().RowText(w.top - 1), above) << "the window scrolled";
  }
}

TEST(NoteEditorTest, ClicksPlaceTheCursorOnTheText) {
  struct ClickCase {
    const char* what;
    int column, row;  // in the window's text area
    std::pair<int, int> cursor;
  };
  // A click outside the text is brought back to it. Row 6 becomes row 2, the last line, with
  // column 3 kept; column 40 on "abc" becomes 4, one past its three characters.
  const ClickCase cases[] = {
      {"below the last line: on the last line", 3, 6, {3, 2}},
      {"far right of a short line: just after its end", 40, 1, {4, 1}},
      {"inside the text", 2, 2, {2, 2}},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditorFixture e({"abc", "defgh"});
    const Screen::Window& w = e.r.scr.window;
    // Cases count from the window's corner, but the script takes screen positions, so the window's
    // origin is added, less 1.
    e.Type("<Click " + std::to_string(w.left + c.column - 1) + "," +
           std::to_string(w.top + c.row - 1) + ">");
    EXPECT_EQ(e.Cursor(), c.cursor);
    // Typing shows that the buffer's position moved along with the visible cursor; moving only the
    // latter would put the letter elsewhere.
    e.Type("Z");  // typed where the cursor went
    EXPECT_NE(e.Row(c.cursor.second).find('Z'), std::string::npos);
  }
}

TEST(NoteEditorTest, HelpReopensTheWindowAtTheTopWithTheText) {
  // The help opens by F1 or by a click on the top screen row, and Esc leaves it; both ways must
  // end alike.
  for (const char* keys : {"<End><F1><Esc>", "<End><Click 3,1><Esc>"}) {
    SCOPED_TRACE(keys);
    // The window starts at top 9, so finding it at the upper place afterwards shows that it was
    // opened anew and not just redrawn.
    EditorFixture e({"abc", "defgh"}, 9);
    e.Type(keys);
    EXPECT_EQ(e.r.scr.window.top, 3);  // top 1: the first row below the verse window's first
    EXPECT_EQ(e.Shown(), (Lines{"abc", "defgh"}));
    // The cursor is still after "abc", where End had put it before the help.
    EXPECT_EQ(e.Cursor(), (std::pair<int, int>{4, 1}));
  }
}

}  // namespace
}  // namespace quorin
