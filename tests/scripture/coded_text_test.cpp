// Coded verse text: word codes of one, two and three bytes, the byte reader at the end of
// the file, verse ranges across text banks, the verse of an offset, and the prompt for a
// missing file.
#include <gtest/gtest.h>

#include "context/frame.h"
#include "context/reader.h"
#include "platform/scramble.h"
#include "platform/scripted_platform.h"
#include "scripture/coded_text.h"
#include "scripture/display.h"
#include "scripture/scripture_state.h"
#include "support/test_support.h"
#include "support/verse_fixture.h"

namespace quorin {
namespace {

struct CodedTextTest : ::testing::Test, test::FixtureReader {
  // Moves the reader to verse v before rendering it. The first 12 characters are dropped: the ten
  // of a reference such as "GEN  1:  1" and two blanks.
  std::string Text(int32_t v) {
    r.scripture().pos.v = v;
    std::string text;
    ShowVerse(r, VerseOut::Text(text));
    return text.substr(12);
  }
};

// One byte gives word code - 151, so 152 is word 1 and 215 word 64. Two bytes give 65 + (first -
// 216) * 256 + second: 254 254 is 65 + 9728 + 254 = 10047. After 255, the next two bytes count on
// from 10048.
TEST_F(CodedTextTest, WordCodesOfOneTwoAndThreeBytes) {
  // With 10049 words, 255 0 1 is the last code that has a word and 255 0 2 the first that has
  // none.
  fx.FillWords(10049);
  // The last case stands for 10048 + 65535 = 75583, which cut to 16 bits would be 10047 and show
  // w10047 instead of "?".
  struct Case {
    std::vector<uint8_t> codes;
    const char* word;
  } cases[] = {
      {{152}, "w1"},          {{215}, "w64"},          {{216, 0}, "w65"},
      {{254, 254}, "w10047"}, {{255, 0, 0}, "w10048"}, {{255, 0, 1}, "w10049"},
      {{254, 255}, "w10048"},  // never written so, but read alike
      {{255, 0, 2}, "?"},      // past the last word
      {{255, 255, 255}, "?"},  // past what 16 bits number
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> codes = c.codes;
    codes.push_back(13);
    fx.AddRawVerse(1, 1, codes);
  }
  Load();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].word);
    EXPECT_EQ(Text(static_cast<int32_t>(i + 1)), std::string(cases[i].word) + " ");
  }
}

TEST_F(CodedTextTest, LineBreakIsNeverAWordAndACodeCutByTheEndOfTheFileShowsNothing) {
  fx.AddVerse(1, 1, "un \r deux");
  // Word number + 151 makes a one-byte code, which holds for words 1 to 64.
  fx.AddRawVerse(
      1, 1, {static_cast<uint8_t>(fx.Word("un") + 151), 255, 0});  // the file ends inside the code
  Load();
  r.scripture().pos.v = 1;
  // The two counted are "un" and "deux"; the 13 between them adds nothing.
  EXPECT_EQ(ShowVerse(r, VerseOut::Count()), 2);
  EXPECT_EQ(Text(2), "un");
}

TEST_F(CodedTextTest, NextCodeByteAtTheEndReportsNoMoreAndRepeatsTheLastByte) {
  std::vector<uint8_t> codes;
  for (int i = 0; i < 199; ++i) codes.push_back(static_cast<uint8_t>(i));
  codes.push_back(13);
  fx.AddRawVerse(1, 1, codes);
  Load();
  ASSERT_EQ(CodedTextSize(r), 200u);
  SeekCodedText(r, 0);
  bool more = false;
  // The flag tells whether the byte just returned was really read, not whether another follows, so
  // it is still true for the 200th and last byte. The bytes come back scrambled, hence
  // ScrambleByte before comparing.
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(ScrambleByte(NextCodeByte(r, more)), codes[static_cast<size_t>(i)]) << i;
    ASSERT_TRUE(more);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ScrambleByte(NextCodeByte(r, more)), 13);
    EXPECT_FALSE(more);
  }
  // A seek makes reading work again after the end was met. Offset 150 holds the value 150, as the
  // first 199 bytes equal their offsets.
  SeekCodedText(r, 150);
  EXPECT_EQ(ScrambleByte(NextCodeByte(r, more)), 150);
  // Offset 200 equals the size, one past the last byte, so the first read already fails.
  SeekCodedText(r, 200);
  NextCodeByte(r, more);
  EXPECT_FALSE(more);
}

// Chapter 1 holds 40 verses of 1,000 bytes, so chapter 2 opens in bank 1 with an offset
// below that of the verse before it.
struct BankTest : CodedTextTest {
  void SetUp() override {
    for (int v = 0; v < 40; ++v) {
      // 999 codes and the line break make 1,000 bytes, so verse v of chapter 1 starts at (v - 1) *
      // 1000.
      std::vector<uint8_t> codes(999, '.');
      codes.push_back(13);
      fx.AddRawVerse(1, 1, codes);
    }
    fx.AddVerse(1, 2, "deux");
    fx.AddVerse(1, 2, "trois");
    fx.books.push_back({"EXO", {}});
    fx.AddVerse(2, 1, "fin");
    Load();
  }
  uint32_t Start(int32_t v) {
    uint32_t s, e;
    VerseCodeRange(r, v, s, e);
    return s;
  }
};

TEST_F(BankTest, RangesFollowTheBanksAndEndAtTheFileSize) {
  // Bank takes a chapter and Word a verse. These two checks make sure the data really crosses a
  // bank, or the ranges below would prove little.
  ASSERT_EQ(r.scripture().verses.Bank(2), 1);
  ASSERT_LT(r.scripture().verses.Word(41), r.scripture().verses.Word(40));
  uint32_t s, e;
  // The end of verse 40 is the start of verse 41, which lies in the next bank; comparing word
  // offsets without the bank would put it before the start.
  VerseCodeRange(r, 40, s, e);
  EXPECT_EQ(s, 39000u);
  EXPECT_EQ(e, 40000u);
  VerseCodeRange(r, 41, s, e);
  EXPECT_EQ(s, 40000u);
  EXPECT_EQ(e, 40002u);  // "deux" and its line break
  // Verse 43 is the last, with no next verse to give its end.
  VerseCodeRange(r, 43, s, e);
  EXPECT_EQ(e, CodedTextSize(r));
  EXPECT_EQ(Text(41), "deux ");
  // Verses 0 and 44 lie just outside 1 to 43 and give an empty range; where that range sits is not
  // checked.
  VerseCodeRange(r, 0, s, e);
  EXPECT_EQ(e - s, 0u);
  VerseCodeRange(r, 44, s, e);
  EXPECT_EQ(e - s, 0u);
}

TEST_F(BankTest, VerseAtCodeOffsetFindsTheVerseHoldingTheOffset) {
  const int32_t V = r.scripture().verses.V;
  for (int32_t v = 1; v <= V; ++v) {
    uint32_t s, e;
    VerseCodeRange(r, v, s, e);
    // The first, a middle and the last byte; e itself already belongs to the next verse.
    for (uint32_t p : {s, s + (e - s) / 2, e - 1}) {
      VerseAtCodeOffset(r, p);
      ASSERT_EQ(r.scripture().pos.v, v) << "offset " << p;
      // Chapters are numbered through all books, so the first chapter of EXO is 3.
      ASSERT_EQ(r.scripture().pos.c, v <= 40 ? 1 : (v <= 42 ? 2 : 3));
      ASSERT_EQ(r.scripture().pos.b, v <= 42 ? 1 : 2);
    }
  }
  // Offset 999, the line break of verse 1, still belongs to that verse; an offset far past the end
  // gives the last verse.
  VerseAtCodeOffset(r, Start(2) - 1);
  EXPECT_EQ(r.scripture().pos.v, 1);
  VerseAtCodeOffset(r, 0xFFFFFFFFu);
  EXPECT_EQ(r.scripture().pos.v, V);
}

TEST(OpenCodedTextTest, MissingFileAsksUntilEscEndsTheProgram) {
  test::TempDir dir;
  ScriptedPlatform pf;
  Reader r(pf);
  test::WriteMessageFile("QUORIN.MES", test::BasicMessages());
  r.config.coded_text_file = "AUTRE.COD";
  LoadMessages(r);
  // A value to recognise at the end, where the page must have this attribute again.
  r.core.saved_text_attr = 0x07;
  // The x makes the program try again and ask a second time; Esc then ends it.
  pf.Keys("x<Esc>");
  try {
    OpenCodedText(r);
    ADD_FAILURE() << "returned without the file";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, kExitDataFile);
  }
  EXPECT_EQ(pf.BeepCount(), 2);  // asked twice
  EXPECT_TRUE(pf.ScriptEmpty());
  // 24 line feeds separate 25 empty rows: the prompt has been wiped.
  EXPECT_EQ(test::ScreenText(r.page()), std::string(24, '\n'));
  EXPECT_EQ(r.page().Attr(), 0x07);
  EXPECT_EQ(r.page().WindowBottom(), 25);
}

TEST(OpenCodedTextTest, PromptNamesTheDefaultFileAndAKeyRetries) {
  test::TempDir dir;
  ScriptedPlatform pf;
  Reader r(pf);
  test::WriteMessageFile("QUORIN.MES", test::BasicMessages());
  LoadMessages(r);
  r.config.coded_text_file = "AUTRE.COD";
  // The script ends while the prompt waits: the page shows the question.
  EXPECT_THROW(OpenCodedText(r), ScriptEnded);
  // The question shows QUORIN.COD although the configuration names AUTRE.COD.
  EXPECT_EQ(test::RowText(r.page(), 24), "Insérez le disque de QUORIN.COD et tapez une touche");
}

}  // namespace
}  // namespace quorin
