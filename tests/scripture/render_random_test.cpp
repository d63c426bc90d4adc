// Verse rendering over arbitrary code bytes: thousands of random verses through every
// output, with part of the dictionary in QUORIN.TMP and word numbers past its end.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "context/reader.h"
#include "platform/scripted_platform.h"
#include "scripture/coded_text.h"
#include "scripture/display.h"
#include "scripture/scripture_state.h"
#include "scripture/verse_fixture.h"
#include "support/test_support.h"

namespace quorin {
namespace {

TEST(RenderRandomTest, ArbitraryCodesRenderInEveryModeWithinTheirLimits) {
  test::TempDir dir;
  std::mt19937 rng(20240611);
  test::DataSetFixture fx({"GEN", "EXO", "PS"});
  // 300 words of every length, the quotation marks and the degree sign among them.
  fx.words = {"\xAE", "\xAF", "\xF8", ""};
  while (fx.words.size() < 300)
    fx.words.push_back(std::string(1 + rng() % 23, static_cast<char>('a' + rng() % 26)));
  for (int v = 0; v < 3000; ++v) {
    std::vector<uint8_t> codes(rng() % 121);
    for (uint8_t& c : codes) c = static_cast<uint8_t>(rng());
    const int book = 1 + v / 1000, chapter = 1 + (v % 1000) / 100;
    if (v % 1000 == 500) fx.SetVerseZero(book, chapter);
    fx.AddRawVerse(book, chapter, std::move(codes));
  }
  fx.Write(dir.path());

  ScriptedPlatform pf;
  Reader r(pf, test::PoolUsedBeforeDictionary() + 2000);  // half the words spill
  test::LoadDataSet(r);
  ASSERT_EQ(r.scripture().dictionary.word_count, 300);
  ASSERT_GT(test::ReadFile(dir / "QUORIN.TMP").size(), 0u);
  r.scripture().show_markers = true;  // so the screen and the count see the same tokens

  std::FILE* out = std::tmpfile();
  for (int32_t v = 1; v <= r.scripture().verses.V; ++v) {
    SCOPED_TRACE(v);
    r.scripture().pos.v = v;
    const int screen = ShowVerse(r, 'E');
    EXPECT_EQ(ShowVerse(r, 'N'), screen);

    r.scripture().verse_text_buffer.clear();
    ShowVerse(r, 'T');
    // Every word and character of the verse, and the reference before them.
    uint32_t start = 0, end = 0;
    VerseCodeRange(r, v, start, end);
    EXPECT_LE(r.scripture().verse_text_buffer.size(), 12 + (end - start) * (kShownWordLength + 2));

    std::rewind(out);
    r.scripture().output_file = out;
    const int file_lines = ShowVerse(r, 'F');
    r.scripture().output_file = nullptr;
    const long written = std::ftell(out);
    std::rewind(out);
    std::string text(static_cast<size_t>(written), '\0');
    ASSERT_EQ(std::fread(text.data(), 1, text.size(), out), text.size());
    int line_ends = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
      line_ends += text[i] == '\r' && text[i + 1] == '\n';
    EXPECT_EQ(line_ends, file_lines);
    EXPECT_EQ(text.rfind(r.scripture().current_reference + "  ", 0), 0u);

    ShowVerse(r, 'I');
  }
  std::fclose(out);
}

}  // namespace
}  // namespace quorin
