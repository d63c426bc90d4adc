// Hand-made data sets for the reading tests: a dictionary, books of chapters of verses
// given as code tokens, written as QUORIN.VER, QUORIN.COD and QUORIN.DIC.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "context/reader.h"
#include "platform/scripted_platform.h"
#include "support/test_support.h"

namespace quorin::test {

// The canonical code bytes of word n, unmasked.
std::vector<uint8_t> WordCodeBytes(uint32_t n);

struct FixtureChapter {
  bool verse_zero = false;
  std::vector<std::vector<uint8_t>> verses;  // unmasked codes of each verse
};

struct FixtureBook {
  std::string abbr;
  std::vector<FixtureChapter> chapters;
};

class DataSetFixture {
 public:
  explicit DataSetFixture(std::vector<std::string> abbrs);

  // The number of a word (UTF-8), added to the dictionary when new.
  uint32_t Word(std::string_view utf8);
  // Adds "w1", "w2", ... until the dictionary holds n words.
  void FillWords(uint32_t n);
  // Codes of tokens separated by single spaces: a one-byte token below 152 (after the
  // conversion to cp437) is coded as itself ("\r" is the line break); any other token is
  // a word. A verse given this way gets a line break at its end unless it has one.
  std::vector<uint8_t> Codes(std::string_view utf8_tokens);

  // Adds a verse to chapter `chapter` of book `book` (1-based; missing ones are made).
  void AddVerse(int book, int chapter, std::string_view tokens);
  void AddRawVerse(int book, int chapter, std::vector<uint8_t> codes);
  void SetVerseZero(int book, int chapter);

  // Writes QUORIN.VER, QUORIN.COD and QUORIN.DIC into dir. Banks follow each chapter's
  // start offset.
  void Write(const std::string& dir) const;

  int VerseCount() const;
  std::vector<std::string> words;  // cp437, word k at index k - 1
  std::vector<FixtureBook> books;

 private:
  FixtureChapter& Chapter(int book, int chapter);
};

// Writes the message file, then loads messages, verse file, dictionary and coded text
// from the current directory into r, reopens QUORIN.TMP for reading and selects the
// verse window with its cursor at the top, as start-up leaves them.
void LoadDataSet(Reader& r);

// A reader on the scripted platform over a hand-made data set, in a fresh current
// directory: the verses go into fx, then Load() writes and loads them.
struct FixtureReader {
  explicit FixtureReader(std::vector<std::string> abbrs = {"GEN"}) : fx(std::move(abbrs)) {}
  void Load() {
    fx.Write(dir.path());
    LoadDataSet(r);
  }
  TempDir dir;
  ScriptedPlatform pf;
  Reader r{pf};
  DataSetFixture fx;
};

// The pool bytes that start-up has used when the dictionary begins to load (messages,
// dictionary tables, verse table), for the data set in the current directory.
size_t PoolUsedBeforeDictionary();

}  // namespace quorin::test
