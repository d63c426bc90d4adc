// The code scan over the coded text: patterns across block boundaries, word codes of
// every length, the byte patterns of terms, and the progress line of both scans.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/scramble.h"
#include "search/expression.h"
#include "search/search_session.h"

namespace quorin::test {
namespace {

const std::string kPause = "<Wait 5000>";
constexpr uint32_t kBlockEnd = 8112;  // the first block of the scan ends here

std::string MaskedChar(char c) {
  return std::string(1, static_cast<char>(ScrambleByte(static_cast<uint8_t>(c))));
}

// The masked codes of a text's words and characters, as the coded text holds them.
std::string CodesOf(const std::vector<std::string>& words, const std::string& cp437) {
  std::string out;
  for (const std::string& token : mk::StoredTokens(cp437)) {
    if (token.size() == 1 && static_cast<uint8_t>(token[0]) < 152)
      out += MaskedChar(token[0]);
    else
      out += MaskedWordCode(WordNumber(words, token));
  }
  return out;
}

// Verse 1 is a run of digits (one code each), long enough that the codes of `target`
// (verse 2's text) begin at offset `at` of the coded text; the other verses follow.
std::vector<mk::Verse> TargetAt(SearchRun& s, const std::string& target, uint32_t at,
                                const std::vector<mk::Verse>& rest) {
  std::vector<mk::Verse> verses;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const size_t digits = verses.empty() ? at : verses[0].text_utf8.size();
    verses = {{1, 1, 1, std::string(digits, '7')}, {1, 1, 2, target}};
    verses.insert(verses.end(), rest.begin(), rest.end());
    s.Build(verses);
    const size_t found = s.CodedText().find(CodesOf(s.DictionaryWords(), Utf8ToCp437(target)));
    if (found == at) return verses;
    verses[0].text_utf8.assign(digits + at - found, '7');
  }
  ADD_FAILURE() << "could not place the target at " << at;
  return verses;
}

TEST(CodeScan, FindsATwoWordPatternAcrossTheFirstBlockBoundary) {
  SearchRun s({});
  TargetAt(s, "eau vive.", kBlockEnd - 1, {{1, 1, 3, "De l'eau vive encore."}});
  s.Run(Expression("/eau vive/") + "<F5>" + kPause + "<F6>" + kPause + "<F6>");
  ASSERT_EQ(s.pf.before_extended.size(), 3u);
  EXPECT_EQ(s.pf.before_extended[1].status, "Trouvé : 1 vers., 0 s");
  EXPECT_EQ(BottomReference(s.pf.before_extended[1].bottom), "GEN  1:  2");
  EXPECT_EQ(BottomReference(s.pf.before_extended[2].bottom), "GEN  1:  3");
  EXPECT_EQ(s.Row(24), "Fin de recherche, 2 vers., 0 s");
}

// 10,047 words used twice each, so that the words used once get three-byte codes.
// They fill chapter 2 of book 1, a hundred words a verse.
std::vector<mk::Verse> ManyWords() {
  std::vector<mk::Verse> verses;
  std::string text;
  int verse = 1;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 10047; ++i) {
      text += std::string("z") + static_cast<char>('a' + i / 676) +
              static_cast<char>('a' + i / 26 % 26) + static_cast<char>('a' + i % 26) + " ";
      if (i % 100 == 99 || i == 10046) {
        verses.push_back({1, 2, verse++, text});
        text.clear();
      }
    }
  }
  return verses;
}

std::string QWords(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += std::string(i ? "-" : "") + "q" + static_cast<char>('a' + i);
  return out;
}

TEST(CodeScan, FindsAPatternLongerThanTheCarryAreaAcrossABlockBoundary) {
  SearchRun s({});
  const std::string target = QWords(24);             // 24 three-byte words and 23 dashes: 95 bytes
  TargetAt(s, target, kBlockEnd - 90, ManyWords());  // 90 bytes before, 5 after
  const auto words = s.DictionaryWords();
  ASSERT_GE(WordNumber(words, "qa"), 10048u);
  ASSERT_EQ(CodesOf(words, target).size(), 95u);

  s.Run(Expression("/" + target + "/") + "<F5>");
  EXPECT_EQ(s.Row(24), "Trouvé : 1 vers., 0 s");
  EXPECT_EQ(s.BottomReference(), "GEN  1:  2");
}

TEST(CodeScan, FindsWordsOfOneTwoAndThreeByteCodes) {
  // The words used once come after the 10,047 used twice.
  std::vector<mk::Verse> verses = ManyWords();
  verses.insert(verses.begin(), {1, 1, 1, "qa qb qc"});
  for (uint32_t n : {1u, 64u, 65u, 10047u, 10048u, 10050u}) {
    SearchRun s(verses);
    const auto words = s.DictionaryWords();
    ASSERT_EQ(words.size(), 10050u);
    const std::string& word = words[n - 1];
    SCOPED_TRACE("word " + std::to_string(n) + ", " + word);
    s.Run(Expression("/" + Cp437ToUtf8(word) + "/") + "<F5>");
    EXPECT_EQ(s.Row(24), "Trouvé : 1 vers., 0 s");
    // The verse found holds the word.
    int chapter = 0, verse = 0;
    ASSERT_EQ(std::sscanf(s.BottomReference().c_str(), "GEN %d:%d", &chapter, &verse), 2);
    const std::string& text = verses[static_cast<size_t>(chapter == 1 ? 0 : verse)].text_utf8;
    EXPECT_NE((" " + text + " ").find(" " + word + " "), std::string::npos) << text;
  }
}

TEST(CodeScan, AWordsCodeInsideAnotherWordsCodeIsNoHit) {
  // Dieu is word 1 (one byte, 152); word 217 codes as 216 then 152. Verse 1 holds word 217
  // and "Dieux", which contains the text "Dieu", but not the word Dieu.
  std::vector<std::string> fillers;
  for (int i = 0; i < 240; ++i)
    fillers.push_back(std::string("w") + static_cast<char>('a' + i / 26) +
                      static_cast<char>('a' + i % 26));
  std::string first = "Dieux";
  for (int i = 190; i < 240; ++i) first += " " + fillers[static_cast<size_t>(i)];
  std::string many;
  for (int k = 0; k < 1000; ++k) many += "Dieu ";
  std::vector<mk::Verse> verses = {{1, 1, 1, first + "."}, {1, 1, 2, many}};
  // Filler i is used 2 × (240 - i) times: every word has its own rank.
  std::string text;
  int verse = 0;
  auto flush = [&] {
    verses.push_back({1, 2 + verse / 50, verse % 50 + 1, text});
    ++verse;
    text.clear();
  };
  for (int i = 0; i < 240; ++i)
    for (int k = 0; k < 2 * (240 - i); ++k) {
      text += fillers[static_cast<size_t>(i)] + " ";
      if (text.size() > 400) flush();
    }
  flush();

  SearchRun s(verses);
  const auto words = s.DictionaryWords();
  ASSERT_EQ(WordNumber(words, "Dieu"), 1u);
  ASSERT_NE(first.find(" " + words[216] + " "), std::string::npos) << words[216];
  ASSERT_EQ(MaskedWordCode(217).substr(1), MaskedWordCode(1));

  // Alike where the scan walks the verses' codes: a formula that holds without its first
  // term, a folded first term.
  for (const char* e : {"/Dieu/", "/Dieu/ OU /licorne/", "MAJ /dieu/"}) {
    SCOPED_TRACE(e);
    s.Run(Expression(e) + "<F5>");
    EXPECT_EQ(s.Row(24), "Trouvé : 1 vers., 0 s");
    EXPECT_EQ(s.BottomReference(), "GEN  1:  2");
  }
}

TEST(CodeScan, TermPatternIsTheCodesOfTheTermsWords) {
  SearchRun s({{1, 1, 1, "Au commencement, Dieu créa les cieux."},
               {1, 1, 2, "Il leur donna de l'eau vive."}});
  s.Run("");
  const auto words = s.DictionaryWords();
  auto code = [&](const char* w) { return MaskedWordCode(WordNumber(words, Utf8ToCp437(w))); };
  std::vector<std::string> notices;
  s.pf.on_delay = [&](int ms) {
    if (ms == 2000) notices.push_back(s.Row(24));
  };
  struct Case {
    const char* term;
    std::string pattern;
    int notices;
  };
  const Case cases[] = {
      {",", MaskedChar(','), 0},
      {"Dieu créa", code("Dieu") + code("créa"), 0},
      {"  Dieu  ", code("Dieu"), 0},
      {"Au commencement, Dieu", code("Au") + code("commencement") + MaskedChar(',') + code("Dieu"),
       0},
      {"l'eau", MaskedChar('l') + MaskedChar('\'') + code("eau"), 0},
      {"licorne", "", 1},
      {"Dieu licorne", "", 1},
      {"DIEU", "", 1},  // a folded term is looked up as folded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    notices.clear();
    EXPECT_EQ(TermPattern(s.r, Utf8ToCp437(c.term)), c.pattern);
    EXPECT_EQ(notices, std::vector<std::string>(static_cast<size_t>(c.notices),
                                                "Mot absent du dictionnaire"));
  }
  // Through the compiler: the fold switch stores the term folded.
  ASSERT_TRUE(CompileExpression(s.r, "MAJ /Dieu/"));
  EXPECT_EQ(TermPattern(s.r, s.r.search().query.terms[0]), "");
}

// The progress line of a key read during a search, with the key arriving `ms` into it.
struct Progress {
  std::string line;
  uint32_t coded_size;
};

Progress ProgressOf(const std::vector<mk::Verse>& verses, const std::string& expression,
                    const std::string& key, int64_t ms) {
  SearchRun s(verses);
  s.pf.jump_ms = ms;
  s.Run(Expression(expression) + key + "x");
  Progress p{"", static_cast<uint32_t>(s.CodedText().size())};
  for (const std::string& row : s.pf.status_rows)
    if (!row.empty() && row[0] == '(') p.line = row;
  return p;
}

TEST(Progress, CodeScanEstimatesTheSecondsLeft) {
  // Verse 1 is long, so the scan tests the keyboard again after showing the line.
  SearchRun placed({});
  auto verses = TargetAt(placed, "eau vive.", kBlockEnd - 1, {});
  // 20 seconds for one byte of the whole text: 20 seconds a byte for the rest.
  Progress p = ProgressOf(verses, "/eau vive/", "<F5>", 20000);
  EXPECT_EQ(p.line, "(GEN  1:  1 reste " + std::to_string(20 * p.coded_size) + "/" +
                        std::to_string(20 * p.coded_size + 20) + " s");
}

TEST(Progress, UnitScanEstimatesTheMinutesLeft) {
  std::vector<mk::Verse> verses = {
      {1, 1, 1, "Au commencement."}, {1, 1, 2, "La terre."}, {1, 1, 3, "La lumière."}};
  // One minute for the first verse, which starts at offset 0.
  Progress p = ProgressOf(verses, "/lumière/", "<F9>", 60000);
  EXPECT_EQ(p.line, "(GEN  1:  1 reste " + std::to_string(p.coded_size) + "/" +
                        std::to_string(p.coded_size + 1) + " min");
}

}  // namespace
}  // namespace quorin::test
