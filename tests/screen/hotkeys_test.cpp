// Hot keys, menu bar and mouse: key translation, clicks made into keys, and the wait for
// a key or a click on the scripted platform.
#include "screen/hotkeys.h"

#include <ostream>

#include "screen_fixture.h"

namespace quorin {
void PrintTo(const Key& k, std::ostream* os) {
  if (k.extended())
    *os << "scan " << int{k.scan};
  else
    *os << "char " << int{k.ch};
}
}  // namespace quorin

namespace quorin::test {
namespace {

TEST(TranslateKey, FirstPositionInFromGivesTheLetterOfTo) {
  EXPECT_EQ(TranslateKey('B', "ABC", "XYZ"), 'Y');
  EXPECT_EQ(TranslateKey('A', "ABA", "XYZ"), 'X');  // the first occurrence counts
  EXPECT_EQ(TranslateKey('Q', "ABC", "XYZ"), 'Q');
  EXPECT_EQ(TranslateKey(27, "ABC", "XYZ"), 27);
  EXPECT_EQ(TranslateKey(0, "ABC", "XYZ"), 0);
  EXPECT_EQ(TranslateKey('C', "ABC", "XY"), 'C');   // to too short: unchanged
  EXPECT_EQ(TranslateKey('b', "ABC", "XYZ"), 'b');  // no case folding
  // A key value: its character is translated, an extended key passes whatever its code.
  EXPECT_EQ(TranslateKey(Key::Char('B'), "ABC", "XYZ"), Key::Char('Y'));
  EXPECT_EQ(TranslateKey(Key::Ext('B'), "ABC", "XYZ"), Key::Ext('B'));
}

class MenuClickTest : public ScreenTest {};

TEST_F(MenuClickTest, ClicksGiveTheKeysTheyStandFor) {
  SetMessage("MMOF", "STU");
  OpenWindow(s, 4, 30, 0, "Options");  // interior: columns 26..55, rows 11..14
  constexpr int kNone = -1;
  struct Case {
    char context;
    int buttons, col, row;
    int key;
    int scan;  // the extended key's scan code, kNone for a character
  } cases[] = {
      {'0', 1, 1, 1, 0, 59},       // first word: help, as F1
      {'O', 1, 3, 1, 0, 59},       // in any context
      {'0', 1, 5, 1, ' ', kNone},  // space between words
      {'0', 1, 8, 1, 'X', kNone},  // Quitter: command Q, typed as X
      {'0', 2, 15, 1, 'V', kNone},
      {'O', 1, 8, 1, ' ', kNone},  // bar commands belong to the main loop
      {'0', 1, 68, 1, 0, 72},
      {'0', 2, 69, 1, 0, 80},
      {'0', 1, 71, 1, '-', kNone},  // word 11 with 9 command letters
      {'0', 2, 72, 1, '+', kNone},
      {'0', 1, 74, 1, 0, 73},
      {'0', 2, 77, 1, 0, 81},
      {'0', 1, 79, 1, ' ', kNone},  // right of the bar text
      {'0', 1, 40, 2, 0, 75},
      {'0', 1, 1, 25, 0, 75},
      {'0', 2, 40, 12, 0, 77},
      {'0', 4, 40, 23, 0, 77},  // any mask but the left button alone goes forwards
      {'O', 1, 30, 11, 'S', kNone},
      {'O', 2, 55, 13, 'U', kNone},
      {'O', 1, 30, 14, ' ', kNone},  // below the last letter
      {'O', 1, 25, 11, ' ', kNone},  // left of the window
      {'O', 1, 56, 12, ' ', kNone},  // right of it
      {'O', 1, 30, 10, ' ', kNone},  // on the frame
      {'N', 1, 30, 11, ' ', kNone},  // a menu whose letters are missing
  };
  for (const Case& c : cases) {
    const Key key = MenuClick(s, c.context, c.buttons, (c.col - 1) * 8, (c.row - 1) * 8);
    SCOPED_TRACE(testing::Message()
                 << c.context << " b" << c.buttons << " at " << c.col << "," << c.row);
    EXPECT_EQ(key, c.scan == kNone ? Key::Char(static_cast<uint8_t>(c.key))
                                   : Key::Ext(static_cast<uint8_t>(c.scan)));
  }
}

TEST_F(MenuClickTest, PixelPositionsWithinACellCount) {
  // x = 7 is still column 1, x = 8 column 2; y = 7 is still row 1.
  EXPECT_EQ(MenuClick(s, '0', 1, 7, 7), Key::Ext(kF1));
  EXPECT_EQ(MenuClick(s, '0', 1, 4 * 8, 7), Key::Char(' '));  // column 5: the space after Aide
  EXPECT_EQ(MenuClick(s, '0', 1, 5 * 8 + 7, 0), Key::Char('X'));
}

class WaitKeyOrClickTest : public ScreenTest {};

TEST_F(WaitKeyOrClickTest, KeysAreReadAndUpperCased) {
  pf.Keys("a<F5>\x82;");
  EXPECT_EQ(WaitKeyOrClick(s, '0', false), Key::Char('A'));
  EXPECT_EQ(WaitKeyOrClick(s, '0', false), Key::Ext(kF5));   // the scan code read with it
  EXPECT_EQ(WaitKeyOrClick(s, '0', false), Key::Char(130));  // only a to z are upper-cased
  EXPECT_EQ(WaitKeyOrClick(s, '0', false), Key::Char(';'));  // F1's code typed is no F1
}

TEST_F(WaitKeyOrClickTest, AClickBecomesItsKeyAndIsUsedUpByItsRelease) {
  // Each press is released before the next one.
  pf.Keys("<Click 8,1><Wait 10><RClick 40,12><Wait 10>q<Click 2,1>");
  EXPECT_EQ(WaitKeyOrClick(s, '0', false), Key::Char('X'));
  EXPECT_EQ(WaitKeyOrClick(s, '0', false), Key::Ext(kRight));
  EXPECT_EQ(WaitKeyOrClick(s, '0', false), Key::Char('Q'));
  EXPECT_EQ(WaitKeyOrClick(s, 'O', true), Key::Ext(kF1));
  EXPECT_EQ(pf.MouseStatus().buttons, 0);
  EXPECT_THROW(WaitKeyOrClick(s, '0', false), ScriptEnded);  // nothing left
}

TEST_F(WaitKeyOrClickTest, WithoutAMouseClicksAreNotSeen) {
  s.mouse_present = false;
  pf.Keys("<Click 8,1><Wait 100>v");
  EXPECT_EQ(WaitKeyOrClick(s, '0', false), Key::Char('V'));
}

}  // namespace
}  // namespace quorin::test
