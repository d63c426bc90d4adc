// Reference parser: free-form references read into the current position, on a small
// hand-made book table (GEN of 50 chapters, 1RO with a verse-zero chapter, a short MAT).
#include "scripture/reference_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "context/reader.h"
#include "platform/scripted_platform.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

// GEN: chapters 1-50 of 10 verses. 1RO: chapters 51-55 of 10 verses, but chapter 52
// (1RO 2) runs from verse 0 to 5. MAT: chapter 56 of 3 verses.
void FillVerses(VerseData& d) {
  auto book = [&](int b, const char* abbr, int fc) {
    BookEntry& e = d.books[static_cast<size_t>(b - 1)];
    e.length = static_cast<uint8_t>(std::string(abbr).size());
    for (size_t i = 0; i < e.length; ++i) e.abbr[i] = abbr[i];
    e.first_chapter = static_cast<uint16_t>(fc);
  };
  book(1, "GEN", 1);
  book(2, "1RO", 51);
  book(3, "MAT", 56);
  int v = 1;
  for (int c = 1; c <= 56; ++c) {
    bool zero = c == 52;
    d.chapters[static_cast<size_t>(c - 1)].first_word =
        static_cast<uint16_t>(v | (zero ? 0x8000 : 0));
    v += c == 52 ? 6 : c == 56 ? 3 : 10;
  }
  d.B = 3;
  d.C = 56;
  d.V = v - 1;
}

void AddMessage(Reader& r, const std::string& code, const std::string& text) {
  uint8_t* block = r.pool.AllocBlock(text.size() + 1);
  block[0] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), block + 1);
  r.scr.messages.entries.push_back({code, block});
}

class ReferenceParserTest : public ::testing::Test {
 protected:
  ReferenceParserTest() : r(pf) {
    FillVerses(r.scripture().verses);
    AddMessage(r, "MVCT", "VC");
    AddMessage(r, "MVCF", "VC");
    SetPosition(1, 3, 24);  // GEN 3:4
  }
  void SetPosition(int b, int c, int v) {
    r.scripture().pos.b = b, r.scripture().pos.c = c, r.scripture().pos.v = v;
  }

  ScriptedPlatform pf;
  Reader r;
};

struct Case {
  const char* input;
  const char* reference;  // the result, in the fixed layout
  int verse;              // the verse of the whole text it stands on
};

TEST_F(ReferenceParserTest, FreeFormReferencesFromGen3v4) {
  const Case cases[] = {
      {"GEN", "GEN  1:  1", 1},
      {"gen 12 7", "GEN 12:  7", 117},
      {"Gen.12,7", "GEN 12:  7", 117},
      {"GEN12:7", "GEN 12:  7", 117},
      {"Gen\x8Ase 12", "GEN 12:  1", 111},  // Genèse: only the first three letters count
      {"GEN 99", "GEN 50:  1", 491},
      {"GEN 3 15", "GEN  3: 10", 30},
      {"5", "GEN  3:  5", 25},
      {"V 5", "GEN  3:  5", 25},
      {"GEN V 5", "GEN  1:  5", 5},
      {"12 7", "GEN 12:  7", 117},
      {"1 RO 3 4", "1RO  3:  4", 520},
      {"1RO3:4", "1RO  3:  4", 520},
      {"1 R 3", "1RO  3:  1", 517},  // the French names know "1 R" as 1 Rois
      {"1 X 3", "GEN  1:  3", 3},    // a single letter after the digit finds no book
      {"XYZ 3", "GEN  3:  1", 21},
      {"5 GEN", "GEN  3:  5", 25},
      {"GEN 1234", "GEN  1:  1", 1},
      {"GEN 12 1234 7", "GEN 12:  1", 111},  // the long number ends the scan
      {"1RO 2", "1RO  2:  0", 511},          // a verse-zero chapter starts at its verse 0
      {"1RO 2 3", "1RO  2:  3", 514},
      {"1RO 2 9", "1RO  2:  5", 516},  // its last verse, never the next chapter
      {"1RO 99", "1RO  5:  1", 537},
      {"MAT 9 9", "MAT  1:  3", 549},  // the last book and chapter
      {"GEN 0:0", "GEN  1:  1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    SetPosition(1, 3, 24);
    const ParsedReference p = ParseReference(r, c.input);
    EXPECT_EQ(p.text, c.reference);
    EXPECT_TRUE(p.valid);
    EXPECT_EQ(p.pos.v, c.verse);
    EXPECT_EQ(r.scripture().pos.v, 24) << "the parser moves nothing";
  }
}

TEST_F(ReferenceParserTest, NeitherBookNorNumberIsInvalidAndStaysPut) {
  for (const char* input : {"XYZ", "", "  ,;", "AB CD"}) {
    SCOPED_TRACE(input);
    SetPosition(1, 3, 24);
    const ParsedReference p = ParseReference(r, input);
    EXPECT_FALSE(p.valid);
    EXPECT_EQ(p.pos.v, 24);
    EXPECT_EQ(p.pos.c, 3);
    EXPECT_EQ(p.pos.b, 1);
  }
}

TEST_F(ReferenceParserTest, LoneNumberInAVerseZeroChapterCountsFromZero) {
  SetPosition(2, 52, 513);  // 1RO 2:2
  EXPECT_EQ(ParseReference(r, "4").text, "1RO  2:  4");
  EXPECT_EQ(ParseReference(r, "4").pos.v, 515);
  EXPECT_EQ(ParseReference(r, "V 0").text, "1RO  2:  0");
  EXPECT_EQ(ParseReference(r, "V 0").pos.v, 511);
}

TEST_F(ReferenceParserTest, PositionAfterReference) {
  EXPECT_EQ(ParseReference(r, "GEN 12 7 suite").end, 8u);
  // After a book name a third number is not kept.
  EXPECT_EQ(ParseReference(r, "GEN 12 7 3").end, 8u);
  EXPECT_EQ(ParseReference(r, "12 7 GEN").end, 4u);
  EXPECT_EQ(ParseReference(r, "XYZ").end, 0u);
}

TEST_F(ReferenceParserTest, VerseLetterComesFromTheMessagePair) {
  r.scr.messages.entries.clear();
  AddMessage(r, "MVCT", "WC");
  AddMessage(r, "MVCF", "VC");
  EXPECT_EQ(ParseReference(r, "W 5").text, "GEN  3:  5");
  EXPECT_EQ(ParseReference(r, "GEN W 5").text, "GEN  1:  5");
  EXPECT_EQ(ParseReference(r, "V 5").text, "GEN  5:  1");  // V is now an unknown word
}

}  // namespace
}  // namespace quorin
