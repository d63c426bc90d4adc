// Dictionary: words by number, in the pool while it lasts and in QUORIN.TMP beyond, with
// the progress marks and the files that cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "context/frame.h"
#include "context/reader.h"
#include "platform/scripted_platform.h"
#include "platform/text_file.h"
#include "scripture/dictionary.h"
#include "scripture/display.h"
#include "scripture/scripture_state.h"
#include "support/test_support.h"
#include "support/verse_fixture.h"

namespace quorin {
namespace {

// Writes a dictionary next to a one-verse text, loads it into a Reader and checks the words it
// gives by number. The verse is a lone line break, so it refers to no word and any dictionary
// suits it. WriteDictionary writes its lines after fx.Write, so they are what stays in QUORIN.DIC.
// The size given to a Reader decides where words land: tests add some bytes to
// PoolUsedBeforeDictionary to push words into QUORIN.TMP or to leave room for none.
struct DictionaryTest : ::testing::Test {
  test::TempDir dir;
  ScriptedPlatform pf;

  // A one-verse text and the dictionary lines as given (CR LF added).
  void WriteDictionary(const std::vector<std::string>& lines) {
    test::DataSetFixture fx({"GEN"});
    fx.AddRawVerse(1, 1, {13});
    fx.Write(dir.path());
    std::string dic;
    for (const std::string& l : lines) dic += l + "\r\n";
    test::WriteFile("QUORIN.DIC", dic);
  }
  void Load(Reader& r) { test::LoadDataSet(r); }
};

TEST_F(DictionaryTest, LineKIsWordKCutTo23StoredAnd21Shown) {
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  WriteDictionary({"Dieu", "", "dieu", thirty});
  Reader r(pf);
  Load(r);
  EXPECT_EQ(r.scripture().dictionary.word_count, 4);
  EXPECT_EQ(DictionaryWord(r, 1), "Dieu");
  EXPECT_EQ(DictionaryWord(r, 2), "");
  EXPECT_EQ(DictionaryWord(r, 3), "dieu");
  EXPECT_EQ(DictionaryWord(r, 4), thirty.substr(0, 21));
  // Numbers run from 1 to word_count, so 0 and 5 give "?", while the empty line counts as word 2
  // and gives an empty string.
  EXPECT_EQ(DictionaryWord(r, 0), "?");
  EXPECT_EQ(DictionaryWord(r, 5), "?");
  // With ample memory the overflow file is there, and empty.
  EXPECT_TRUE(test::FileExists(dir / "QUORIN.TMP"));
  EXPECT_EQ(test::ReadFile(dir / "QUORIN.TMP"), "");
}

// Word k is line k of the file as the reader's text files give lines, whatever ends them;
// the renderer's view of it and DictionaryWord agree, in memory and in the overflow file.
TEST_F(DictionaryTest, WordsAreTheFilesLinesWhateverEndsThem) {
  std::string many;
  for (int i = 0; i < 3000; ++i) {
    many += std::string(static_cast<size_t>(i % 30), static_cast<char>('a' + i % 26));
    many += i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r\n" : "\r";
  }
  const std::string cases[] = {
      "Dieu\r\ncr\u00e9a\r\n",
      "lf\nonly\n\nend",
      "cr\ronly\r\rx",
      "no end at last\r\nlast",
      "before\r\nthe mark\x1a\r\nafter\r\n",
      "\x1a",
      "\r\n\r\n",
      many,
  };
  test::DataSetFixture fx({"GEN"});
  fx.AddRawVerse(1, 1, {13});
  fx.Write(dir.path());
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.substr(0, 30));
    test::WriteFile("QUORIN.DIC", bytes);
    std::vector<std::string> lines;
    TextFileReader file;
    ASSERT_TRUE(file.Open("QUORIN.DIC"));
    for (std::string line; file.ReadLine(line, 23);) lines.push_back(line.substr(0, 21));
    for (size_t pool : {kDefaultHeapBytes, test::PoolUsedBeforeDictionary() + 2000}) {
      ScriptedPlatform p;
      Reader r(p, pool);
      Load(r);
      Dictionary& d = r.scripture().dictionary;
      ASSERT_EQ(d.word_count, lines.size());
      for (uint16_t n = 1; n <= lines.size(); ++n) {
        ASSERT_EQ(DictionaryWord(r, n), lines[n - 1]) << n;
        ASSERT_EQ(DictionaryWordView(r, d, n), lines[n - 1]) << n;
      }
    }
    // Looked up in the file without a load, each word has the number of the first line that
    // shows it; a word no line shows, or longer than a word is shown, has none.
    Reader r(pf);
    std::vector<std::string> tokens(lines.begin(), lines.end());
    tokens.insert(tokens.end(), {"after", "absent", "abcdefghijklmnopqrstuv"});
    for (const std::string& token : tokens) {
      if (token.empty()) continue;
      const auto first = std::find(lines.begin(), lines.end(), token);
      const size_t want = first == lines.end() ? 0 : static_cast<size_t>(first - lines.begin()) + 1;
      ASSERT_EQ(FindWordInDictionaryFile(r, token), want) << token;
    }
  }
}

TEST_F(DictionaryTest, OneProgressMarkPer2000Words) {
  for (int lines : {1999, 2000, 4001}) {
    SCOPED_TRACE(lines);
    std::vector<std::string> words;
    for (int i = 0; i < lines; ++i) words.push_back("w" + std::to_string(i));
    WriteDictionary(words);
    ScriptedPlatform p;
    Reader r(p);
    test::WriteMessageFile("QUORIN.MES", test::BasicMessages());
    LoadMessages(r);
    // The loading steps are called one by one so that the cursor can be put on row 24 just before
    // LoadDictionary, which draws its marks from there. 1999 lines give none, 2000 give one and
    // 4001 give two.
    ReserveDictionaryTables(r);
    r.page().GotoXY(1, 24);
    LoadDictionary(r);
    EXPECT_EQ(test::RowText(r.page(), 24), std::string(static_cast<size_t>(lines / 2000), '-'));
  }
}

TEST_F(DictionaryTest, LoadingStopsAtTheTableSize) {
  std::vector<std::string> words;
  for (int i = 1; i <= 23005; ++i) words.push_back("w" + std::to_string(i));
  WriteDictionary(words);
  Reader r(pf);
  Load(r);
  // The lines from 23000 to 23005 are left out without an error, and their numbers read as unknown
  // words.
  EXPECT_EQ(r.scripture().dictionary.word_count, 22999);
  EXPECT_EQ(DictionaryWord(r, 22999), "w22999");
  EXPECT_EQ(DictionaryWord(r, 23000), "?");
}

// The same data set under a pool that holds the first words only.
TEST_F(DictionaryTest, WordsPastThePoolComeFromTheOverflowFileAndReadTheSame) {
  std::vector<std::string> words;
  for (int i = 1; i <= 400; ++i)
    words.push_back(std::string(static_cast<size_t>(1 + i % 23), static_cast<char>('a' + i % 26)));
  words[99] = std::string(23, 'L');  // a stored word longer than the 21 shown
  words[100] = "";
  WriteDictionary(words);

  Reader full(pf);
  Load(full);
  std::vector<std::string> expected;
  for (uint16_t n = 1; n <= 400; ++n) expected.push_back(DictionaryWord(full, n));

  ScriptedPlatform small_pf;
  Reader small(small_pf, test::PoolUsedBeforeDictionary() + 1000);
  Load(small);
  ASSERT_EQ(small.scripture().dictionary.word_count, 400);
  for (uint16_t n = 1; n <= 400; ++n) ASSERT_EQ(DictionaryWord(small, n), expected[n - 1]) << n;

  // The file holds the words from the first one that did not fit, each after its length.
  const std::string tmp = test::ReadFile(dir / "QUORIN.TMP");
  ASSERT_FALSE(tmp.empty());
  // Replays the loader's rule: a word is kept in the pool while used + length + 50 is at most
  // 1000, and then takes its length plus one byte. After 77 words 949 bytes are used; word 78 has
  // 10 letters and 949 + 10 + 50 = 1009, so the file starts with it.
  size_t k = 0, used = 0;
  while (used + words[k].size() + 50 <= 1000) used += words[k++].size() + 1;
  std::string records;
  // The length is one raw byte. Words are stored with up to 23 letters although 21 are shown, and
  // the empty word is a lone zero byte.
  for (size_t i = k; i < words.size(); ++i)
    records += static_cast<char>(words[i].size()) + words[i];
  EXPECT_EQ(tmp, records);
  EXPECT_GT(k, 10u);
  EXPECT_LT(k, 100u);  // the long word and the empty one are among those in the file
}

TEST_F(DictionaryTest, PoolExhaustedBeforeTheFirstWordLoadsNothing) {
  WriteDictionary({"Dieu", "créa"});
  // "Dieu" would need 4 + 50 bytes by the rule of the test above and finds 26. When not even the
  // first word fits, the overflow file does not take over and the count stays 0.
  Reader r(pf, test::PoolUsedBeforeDictionary() + 26);
  Load(r);
  EXPECT_EQ(r.scripture().dictionary.word_count, 0);
  EXPECT_EQ(DictionaryWord(r, 1), "?");
}

TEST_F(DictionaryTest, PoolTooSmallForTheTablesLoadsNothingWithoutFailing) {
  WriteDictionary({"Dieu"});
  // Here 2,000 bytes is the whole pool, not an addition to what is used before the dictionary.
  // Both calls below must still return normally.
  Reader r(pf, 2000);
  test::WriteMessageFile("QUORIN.MES", test::BasicMessages());
  LoadMessages(r);
  ReserveDictionaryTables(r);
  LoadDictionary(r);
  EXPECT_EQ(r.scripture().dictionary.word_count, 0);
  EXPECT_EQ(DictionaryWord(r, 1), "?");
}

TEST_F(DictionaryTest, EmptyDictionaryRendersEveryWordAsAQuestionMark) {
  test::DataSetFixture fx({"GEN"});
  fx.AddVerse(1, 1, "Au commencement , Dieu");
  fx.Write(dir.path());
  test::WriteFile("QUORIN.DIC", "");
  Reader r(pf);
  Load(r);
  EXPECT_EQ(r.scripture().dictionary.word_count, 0);
  std::string text;
  ShowVerse(r, VerseOut::Text(text));
  EXPECT_EQ(text, "GEN  1:  1  ? ?, ? ");
}

// The load and the lookup in the file alike.
TEST_F(DictionaryTest, MissingDictionaryEndsTheProgramWithItsName) {
  WriteDictionary({});
  std::remove("QUORIN.DIC");
  test::WriteMessageFile("QUORIN.MES", test::BasicMessages());
  for (bool load : {true, false}) {
    SCOPED_TRACE(load ? "load" : "lookup");
    ScriptedPlatform p;
    Reader r(p);
    LoadMessages(r);
    ReserveDictionaryTables(r);
    r.config.dictionary_file = "MOTS.DIC";
    try {
      if (load)
        LoadDictionary(r);
      else
        FindWordInDictionaryFile(r, "Dieu");
      ADD_FAILURE() << "no end";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.status, kExitDataFile);
    }
    EXPECT_EQ(test::RowText(r.page(), 1), "Fichier MOTS.DIC introuvable");
    EXPECT_EQ(p.BeepCount(), 1);
  }
}

TEST_F(DictionaryTest, OverflowFileThatCannotBeReadEndsTheProgram) {
  std::vector<std::string> words;
  for (int i = 0; i < 200; ++i) words.push_back("mot" + std::to_string(i));
  WriteDictionary(words);
  // By the same 50-byte margin, 200 bytes take 26 words: ten of 5 bytes, then sixteen of 6. Word 1
  // is thus in memory and word 199 in the overflow file, so losing that file affects the second
  // alone.
  Reader r(pf, test::PoolUsedBeforeDictionary() + 200);
  Load(r);
  r.scripture().dictionary.temp_file.reset();
  EXPECT_EQ(DictionaryWord(r, 1), "mot0");
  EXPECT_THROW(DictionaryWord(r, 199), ProgramExit);
}

}  // namespace
}  // namespace quorin
