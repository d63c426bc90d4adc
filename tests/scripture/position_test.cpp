// Position model: the book and chapter follow any verse the commands set.
#include <gtest/gtest.h>

#include "context/reader.h"
#include "platform/scripted_platform.h"
#include "scripture/position.h"
#include "scripture/scripture_state.h"
#include "support/test_support.h"
#include "support/verse_fixture.h"

namespace quorin {
namespace {

// Books of 3, 2 and 1 chapters; chapter 6 opens with verse 0.
//   GEN: c1 v1-3, c2 v4-5, c3 v6-9;  EXO: c4 v10-11, c5 v12;  LEV: c6 v13-15
struct PositionTest : ::testing::Test, test::FixtureReader {
  PositionTest() : FixtureReader({"GEN", "EXO", "LEV"}) {}

  void SetUp() override {
    const int verses[][2] = {{1, 3}, {1, 2}, {1, 4}, {2, 2}, {2, 1}, {3, 3}};
    for (int c = 0; c < 6; ++c)
      for (int v = 0; v < verses[c][1]; ++v)
        fx.AddVerse(verses[c][0], c < 3 ? c + 1 : (c < 5 ? c - 2 : 1), "mot");
    fx.SetVerseZero(3, 1);
    Load();
  }

  Position At(int32_t v, int32_t c, int32_t b) {
    r.scripture().pos.v = v;
    r.scripture().pos.c = c;
    r.scripture().pos.b = b;
    NormalizePosition(r);
    return r.scripture().pos;
  }
};

TEST_F(PositionTest, EdgeCasesOfTheModel) {
  struct Case {
    const char* what;
    int32_t v, c, b;  // before
    int32_t ev, ec, eb;
  } cases[] = {
      {"next book from the last verse of GEN", 10, 3, 1, 10, 4, 2},
      {"previous book from EXO", 1, 4, 2, 1, 1, 1},
      {"previous book from LEV to the start of EXO", 10, 6, 3, 10, 4, 2},
      {"first verse from the last book", 1, 6, 3, 1, 1, 1},
      {"last verse from the start", 15, 1, 1, 15, 6, 3},
      {"verse 0 is clamped", 0, 1, 1, 1, 1, 1},
      {"a negative verse is clamped", -7, 2, 1, 1, 1, 1},
      {"a verse past the end is clamped", 99, 1, 1, 15, 6, 3},
      {"book and chapter past the end", 8, 999, 99, 8, 3, 1},
      {"book and chapter below 1", 12, -3, 0, 12, 5, 2},
      {"next chapter inside a book", 4, 1, 1, 4, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Position p = At(c.v, c.c, c.b);
    EXPECT_EQ(p.v, c.ev);
    EXPECT_EQ(p.c, c.ec);
    EXPECT_EQ(p.b, c.eb);
  }
}

// Every command moves v alone from an agreeing position: from any verse to any other the
// book and chapter must follow.
TEST_F(PositionTest, AnyMoveOfTheVerseAloneAgreesAfterwards) {
  const VerseData& d = r.scripture().verses;
  for (int32_t from = 1; from <= d.V; ++from) {
    for (int32_t to = 1; to <= d.V; ++to) {
      At(from, 1, 1);
      Position p = r.scripture().pos;
      p = At(to, p.c, p.b);
      SCOPED_TRACE(testing::Message() << from << " -> " << to);
      ASSERT_EQ(p.c, ChapterOfVerse(d, to));
      EXPECT_LE(d.Fc(p.b), p.c);
      if (p.b < d.B) {
        EXPECT_LT(p.c, d.Fc(p.b + 1));
      }
    }
  }
}

TEST_F(PositionTest, EmptyTextLeavesTheFirstPosition) {
  r.scripture().verses = VerseData{};
  Position p = At(40, 3, 2);
  EXPECT_EQ(p.v, 1);
  EXPECT_EQ(p.c, 1);
  EXPECT_EQ(p.b, 1);
}

}  // namespace
}  // namespace quorin
