// Book names and lists of references, on a text of the 66 books under the French or the
// English abbreviations (17 chapters of 25 verses each, Psalms and the last book 25).
#include "scripture/book_names.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "context/reader.h"
#include "platform/cp437.h"
#include "platform/scripted_platform.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"
#include "support/test_support.h"

namespace quorin {
using test::ReadFile;
namespace {

constexpr int kVersesPerChapter = 25;

std::vector<std::string> Abbreviations(const std::string& language) {
  std::istringstream in(
      ReadFile(std::string(QUORIN_SOURCE_DIR) + "/data/books-" + language + ".txt"));
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

int ChaptersOf(int book) {
  return book == 19 || book == 66 ? 25 : 17;
}

void FillBooks(VerseData& d, const std::vector<std::string>& abbrs) {
  int c = 0;
  for (size_t i = 0; i < abbrs.size(); ++i) {
    BookEntry& e = d.books[i];
    e.length = static_cast<uint8_t>(abbrs[i].size());
    for (size_t k = 0; k < e.length; ++k) e.abbr[k] = abbrs[i][k];
    e.first_chapter = static_cast<uint16_t>(c + 1);
    c += ChaptersOf(static_cast<int>(i) + 1);
  }
  for (int k = 0; k < c; ++k)
    d.chapters[static_cast<size_t>(k)].first_word =
        static_cast<uint16_t>(1 + k * kVersesPerChapter);
  d.B = static_cast<int>(abbrs.size());
  d.C = c;
  d.V = c * kVersesPerChapter;
}

void AddMessage(Reader& r, const std::string& code, const std::string& text) {
  uint8_t* block = r.pool.AllocBlock(text.size() + 1);
  block[0] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), block + 1);
  r.scr.messages.entries.push_back({code, block});
}

struct Text {
  explicit Text(const std::string& language) : r(pf) {
    FillBooks(r.scripture().verses, Abbreviations(language));
    AddMessage(r, "MVCT", "VC");
    AddMessage(r, "MVCF", "VC");
  }
  ScriptedPlatform pf;
  Reader r;
};

// The reference texts of every verse the input names, "first-last" for a span of several.
std::string Named(Reader& r, const std::string& input) {
  const ParsedReferences p = ParseReferences(r, input);
  std::string out;
  for (const ReferenceSpan& s : p.spans) {
    if (!out.empty()) out += "; ";
    out += s.from.text;
    if (s.last != s.from.pos.v) {
      const VerseData& d = r.scripture().verses;
      int c = 1;
      while (c < d.C && d.First(c + 1) <= s.last) ++c;
      int b = 1;
      while (b < d.B && d.Fc(b + 1) <= c) ++b;
      out += "-" + d.Abbr(b) + " " + std::to_string(c - d.Fc(b) + 1) + ":" +
             std::to_string(s.last - d.First(c) + 1);
    }
  }
  if (!p.unknown_book.empty()) out += " ?" + p.unknown_book;
  if (!p.complete) out += " (incomplete)";
  return out;
}

struct NameCase {
  const char* input;  // cp437
  const char* named;
};

TEST(BookNames, FrenchNamesAbbreviationsRangesAndLists) {
  Text t("fr");
  t.r.scripture().pos.v = 1;  // GEN 1:1
  const NameCase cases[] = {
      // Abbreviations, with and without ".", and full names with and without accents.
      {"Jn 3,16", "JEA  3: 16"},
      {"Jn. 3.16", "JEA  3: 16"},
      {"Ps 23", "PSA 23:  1-PSA 23:25"},
      {"Ap 22 21", "APO 22: 21"},
      {"Rm 8,20", "ROM  8: 20"},
      {"Phil\x82mon 1", "PHM  1:  1-PHM 1:25"},  // Philémon, not Philippiens
      {"Philemon 1 3", "PHM  1:  3"},
      {"Philippiens 2 5", "PHI  2:  5"},
      {"Jude 5", "JUD  5:  1-JUD 5:25"},
      {"Juges 5", "JUG  5:  1-JUG 5:25"},
      {"Jg. 5", "JUG  5:  1-JUG 5:25"},
      {"Jean 1 1", "JEA  1:  1"},
      {"1 Jean 1 1", "1JE  1:  1"},
      {"1Jn 1:1", "1JE  1:  1"},
      {"3 jn 2", "3JE  2:  1-3JE 2:25"},
      {"\x90z\x82\x63hiel 37 1", "EZE 17:  1"},  // Ézéchiel, beyond its 17: the last chapter
      {"Ezechiel 3 1", "EZE  3:  1"},
      {"Cantique des cantiques 2 4", "CAN  2:  4"},
      {"1 S 3 4", "1SA  3:  4"},
      {"2 R. 2 11", "2RO  2: 11"},
      {"Qo 1 2", "ECC  1:  2"},
      {"N\x82 2 1", "NEH  2:  1"},  // Né
      {"Ne 2 1", "NEH  2:  1"},
      {"Ac 2 4", "ACT  2:  4"},
      // Ranges: a verse after a verse, a chapter after a chapter; clamped at both ends.
      {"jean 3 16-18", "JEA  3: 16-JEA 3:18"},
      {"jean 3:16-4:2", "JEA  3: 16-JEA 4:2"},
      {"1 co 13 4-7", "1CO 13:  4-1CO 13:7"},
      {"Ps 23-24", "PSA 23:  1-PSA 24:25"},
      {"jean 3 16-40", "JEA  3: 16-JEA 3:25"},
      {"jean 3 16-10", "JEA  3: 16"},
      {"jean 3 16 - 18", "JEA  3: 16-JEA 3:18"},
      // Lists: after ";" a reference without a book stays in the book, a number alone being
      // a chapter.
      {"Ps 23; Jn 3 16", "PSA 23:  1-PSA 23:25; JEA  3: 16"},
      {"Gn 2 5; 15", "GEN  2:  5; GEN 15:  1-GEN 15:25"},
      {"Gn 2 5; 15 3; Ex 1 1-2", "GEN  2:  5; GEN 15:  3; EXO  1:  1-EXO 1:2"},
      {"Gn 2 5;", "GEN  2:  5"},
      // A word that names no book: the current book, and the word said.
      {"Xyz 3", "GEN  3:  1-GEN 3:25 ?Xyz"},
      {"Jn 3 16; Qq 2", "JEA  3: 16; JEA  2:  1-JEA 2:25 ?Qq"},
      {"1 Xyz 3", "GEN  1:  3 ?1 Xyz"},  // two numbers of the current book
      {"jean 3 16 et la suite", "JEA  3: 16 (incomplete)"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Named(t.r, c.input), c.named);
  }
  EXPECT_EQ(t.r.scripture().pos.v, 1) << "the parser moves nothing";
}

TEST(BookNames, EnglishNamesOnAnEnglishText) {
  Text t("en");
  const NameCase cases[] = {
      {"John 3 16", "JOH  3: 16"},
      {"Jn 3:16", "JOH  3: 16"},
      {"1 John 1 1", "1JO  1:  1"},
      {"Jude 1 3", "JDE  1:  3"},  // not Judges, though its three letters are JUD
      {"Judges 1 3", "JUD  1:  3"},
      {"Jud 1 3", "JUD  1:  3"},  // the three-letter rule as before
      {"Philemon 1 3", "PHM  1:  3"},
      {"Phlm. 1 3", "PHM  1:  3"},
      {"Song of Songs 2 1", "SON  2:  1"},
      {"Matt 5 3-4", "MAT  5:  3-MAT 5:4"},
      {"Mk 1 1; Lk 1 1", "MAR  1:  1; LUK  1:  1"},
      {"1 Cor. 13 4", "1CO 13:  4"},
      {"Rev 22 21", "REV 22: 21"},
      {"Rm 8 20", "ROM  8: 20"},
      {"Ap 1 1", "GEN  1:  1 ?Ap"},  // a French name means nothing to the English text
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.input);
    t.r.scripture().pos.v = 1;
    EXPECT_EQ(Named(t.r, c.input), c.named);
  }
}

// Every reference a three-letter abbreviation gave before the names gives the same book
// now, but where a full name was read as another book's first letters (Philémon, Jude).
TEST(BookNames, EveryAbbreviationOfTheTextStillLeadsToItsBook) {
  for (const char* language : {"fr", "en"}) {
    SCOPED_TRACE(language);
    Text t(language);
    const VerseData& d = t.r.scripture().verses;
    for (int b = 1; b <= d.B; ++b) {
      const ParsedReference p = ParseReference(t.r, d.Abbr(b) + " 2 3");
      EXPECT_EQ(p.pos.b, b) << d.Abbr(b);
      EXPECT_TRUE(p.unknown_book.empty()) << d.Abbr(b);
    }
  }
}

// The tables as data: a row for every book of the text, and no name of two books.
TEST(BookNames, EachTableNamesEveryBookOnce) {
  const struct {
    const char* language;
    std::string_view table;
  } tables[] = {{"fr", kFrenchBookNames}, {"en", kEnglishBookNames}};
  for (const auto& tc : tables) {
    SCOPED_TRACE(tc.language);
    Text t(tc.language);
    const BookNames names = ResolveBookNames(t.r.scripture().verses, {tc.table});
    std::set<int> books;
    for (const auto& [name, book] : names.names) books.insert(book);
    EXPECT_EQ(books.size(), 66u);
    // Duplicates are dropped by the resolver; count them in the table itself.
    std::multiset<std::string> seen;
    std::istringstream in{std::string(tc.table)};
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::set<std::string> own;  // one book may give a name twice (with and without accents)
      std::istringstream names_in(line.substr(line.find('\t') + 1));
      for (std::string name; std::getline(names_in, name, ',');)
        own.insert(CompactName(Utf8ToCp437(name)));
      for (const std::string& n : own) seen.insert(n);
    }
    for (const std::string& n : seen) EXPECT_EQ(seen.count(n), 1u) << n << " names two books";
  }
}

}  // namespace
}  // namespace quorin
