// Reading a data set made by the data builder: every verse of a text with 1-, 2- and
// 3-byte word codes, several text banks, a verse-zero chapter and a short last book comes
// back with its words, its reference and its place, whatever the pool holds.
#include <gtest/gtest.h>

#include <cstdio>

#include "context/reader.h"
#include "platform/cp437.h"
#include "platform/scripted_platform.h"
#include "scripture/coded_text.h"
#include "scripture/display.h"
#include "scripture/scripture_state.h"
#include "support/test_support.h"
#include "support/verse_fixture.h"
#include "tools/quorinmk/builder.h"

namespace quorin {
namespace {

// A word of its own for every n: "mot" and n in letters.
std::string UniqueWord(int n) {
  std::string w = "mot";
  for (; n > 0; n /= 26) w.push_back(static_cast<char>('a' + n % 26));
  return w;
}

// GEN: 50 chapters of 10 verses; 1RO: 2 chapters, the first from verse 0; JUD: 2 verses.
// Each GEN verse brings 41 words of its own, so the rarest take three-byte codes.
std::vector<mk::Verse> Verses() {
  std::vector<mk::Verse> v;
  int unique = 0;
  for (int c = 1; c <= 50; ++c)
    for (int n = 1; n <= 10; ++n) {
      std::string t = "Et Dieu dit, « Que la lumière soit » ; (";
      for (int k = 0; k < 41; ++k) t += " " + UniqueWord(++unique);
      t += ") * et # fin.";
      v.push_back({1, c, n, t, 0});
    }
  for (int n = 0; n <= 3; ++n) v.push_back({2, 1, n, "Le roi David était vieux, âgé.", 0});
  v.push_back({2, 2, 1, "Salomon s'assit sur le trône.", 0});
  v.push_back({3, 1, 1, "Jude, serviteur de Jésus-Christ !", 0});
  v.push_back({3, 1, 2, "Or, à celui qui peut vous préserver...", 0});
  return v;
}

struct BuiltDataTest : ::testing::Test {
  test::TempDir dir;
  std::vector<mk::Verse> verses = Verses();
  mk::BuildReport report;

  void SetUp() override {
    mk::BuildOptions opt;
    opt.books = {"GEN", "1RO", "JUD"};
    std::string err;
    ASSERT_TRUE(mk::BuildDataSet(verses, opt, dir.path(), &err, &report)) << err;
  }

  // Verse v as a file receives it, with the markers shown: the reference, then the text.
  static std::string FileLine(Reader& r, int32_t v) {
    r.scripture().pos.v = v;
    return VerseFileText(r);
  }
};

TEST_F(BuiltDataTest, EveryVerseReadsBackWithItsWordsReferenceAndPlace) {
  ASSERT_GT(report.three_byte_words, 0);
  ASSERT_GE(report.banks, 2);
  ScriptedPlatform pf;
  Reader r(pf);
  test::LoadDataSet(r);
  r.scripture().show_markers = true;
  ASSERT_EQ(r.scripture().verses.V, static_cast<int32_t>(verses.size()));
  ASSERT_TRUE(r.scripture().verses.Zero(51));  // 1RO 1

  const char* abbr[] = {"GEN", "1RO", "JUD"};
  for (int32_t v = 1; v <= r.scripture().verses.V; ++v) {
    const mk::Verse& src = verses[static_cast<size_t>(v - 1)];
    SCOPED_TRACE(src.text_utf8);
    const std::string line = FileLine(r, v);
    char ref[32];
    std::snprintf(ref, sizeof ref, "%s%3d:%3d", abbr[src.book - 1], src.chapter, src.verse);
    std::string expected_ref = ref;
    if (src.verse == 0) expected_ref = expected_ref.substr(0, expected_ref.find(':'));
    ASSERT_EQ(line.substr(0, expected_ref.size() + 2), expected_ref + "  ");
    ASSERT_EQ(line.substr(line.size() - 2), "\r\n");
    ASSERT_EQ(
        mk::StoredTokens(line.substr(expected_ref.size(), line.size() - 2 - expected_ref.size())),
        mk::StoredTokens(Utf8ToCp437(src.text_utf8)));

    uint32_t start, end;
    VerseCodeRange(r, v, start, end);
    VerseAtCodeOffset(r, end - 1);
    ASSERT_EQ(r.scripture().pos.v, v);
  }
}

TEST_F(BuiltDataTest, SmallPoolRendersEveryVerseAlike) {
  ScriptedPlatform pf_full, pf_small;
  Reader full(pf_full);
  test::LoadDataSet(full);
  Reader small(pf_small, test::PoolUsedBeforeDictionary() + 4000);
  test::LoadDataSet(small);
  ASSERT_GT(test::ReadFile(dir / "QUORIN.TMP").size(), 50000u);
  for (int32_t v = 1; v <= full.scripture().verses.V; ++v)
    ASSERT_EQ(FileLine(small, v), FileLine(full, v)) << v;
}

}  // namespace
}  // namespace quorin
