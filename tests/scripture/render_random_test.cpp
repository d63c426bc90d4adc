// Verse rendering over arbitrary code bytes: thousands of random verses through every
// output, with part of the dictionary in QUORIN.TMP and word numbers past its end.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "context/reader.h"
#include "platform/scripted_platform.h"
#include "scripture/coded_text.h"
#include "scripture/display.h"
#include "scripture/scripture_state.h"
#include "support/test_support.h"
#include "support/verse_fixture.h"

namespace quorin {
namespace {

// 3,000 verses of random codes over 300 words of every length, the quotation marks and the
// degree sign among them, a few of them long; the text ends inside a three-byte word code.
void WriteRandomDataSet(const test::TempDir& dir) {
  std::mt19937 rng(20240611);
  test::DataSetFixture fx({"GEN", "EXO", "PS"});
  // 300 words of every length, the quotation marks and the degree sign among them.
  fx.words = {"\xAE", "\xAF", "\xF8", ""};
  while (fx.words.size() < 300)
    fx.words.push_back(std::string(1 + rng() % 23, static_cast<char>('a' + rng() % 26)));
  for (int v = 0; v < 3000; ++v) {
    // Now and then a verse long enough for the search text to fill its gathering area.
    std::vector<uint8_t> codes(v % 250 == 7 ? 400 + rng() % 2000 : rng() % 121);
    for (uint8_t& c : codes) c = static_cast<uint8_t>(rng());
    const int book = 1 + v / 1000, chapter = 1 + (v % 1000) / 100;
    if (v % 1000 == 500) fx.SetVerseZero(book, chapter);
    fx.AddRawVerse(book, chapter, std::move(codes));
  }
  fx.AddRawVerse(3, 10, {'a', 255, 1});
  fx.Write(dir.path());
}

TEST(RenderRandomTest, ArbitraryCodesRenderInEveryModeWithinTheirLimits) {
  test::TempDir dir;
  WriteRandomDataSet(dir);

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
    const int screen = ShowVerse(r, VerseOut::Screen());
    EXPECT_EQ(ShowVerse(r, VerseOut::Count()), screen);

    std::string search_text;
    ShowVerse(r, VerseOut::Text(search_text));
    // Every word and character of the verse, and the reference before them.
    uint32_t start = 0, end = 0;
    VerseCodeRange(r, v, start, end);
    EXPECT_LE(search_text.size(), 12 + (end - start) * (kShownWordLength + 2));

    std::rewind(out);
    const int file_lines = ShowVerse(r, VerseOut::File(out));
    const long written = std::ftell(out);
    std::rewind(out);
    std::string text(static_cast<size_t>(written), '\0');
    ASSERT_EQ(std::fread(text.data(), 1, text.size(), out), text.size());
    int line_ends = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
      line_ends += text[i] == '\r' && text[i + 1] == '\n';
    EXPECT_EQ(line_ends, file_lines);
    EXPECT_EQ(text.rfind(r.scripture().current_reference + "  ", 0), 0u);

    ShowVerse(r, VerseOut::Printer());
  }
  std::fclose(out);
}

// A search reads the coded text from memory once it is loaded there: every verse's search
// text, with and without the markers, is then what it was when read from the file, and so
// is the verse's line count and the reading position it leaves.
TEST(RenderRandomTest, TheSearchTextIsTheSameFromMemoryAsFromTheFile) {
  test::TempDir dir;
  WriteRandomDataSet(dir);
  ScriptedPlatform pf;
  Reader r(pf, test::PoolUsedBeforeDictionary() + 2000);  // half the words spill
  test::LoadDataSet(r);
  ASSERT_GT(test::ReadFile(dir / "QUORIN.TMP").size(), 0u);
  ASSERT_FALSE(r.scripture().coded.image_loaded);

  struct Rendered {
    std::string text;
    int lines;
    uint8_t next_byte;
    bool more;
  };
  auto render_all = [&r] {
    std::vector<Rendered> out;
    for (const bool markers : {false, true}) {
      r.scripture().show_markers = markers;
      for (int32_t v = 1; v <= r.scripture().verses.V; ++v) {
        r.scripture().pos.v = v;
        std::string text;
        const int lines = ShowVerse(r, VerseOut::Text(text));
        bool more = true;
        const uint8_t next = NextCodeByte(r, more);
        out.push_back({text, lines, next, more});
      }
    }
    return out;
  };
  const std::vector<Rendered> from_file = render_all();
  LoadCodedTextImage(r);
  ASSERT_TRUE(r.scripture().coded.image_loaded);
  const std::vector<Rendered> from_memory = render_all();
  ASSERT_EQ(from_memory.size(), from_file.size());
  for (size_t i = 0; i < from_file.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(from_memory[i].text, from_file[i].text);
    EXPECT_EQ(from_memory[i].lines, from_file[i].lines);
    EXPECT_EQ(from_memory[i].more, from_file[i].more);
    if (from_file[i].more) {
      EXPECT_EQ(from_memory[i].next_byte, from_file[i].next_byte);
    }
  }
  // The last verse stops inside its word's code, as the file ends there.
  const std::string& last = from_file.back().text;
  EXPECT_EQ(last.substr(last.size() - 3), "  a");
}

}  // namespace
}  // namespace quorin
