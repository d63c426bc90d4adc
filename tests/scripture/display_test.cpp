// Verse rendering: spaces around each class of token, the wrap at the right edge, the
// reference header, note marks, markers per output, and the line counts.
#include <gtest/gtest.h>

#include <cstdio>

#include "context/reader.h"
#include "note_files/notes_files.h"
#include "note_files/notes_state.h"
#include "platform/cp437.h"
#include "platform/scramble.h"
#include "platform/scripted_platform.h"
#include "scripture/display.h"
#include "scripture/scripture_state.h"
#include "support/test_support.h"
#include "support/verse_fixture.h"

namespace quorin {
namespace {

struct DisplayTest : ::testing::Test, test::FixtureReader {
  void Go(int32_t v) {
    r.scripture().pos.v = v;
    r.scripture().pos.c = r.scripture().pos.b = 1;
  }
  // The search text of verse v, as UTF-8, without its reference.
  std::string Text(int32_t v) {
    Go(v);
    std::string text;
    ShowVerse(r, VerseOut::Text(text));
    return Cp437ToUtf8(text.substr(12));
  }
  // Verse v as a file receives it, as UTF-8, with its reference.
  std::string File(int32_t v, int* lines = nullptr) {
    Go(v);
    std::FILE* f = std::tmpfile();
    const int n = ShowVerse(r, VerseOut::File(f));
    if (lines) *lines = n;
    std::string out;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<char>(c));
    std::fclose(f);
    EXPECT_EQ(out, VerseFileText(r));  // the stream and the string get the same bytes
    return Cp437ToUtf8(out, false);
  }
  // Verse v on the screen, in a cleared verse window.
  int Screen(int32_t v) {
    Go(v);
    r.page().ClrScr();
    return ShowVerse(r, VerseOut::Screen());
  }
  std::string Row(int window_row) { return test::RowText(r.page(), window_row + 1); }
};

TEST_F(DisplayTest, SpacesFollowTheClassesOfNeighbouringTokens) {
  // Spaces in codes just separate tokens; those in text come from the token classes. A comma takes
  // a space after it but none before, a semicolon takes both, a hyphen neither, and an opening
  // parenthesis brings one before it even at the start of a verse. Markers that are not shown
  // leave no double space.
  struct Case {
    const char* codes;
    const char* text;  // mode "T", markers off
  } cases[] = {
      {"Dieu créa", "Dieu créa "},
      {"Dieu ( créa )", "Dieu (créa) "},
      {"( 7 )", " (7) "},
      {"Dieu \" créa", "Dieu\"créa "},
      {"Dieu . \" créa", "Dieu. \"créa "},
      {"Dieu , créa", "Dieu, créa "},
      {"Dieu ; créa", "Dieu ; créa "},
      {"Dieu ! créa", "Dieu ! créa "},
      {"Dieu ^ créa", "Dieu ^ créa "},
      {"Dieu 7 créa", "Dieu 7 créa "},
      {"a b", "a b "},
      {"« Dieu » .", "«Dieu». "},
      {"Dieu « créa", "Dieu «créa "},
      {"Dieu & créa", "Dieu&créa "},
      {"Dieu -", "Dieu-"},
      {"Dieu \r créa", "Dieu créa "},
      {"Dieu ° créa", "Dieu créa "},
      {"Dieu # créa", "Dieu créa "},
      {"Dieu * créa", "Dieu créa "},
  };
  for (const Case& c : cases) fx.AddVerse(1, 1, c.codes);
  Load();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].codes);
    EXPECT_EQ(Text(static_cast<int32_t>(i + 1)), cases[i].text);
  }
}

TEST_F(DisplayTest, ScreenShowsTheReferenceOnRedThenTheTextFromColumn13) {
  fx.AddVerse(1, 1, "Au commencement , Dieu créa .");
  fx.books.push_back({"LEV", {}});
  fx.SetVerseZero(2, 1);
  fx.AddVerse(2, 1, "Titre");
  Load();
  EXPECT_EQ(Screen(1), 1);
  EXPECT_EQ(Row(1), "GEN  1:  1  Au commencement, Dieu créa.");
  // The ten characters of "GEN  1:  1" carry attribute 4E; the two spaces after them and the first
  // letter of the text carry 0E.
  EXPECT_EQ(test::RowAttrs(r.page(), 2, 1, 13), "4E4E4E4E4E4E4E4E4E4E0E0E0E");
  // The length is in bytes: é takes two in UTF-8, so these 15 characters need 16.
  EXPECT_EQ(test::RowText(r.page(), 25).substr(0, 16), "Réf: GEN  1:  1");
  EXPECT_EQ(r.scripture().current_reference, "GEN  1:  1");
  EXPECT_EQ(r.page().WhereY(), 2);  // the next verse goes below

  // The first verse of a chapter with verse 0 shows book and chapter only.
  Screen(2);
  // The missing verse number is filled with spaces, 6 + 6, so the text still starts at column 13.
  EXPECT_EQ(Row(1), "LEV  1      Titre");
  EXPECT_EQ(r.scripture().current_reference, "LEV  1");
}

TEST_F(DisplayTest, WordThatWouldPassColumn79GoesToTheNextLineOnWrappingOutputsOnly) {
  const std::string a(20, 'a'), b(20, 'b');
  const std::string start = a + " " + b + " ccccc ";  // leaves the column at 60
  fx.AddVerse(1, 1, start + std::string(15, 'd'));
  fx.AddVerse(1, 1, start + std::string(14, 'd'));
  Load();

  EXPECT_EQ(Screen(1), 2);
  EXPECT_EQ(Row(1), "GEN  1:  1  " + a + " " + b + " ccccc");
  EXPECT_EQ(Row(2), std::string(15, 'd'));
  EXPECT_EQ(Screen(2), 1);
  EXPECT_EQ(Row(1), "GEN  1:  2  " + a + " " + b + " ccccc " + std::string(14, 'd'));

  Go(1);
  EXPECT_EQ(ShowVerse(r, VerseOut::Count()), 2);
  Go(2);
  EXPECT_EQ(ShowVerse(r, VerseOut::Count()), 1);

  int lines = 0;
  EXPECT_EQ(File(1, &lines), "GEN  1:  1  " + start + std::string(15, 'd') + "\r\n");
  EXPECT_EQ(lines, 1);
}

// French is set with the apostrophe binding the word after it: GEN 1:11 of the French text
// reached the edge at "de l'" and put "herbe" on the next row. The line count agrees.
TEST_F(DisplayTest, AnElidedArticleStaysWithTheWordItBinds) {
  fx.AddVerse(1, 1,
              "Puis Dieu dit : Que la terre produise de la verdure , de l ' herbe portant de "
              "la semence , des arbres fruitiers donnant du fruit selon leur espèce et ayant en "
              "eux leur semence sur la terre . Et cela fut ainsi .");
  Load();
  EXPECT_EQ(Screen(1), 3);
  EXPECT_EQ(Row(1), "GEN  1:  1  Puis Dieu dit : Que la terre produise de la verdure, de");
  EXPECT_EQ(Row(2), "l'herbe portant de la semence, des arbres fruitiers donnant du fruit selon");
  Go(1);
  EXPECT_EQ(ShowVerse(r, VerseOut::Count()), 3);
}

TEST_F(DisplayTest, PrinterGetsLineBreaksAtTheScreenEdgeAndNoMarkers) {
  const std::string a(20, 'a'), b(20, 'b'), d(15, 'd');
  fx.AddVerse(1, 1, a + " " + b + " ccccc " + d);
  fx.AddVerse(1, 1, "Dieu # créa * et °");
  Load();
  Go(1);
  ShowVerse(r, VerseOut::Printer());
  EXPECT_EQ(pf.printed, "GEN  1:  1  " + a + " " + b + " ccccc\r\n" + d + "\r\n");
  pf.printed.clear();
  Go(2);
  ShowVerse(r, VerseOut::Printer());
  EXPECT_EQ(Cp437ToUtf8(pf.printed, false), "GEN  1:  2  Dieu créa et\r\n");
}

TEST_F(DisplayTest, CountingModeGivesTheRowsTheScreenTakesWithoutMovingThePosition) {
  // Verses of one to five rows, words of every length.
  uint32_t seed = 7;
  for (int v = 0; v < 40; ++v) {
    std::string tokens;
    const int words = 1 + v;
    for (int w = 0; w < words; ++w) {
      seed = seed * 1103515245u + 12345u;
      tokens += std::string(1 + (seed >> 16) % 23, static_cast<char>('a' + w % 26)) + " ";
      if (w % 9 == 8) tokens += ", ";
    }
    tokens += ".";
    if (v % 7 == 3) tokens += " \r Fin";
    fx.AddVerse(1, 1 + v / 10, tokens);
  }
  Load();
  for (int32_t v = 1; v <= r.scripture().verses.V; ++v) {
    SCOPED_TRACE(v);
    const int shown = Screen(v);
    EXPECT_EQ(shown, r.page().WhereY() - 1);  // the rows the cursor went down
    r.scripture().pos.v = v;
    r.scripture().pos.c = r.scripture().pos.b = 1;  // not normalised: counting must not need it
    const std::string ref = r.scripture().current_reference;
    EXPECT_EQ(ShowVerse(r, VerseOut::Count()), shown);
    EXPECT_EQ(r.scripture().pos.c, 1);
    EXPECT_EQ(r.scripture().current_reference, ref);
  }
}

TEST_F(DisplayTest, MarkersShowOnTheScreenOnlyUnlessTheSearchAsksForThem) {
  fx.AddVerse(1, 1, "Dieu # créa * et °");
  Load();
  Screen(1);
  // # and * cling to the word after them, ° to the one before.
  EXPECT_EQ(Row(1), "GEN  1:  1  Dieu #créa *et°");
  EXPECT_EQ(File(1), "GEN  1:  1  Dieu créa et\r\n");
  EXPECT_EQ(Text(1), "Dieu créa et ");
  r.scripture().show_markers = true;
  EXPECT_EQ(File(1), "GEN  1:  1  Dieu #créa *et°\r\n");
  EXPECT_EQ(Text(1), "Dieu #créa *et° ");
}

TEST_F(DisplayTest, TextBufferKeepsAppendingAndHoldsAVerseLongerThan8192CharactersWhole) {
  // Words of 21 letters, with a comma now and then: the search text passes 8,192
  // characters on a word, a comma and a space alike, and keeps every one of them.
  std::string tokens, text;
  for (int i = 0; i < 420; ++i) {
    const std::string word = std::string(20, 'x') + static_cast<char>('a' + i % 26);
    tokens += word + (i % 7 ? " " : " , ");
    text += word + (i % 7 ? " " : ", ");
  }
  fx.AddVerse(1, 1, tokens);
  fx.AddVerse(1, 1, "court");
  Load();
  Go(2);
  std::string rendered = "avant ";
  ShowVerse(r, VerseOut::Text(rendered));
  EXPECT_EQ(rendered, "avant GEN  1:  2  court ");
  Go(1);
  ShowVerse(r, VerseOut::Text(rendered));
  const std::string expected = "avant GEN  1:  2  court GEN  1:  1  " + text;
  EXPECT_GT(expected.size(), 9000u);
  EXPECT_EQ(rendered, expected);
}

TEST_F(DisplayTest, TextModeShowsTheReferenceWhenTheChapterChanges) {
  fx.AddVerse(1, 1, "un");
  fx.AddVerse(1, 2, "deux");
  fx.AddVerse(1, 2, "trois");
  Load();
  Text(1);
  EXPECT_EQ(test::RowText(r.page(), 25).substr(0, 16), "Réf: GEN  1:  1");
  Text(2);
  EXPECT_EQ(test::RowText(r.page(), 25).substr(0, 16), "Réf: GEN  2:  1");
  Text(3);
  // Verse 3 is in the same chapter as verse 2, so the row keeps the reference of verse 2.
  EXPECT_EQ(test::RowText(r.page(), 25).substr(0, 16), "Réf: GEN  2:  1");
}

// A notes pair written by hand: an index of records 0, 1 and one per verse, and the text.
void WriteNotes(const std::string& base, int32_t flag, std::vector<int32_t> offsets,
                const std::string& text) {
  offsets.insert(offsets.begin(), {flag, 0});
  test::WriteFile(base + ".TAB", test::NotesIndexBytes(offsets));
  test::WriteFile(base + ".NOT", text);
}

TEST_F(DisplayTest, VerseWithANoteShowsItsMarkAndItsTextMovesRight) {
  fx.AddVerse(1, 1, "Dieu");
  fx.AddVerse(1, 1, "créa");
  Load();
  WriteNotes("QUORIN", 0, {13, 0}, "#GEN  1:  1  note\r\n");
  WriteNotes("MIENNES", 0, {13, 13}, "#GEN  1:  1  note\r\n");
  OpenNotesSlot(r, "QUORIN", kSuppliedNotes);
  ASSERT_TRUE(r.notes().slot(kSuppliedNotes).open);
  Screen(1);
  EXPECT_EQ(Row(1), "GEN  1:  1 °  Dieu");
  EXPECT_EQ(test::RowAttrs(r.page(), 2, 11, 13), "4E4E0E");
  EXPECT_TRUE(r.scripture().note_mark(kSuppliedNotes));
  Screen(2);
  EXPECT_EQ(Row(1), "GEN  1:  2  créa");
  EXPECT_FALSE(r.scripture().note_mark(kSuppliedNotes));

  OpenNotesSlot(r, "MIENNES", kOwnNotes);
  Screen(2);
  EXPECT_EQ(Row(1), "GEN  1:  2 *  créa");
  EXPECT_TRUE(r.scripture().note_mark(kOwnNotes));
  Screen(1);
  EXPECT_EQ(Row(1), "GEN  1:  1 ° *  Dieu");
}

}  // namespace
}  // namespace quorin
