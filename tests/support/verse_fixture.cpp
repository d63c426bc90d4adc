// Hand-made data sets for the reading tests.
#include "support/verse_fixture.h"

#include <cstdio>
#include <stdexcept>

#include "context/frame.h"
#include "context/reader.h"
#include "platform/cp437.h"
#include "platform/scramble.h"
#include "platform/scripted_platform.h"
#include "screen/areas.h"
#include "scripture/coded_text.h"
#include "scripture/dictionary.h"
#include "scripture/scripture_state.h"
#include "scripture/scripture_store.h"
#include "scripture/verse_file.h"
#include "scripture/word_code.h"
#include "support/test_support.h"

namespace quorin::test {
namespace {

// Writes the low byte first, so 0x1234 becomes 34 12. Bits above the low sixteen are dropped, so
// callers keep their values within 0xFFFF.
void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// The low half goes first, which makes the four bytes little-endian throughout.
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> WordCodeBytes(uint32_t n) {
  const WordCode code = EncodeWord(n);
  return {code.bytes.begin(), code.bytes.begin() + code.length};
}

DataSetFixture::DataSetFixture(std::vector<std::string> abbrs) {
  for (std::string& a : abbrs) books.push_back({std::move(a), {}});
}

// Words are compared after conversion to cp437. The list only grows at its end, so a number once
// given stays valid.
uint32_t DataSetFixture::Word(std::string_view utf8) {
  const std::string w = Utf8ToCp437(utf8);
  for (size_t i = 0; i < words.size(); ++i)
    if (words[i] == w) return static_cast<uint32_t>(i + 1);
  words.push_back(w);
  return static_cast<uint32_t>(words.size());
}

// The name follows the position: with two words held, the next is "w3". A list that already holds
// n words or more is left alone.
void DataSetFixture::FillWords(uint32_t n) {
  while (words.size() < n) words.push_back("w" + std::to_string(words.size() + 1));
}

std::vector<uint8_t> DataSetFixture::Codes(std::string_view utf8_tokens) {
  std::vector<uint8_t> out;
  size_t pos = 0;
  // The test is <= so that empty input still makes one pass. After the last token pos is size + 1,
  // which ends the loop.
  while (pos <= utf8_tokens.size()) {
    size_t sp = utf8_tokens.find(' ', pos);
    if (sp == std::string_view::npos) sp = utf8_tokens.size();
    const std::string_view tok = utf8_tokens.substr(pos, sp - pos);
    pos = sp + 1;
    if (tok.empty()) continue;
    const std::string cp = Utf8ToCp437(tok);
    // "é" is byte 130 in cp437 and is coded as itself. A longer token goes through Word, so coding
    // a verse can add to the dictionary.
    if (cp.size() == 1 && static_cast<uint8_t>(cp[0]) < 152) {
      out.push_back(static_cast<uint8_t>(cp[0]));
    } else {
      for (uint8_t b : WordCodeBytes(Word(tok))) out.push_back(b);
    }
  }
  if (out.empty() || out.back() != 13) out.push_back(13);
  return out;
}

FixtureChapter& DataSetFixture::Chapter(int book, int chapter) {
  if (book < 1 || book > static_cast<int>(books.size())) throw std::runtime_error("no such book");
  // The reference returned points into this vector, so it holds only until the book gains another
  // chapter; the callers use it at once.
  auto& chs = books[static_cast<size_t>(book - 1)].chapters;
  while (static_cast<int>(chs.size()) < chapter) chs.emplace_back();
  return chs[static_cast<size_t>(chapter - 1)];
}

void DataSetFixture::AddVerse(int book, int chapter, std::string_view tokens) {
  Chapter(book, chapter).verses.push_back(Codes(tokens));
}

void DataSetFixture::AddRawVerse(int book, int chapter, std::vector<uint8_t> codes) {
  // The codes are kept as given: no line break is added here, unlike in Codes.
  Chapter(book, chapter).verses.push_back(std::move(codes));
}

void DataSetFixture::SetVerseZero(int book, int chapter) {
  // Sets only the flag that Write puts in the chapter row; no verse is added.
  Chapter(book, chapter).verse_zero = true;
}

int DataSetFixture::VerseCount() const {
  int n = 0;
  for (const auto& b : books)
    for (const auto& c : b.chapters) n += static_cast<int>(c.verses.size());
  return n;
}

void DataSetFixture::Write(const std::string& dir) const {
  std::string book_rows, chapter_rows, verse_words, cod;
  // Both counters run over the whole data set and do not restart with each book.
  uint32_t chapter_no = 0, verse_no = 0;
  for (const FixtureBook& b : books) {
    // The reader refuses such a verse file; tests of refused files write their own bytes.
    if (b.chapters.empty()) throw std::runtime_error("book " + b.abbr + " has no chapter");
    book_rows.push_back(static_cast<char>(std::min<size_t>(b.abbr.size(), 3)));
    std::string abbr = b.abbr;
    // Pads a short abbreviation with zero bytes and cuts a long one, so each row has the same
    // size.
    abbr.resize(3, '\0');
    book_rows += abbr;
    Put16(book_rows, chapter_no + 1);
    for (const FixtureChapter& c : b.chapters) {
      ++chapter_no;
      // The bank is fixed where the chapter starts. A chapter starting at byte 40000 has bank 1,
      // and its first verse has offset 7232.
      const uint32_t bank = static_cast<uint32_t>(cod.size() / 32768);
      // The top bit carries the verse-zero flag, the other bits the number of the chapter's first
      // verse.
      Put16(chapter_rows, (verse_no + 1) | (c.verse_zero ? 0x8000u : 0u));
      chapter_rows.push_back(static_cast<char>(bank));
      for (const auto& v : c.verses) {
        ++verse_no;
        const uint32_t offset = static_cast<uint32_t>(cod.size()) - bank * 32768;
        if (offset > 0xFFFF) throw std::runtime_error("chapter text too long for its bank");
        Put16(verse_words, offset);
        // One byte in gives one byte out, so the offsets taken from cod.size() also hold for the
        // scrambled text.
        for (uint8_t code : v) cod.push_back(static_cast<char>(ScrambleByte(code)));
      }
    }
  }
  // The counts stand first in the file but are known only after the loop, hence the separate
  // string.
  std::string ver;
  Put32(ver, static_cast<uint32_t>(books.size()));
  Put32(ver, chapter_no);
  Put32(ver, verse_no);
  ver += book_rows + chapter_rows + verse_words;
  WriteFile(dir + "/QUORIN.VER", ver);
  WriteFile(dir + "/QUORIN.COD", cod);
  std::string dic;
  // Line k holds word k, the number that Word returned.
  for (const std::string& w : words) dic += w + "\r\n";
  WriteFile(dir + "/QUORIN.DIC", dic);
}

void LoadDataSet(Reader& r) {
  WriteMessageFile("QUORIN.MES", BasicMessages());
  LoadMessages(r);
  LoadScriptureStore(r);
  r.page().SetWindow(1, 1, 80, 25);
  r.page().ClrScr();
  r.scr.area = ScreenArea::kWindow;
  r.scr.main_x = r.scr.main_y = 1;
  SelectArea(r.scr, ScreenArea::kMain);
  DrawMenuBar(r.scr, false);
  DrawBottomLine(r.scr);
  r.page().ClrScr();
  r.scripture().pos = Position{};
}

// Follows the loading steps up to the verse table on a reader of its own, then stops. It writes
// QUORIN.MES into the current directory, which must already hold the verse file.
size_t PoolUsedBeforeDictionary() {
  ScriptedPlatform pf;
  Reader r(pf);
  WriteMessageFile("QUORIN.MES", BasicMessages());
  LoadMessages(r);
  ReserveDictionaryTables(r);
  LoadVerseFile(r);
  return r.pool.Used();
}

}  // namespace quorin::test
