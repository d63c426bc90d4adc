// Line editor: edits of a field on the status line driven by scripted keys and clicks,
// checked through the result, the last key, the beeps and the field on the page.
#include "screen/line_editor.h"

#include "screen_fixture.h"

namespace quorin::test {
namespace {

class LineEditorTest : public ScreenTest {
 protected:
  // The field starts after a prompt on the status line, as the callers put it: column 7.
  uint8_t Edit(const std::string& keys, int max, const std::string& def,
               const std::string& options) {
    ShowStatus(s, "Ref ? ", false);
    pf.Keys("<Wait 0>" + keys);  // from now on: a click scripted earlier would be over
    return EditLine(s, result, max, def, options);
  }
  // Runs the editor until the script runs out, leaving the field as it was shown then.
  void EditUntilScriptEnds(const std::string& keys, int max, const std::string& def,
                           const std::string& options) {
    EXPECT_THROW(Edit(keys, max, def, options), ScriptEnded);
  }
  std::string result;
};

TEST_F(LineEditorTest, KeysGiveTheResultAndTheLastKey) {
  struct Case {
    const char* what;
    const char* def;
    int max;
    const char* options;
    const char* keys;
    const char* result;
    int last;
    int beeps;
  } cases[] = {
      {"first key replaces the default", "ABC", 15, "/m", "x<Enter>", "x", 13, 0},
      {"End keeps the default", "ABC", 15, "/m", "<End>x<Enter>", "ABCx", 13, 0},
      {"upper case", "ABC", 15, "/u/r /a-/m", "<End>x<Enter>", "ABCX", 13, 0},
      {"Enter at once", "ABC", 15, "/m", "<Enter>", "ABC", 13, 0},
      {"Backspace at position 1", "ABC", 15, "/m", "<BS><Enter>", "ABC", 13, 1},
      {"Esc gives the default", "ABC", 15, "/m", "x<Esc>", "ABC", 27, 0},
      {"all deleted gives the default", "ABC", 15, "/m", "<Del><Del><Del><Enter>", "ABC", 13, 0},
      {"Del at the end beeps", "ABC", 15, "", "<End><Del><Enter>", "ABC", 13, 1},
      {"Del in the middle", "ABCD", 15, "", "<Right><Del><Enter>", "ACD", 13, 0},
      {"Backspace at the end", "ABC", 15, "", "<End><BS>d<Enter>", "ABd", 13, 0},
      {"full field ends by itself", "", 2, "/u/r /m", "ab", "AB", 'b', 0},
      {"full default ends at any key", "AB", 2, "/u/r /m", "<Right>", "AB", 0, 0},
      {"full default ends at Enter", "AB", 2, "/u/r /m", "<Enter>", "AB", 13, 0},
      {"F1 ends", "ABC", 15, "/m", "<End>d<F1>", "ABCd", 59, 0},
      {"PgDn ends", "ABC", 15, "/m", "<PgDn>", "ABC", 81, 0},
      {"insert off replaces", "ABCDE", 15, "", "<Home><Right><Ins>x<Enter>", "AxCDE", 13, 0},
      {"insert off appends at the end", "ABC", 15, "", "<Ins><End>xy<Enter>", "ABCxy", 13, 0},
      {"Ins twice inserts again", "ABC", 15, "", "<Right><Ins><Ins>x<Enter>", "AxBC", 13, 0},
      {"Home then insert", "ABC", 15, "", "<End><Home>x<Enter>", "xABC", 13, 0},
      {"Left at position 1 beeps", "ABC", 15, "", "<Left><Enter>", "ABC", 13, 1},
      {"Right past the end beeps", "AB", 15, "", "<Right><Right><Right>x<Enter>", "ABx", 13, 1},
      {"Left moves back", "ABC", 15, "", "<End><Left>x<Enter>", "ABxC", 13, 0},
      {"F3 restores the default", "ABC", 15, "", "<End>d<F3>x<Enter>", "x", 13, 0},
      {"control keys are ignored", "ABC", 15, "", "<End><Tab>d<Enter>", "ABCd", 13, 0},
      {"numeric accepts digits and one point", "", 15, "/n", "12.5<Enter>", "12.5", 13, 0},
      {"numeric refuses a second point", "", 15, "/n", "1.2.3<Enter>", "1.23", 13, 1},
      {"numeric minus first only", "", 15, "/n", "-1-2<Enter>", "-12", 13, 1},
      {"numeric refuses letters", "7", 15, "/N", "a<End>b9<Enter>", "79", 13, 2},
      {"numeric point again after deleting it", "", 15, "/n", "1.<BS>.5<Enter>", "1.5", 13, 0},
      {"no automatic end with /S-", "", 2, "/s-", "abc<Enter>", "ab", 13, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int beeps = pf.BeepCount();
    EXPECT_EQ(Edit(c.keys, c.max, c.def, c.options), c.last);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(pf.BeepCount() - beeps, c.beeps);
    EXPECT_TRUE(pf.ScriptEmpty());
  }
}

TEST_F(LineEditorTest, BeepsEvenWithSoundOff) {
  s.sound_enabled = false;
  Edit("<BS><Enter>", 15, "ABC", "/m");
  EXPECT_EQ(pf.BeepCount(), 1);
}

TEST_F(LineEditorTest, ShowsTheDefaultThenTheFirstKeyOverFillCharacters) {
  EditUntilScriptEnds("", 15, "ABC", "/m");
  EXPECT_EQ(Row(24), "Ref ? ABC____________");
  EditUntilScriptEnds("x", 15, "ABC", "/m");
  EXPECT_EQ(Row(24), "Ref ? x______________");
  EXPECT_EQ(s.page().WhereX(), 8);
}

TEST_F(LineEditorTest, FillCharacterComesFromTheOptions) {
  EditUntilScriptEnds("<End>d", 6, "AB", "/r.");
  EXPECT_EQ(Row(24), "Ref ? ABd...");
  EditUntilScriptEnds("", 6, "AB", "/r");  // nothing after /R: spaces
  EXPECT_EQ(Row(24), "Ref ? AB");
}

TEST_F(LineEditorTest, DeletingRedrawsTheRestOfTheField) {
  EditUntilScriptEnds("<Right><Del>", 10, "ABCD", "");
  EXPECT_EQ(Row(24), "Ref ? ACD_______");
  EXPECT_EQ(s.page().WhereX(), 8);
}

TEST_F(LineEditorTest, EndingShowsTheResultOrBlanksTheField) {
  Edit("<End>x<Enter>", 15, "ABC", "/r /m");
  EXPECT_EQ(Row(24), "Ref ? ABCx");
  EXPECT_EQ(s.page().WhereX(), 11);
  Edit("<End>x<Enter>", 15, "ABC", "/r /a-/m");
  EXPECT_EQ(Row(24), "Ref ?");
  EXPECT_EQ(s.page().WhereX(), 7);
}

TEST_F(LineEditorTest, AClickOnTheMenuBarEndsWithTheHelpKey) {
  EXPECT_EQ(Edit("<End>d<Click 3,1>x", 15, "ABC", "/u/r /a-/m"), 59);
  EXPECT_EQ(result, "ABCD");
  EXPECT_EQ(pf.MouseStatus().buttons, 0);  // the press is used up
  EXPECT_EQ(pf.ReadKey(), 'x');
}

TEST_F(LineEditorTest, AClickInTheFieldMovesTheCursor) {
  // Column 9 is the third character of a field that starts at column 7.
  int beeps = pf.BeepCount();
  EXPECT_EQ(Edit("<Click 9,24>z<Enter>", 15, "ABCDE", "/m"), 13);
  EXPECT_EQ(result, "ABzCDE");
  EXPECT_EQ(pf.BeepCount(), beeps);
  // Right after the text is allowed; farther right, or left of the field, beeps.
  EXPECT_EQ(Edit("<Click 12,24>z<Enter>", 15, "ABCDE", "/m"), 13);
  EXPECT_EQ(result, "ABCDEz");
  EXPECT_EQ(Edit("<Click 13,24><Wait 300><Click 3,24><Enter>", 15, "ABCDE", "/m"), 13);
  EXPECT_EQ(result, "ABCDE");
  EXPECT_EQ(pf.BeepCount(), beeps + 2);
}

TEST_F(LineEditorTest, ClicksAreIgnoredWithoutTheMouseOption) {
  EXPECT_EQ(Edit("<End>d<Click 3,1><Click 7,24>x<Enter>", 15, "ABC", "/u"), 13);
  EXPECT_EQ(result, "ABCDX");
  s.mouse_present = false;
  EXPECT_EQ(Edit("<Click 3,1>x<Enter>", 15, "ABC", "/m"), 13);
  EXPECT_EQ(result, "x");
}

TEST_F(LineEditorTest, AFieldInTheMainAreaCountsClicksFromItsWindow) {
  SelectArea(s, ScreenArea::kMain);
  s.page().GotoXY(5, 3);  // screen row 4
  pf.Keys("<Click 6,4>z<Enter>");
  EXPECT_EQ(EditLine(s, result, 10, "ABC", "/m"), 13);
  EXPECT_EQ(result, "AzBC");
  EXPECT_EQ(Row(4), "    AzBC");
}

}  // namespace
}  // namespace quorin::test
