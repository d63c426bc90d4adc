// Reference text: the fixed layout of a position, and reading it back.
#include <gtest/gtest.h>

#include "context/reader.h"
#include "platform/scripted_platform.h"
#include "scripture/position.h"
#include "scripture/reference.h"
#include "scripture/scripture_state.h"
#include "support/test_support.h"
#include "support/verse_fixture.h"

namespace quorin {
namespace {

// GEN: 2 chapters of 2 verses; PS: 119 chapters, the last with 176 verses and a title
// (verse 0); J: one chapter of 3 verses.
struct ReferenceTest : ::testing::Test, test::FixtureReader {
  ReferenceTest() : FixtureReader({"GEN", "PS", "J"}) {}

  void SetUp() override {
    // Two chapters of two verses each give Genesis the global verse numbers 1 to 4, counted across
    // all books.
    for (int c = 1; c <= 2; ++c)
      for (int v = 0; v < 2; ++v) fx.AddVerse(1, c, "mot");
    for (int c = 1; c <= 118; ++c) fx.AddVerse(2, c, "mot");
    fx.SetVerseZero(2, 119);
    // The loop includes 0, so this chapter holds 177 entries: the title and verses 1 to 176.
    for (int v = 0; v <= 176; ++v) fx.AddVerse(2, 119, "mot");
    for (int v = 0; v < 3; ++v) fx.AddVerse(3, 1, "mot");
    Load();
  }

  // Leaves the reader positioned on v, which later checks of the position fields and of an
  // unchanged position rely on.
  std::string ReferenceOf(int32_t v) {
    r.scripture().pos.v = v;
    NormalizePosition(r);
    return FormatReference(r);
  }
};

TEST_F(ReferenceTest, LayoutOfTheReferenceText) {
  // Genesis takes 4 numbers and the one-verse psalms 118, so the title is verse 123.
  const int32_t title = 4 + 118 + 1;  // verse 0 of PS 119
  EXPECT_EQ(ReferenceOf(1), "GEN  1:  1");
  EXPECT_EQ(ReferenceOf(4), "GEN  2:  2");
  EXPECT_EQ(ReferenceOf(title), "PS119:  0");
  EXPECT_EQ(ReferenceOf(title + 1), "PS119:  1");
  EXPECT_EQ(ReferenceOf(title + 176), "PS119:176");
  // The last verse is number 302: 4 in GEN, 118 + 177 in PS and 3 in J.
  EXPECT_EQ(ReferenceOf(r.scripture().verses.V), "J  1:  3");
  EXPECT_EQ(r.scripture().pos.book_abbr, "J");
  EXPECT_EQ(r.scripture().pos.chapter_number, 1);
  EXPECT_EQ(r.scripture().pos.verse_number, 3);
}

TEST_F(ReferenceTest, EveryReferenceReadsBackToItsVerse) {
  for (int32_t v = 1; v <= r.scripture().verses.V; ++v) {
    const std::string ref = ReferenceOf(v);
    // Clearing the position makes the parser find the verse from the text alone; otherwise the
    // number left by ReferenceOf could satisfy the check.
    r.scripture().pos = Position{};
    ParseFixedReference(r, ref);
    SCOPED_TRACE(ref);
    ASSERT_EQ(r.scripture().pos.v, v);
    NormalizePosition(r);
    ASSERT_EQ(FormatReference(r), ref);
  }
}

TEST_F(ReferenceTest, ReferenceCutBeforeItsColonIsVerseZero) {
  // Without a verse field the parser lands on verse 123, the title, and not on PS 119:1, which is
  // 124.
  ParseFixedReference(r, "PS119");
  EXPECT_EQ(r.scripture().pos.v, 4 + 118 + 1);
}

TEST_F(ReferenceTest, UnknownBookLeavesThePositionAsItWas) {
  // Verse 3 is GEN 2:1, so a parser that wrongly fell back to the first verse would show up as 1.
  ReferenceOf(3);
  ParseFixedReference(r, "EXO  1:  1");
  ParseFixedReference(r, "gen  1:  1");  // no folding
  ParseFixedReference(r, "");
  EXPECT_EQ(r.scripture().pos.v, 3);
}

TEST_F(ReferenceTest, ChapterBeyondTheTextStaysInsideTheTables) {
  // J has a single chapter, so 999 must be brought back to it before the tables are indexed.
  ParseFixedReference(r, "J999:  1");
  NormalizePosition(r);
  EXPECT_EQ(FormatReference(r), "J  1:  1");
}

}  // namespace
}  // namespace quorin
