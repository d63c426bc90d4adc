// Terminal output tests: how PC attributes show on terminals of 16, 8 and no colours, and
// which lines of the page stay on the normal screen after the end.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal_platform.h"

namespace quorin {
namespace {

// Curses colour numbers: red is 1 and blue 4, the other way round from the PC.
constexpr int kBlack = 0, kRed = 1, kGreen = 2, kYellow = 3, kBlue = 4, kWhite = 7;

struct StyleCase {
  uint8_t attr;
  int colors;
  TerminalStyle want;
};

TEST(StyleForAttribute, MapsPcColours) {
  const StyleCase cases[] = {
      {0x0E, 256, {kYellow + 8, kBlack, false, false, false}},  // yellow text of the reader
      {0x0E, 8, {kYellow, kBlack, true, false, false}},         // bright by bold
      {0x06, 8, {kYellow, kBlack, false, false, false}},        // brown stays dark
      {0x1F, 16, {kWhite + 8, kBlue, false, false, false}},
      {0x4E, 256, {kYellow + 8, kRed, false, false, false}},  // framed window
      {0x2E, 8, {kYellow, kGreen, true, false, false}},       // menu bar
      {0x8C, 16, {kRed + 8, kBlack, false, true, false}},     // blink bit
      {0x70, 0, {kWhite, kBlack, false, false, true}},        // no colours: reverse
      {0x0F, 0, {kWhite, kBlack, true, false, false}},
      {0x2E, 0, {kWhite, kBlack, true, false, true}},    // bars, reversed
      {0x4E, 0, {kWhite, kBlack, true, false, true}},    // a window, reversed
      {0x64, 0, {kWhite, kBlack, false, false, false}},  // its chosen entry stands out plain
      {0x0E, 0, {kWhite, kBlack, true, false, false}},   // the text
  };
  for (const StyleCase& c : cases) {
    TerminalStyle got = StyleForAttribute(c.attr, c.colors);
    EXPECT_EQ(got, c.want) << "attr " << int(c.attr) << " colours " << c.colors << ": fg " << got.fg
                           << " bg " << got.bg << " bold " << got.bold;
  }
}

TEST(ClosingText, LinesFromFirstTextToCursorRow) {
  TextPage page;
  page.ClrScr();
  page.GotoXY(1, 24);
  page.Write(
      "Temps \x82"
      "coul\x82 :    0 min  3 s   ");
  page.WriteLn();
  EXPECT_EQ(ClosingText(page), "Temps écoulé :    0 min  3 s\n");
}

TEST(ClosingText, MessageWithoutLineEndAndBlankRowsBetween) {
  TextPage page;
  page.GotoXY(1, 3);
  page.Write("Fichier introuvable");
  page.GotoXY(1, 6);
  page.Write("QUORIN.VER");
  page.GotoXY(1, 9);
  page.Write("below the cursor");
  page.GotoXY(11, 6);
  EXPECT_EQ(ClosingText(page), "Fichier introuvable\n\n\nQUORIN.VER\n");
}

TEST(ClosingText, CursorRowIsCountedInTheCurrentWindow) {
  TextPage page;
  page.GotoXY(1, 1);
  page.Write("top");
  page.SetWindow(1, 10, 80, 12);
  page.GotoXY(1, 2);  // screen row 11
  EXPECT_EQ(ClosingText(page), "top\n" + std::string(9, '\n'));
}

TEST(ClosingText, BlankPageLeavesNothing) {
  TextPage page;
  page.GotoXY(1, 20);
  EXPECT_EQ(ClosingText(page), "");
}

}  // namespace
}  // namespace quorin
