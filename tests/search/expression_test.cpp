// Search expressions: what an expression compiles to, which texts satisfy it, and how the
// count mark counts, with the operator words of a small French catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "context/reader.h"
#include "platform/cp437.h"
#include "platform/scripted_platform.h"
#include "scripture/scripture_state.h"
#include "search/expression.h"
#include "search/search_state.h"

namespace quorin {
namespace {

// ET, OU, XOU, PAS (NOT), MAJ (fold), CPTE (count mark).
const std::vector<std::pair<std::string, std::string>> kOperatorWords = {
    {"MEXT", "EOXPMC"},
    {"MEXF", "EOXNMF"},
};

class ExpressionTest : public ::testing::Test {
 protected:
  ExpressionTest() : r(pf) {
    for (const auto& [code, text] : kOperatorWords) {
      uint8_t* p = r.pool.AllocBlock(text.size() + 1);
      p[0] = static_cast<uint8_t>(text.size());
      std::memcpy(p + 1, text.data(), text.size());
      r.scr.messages.entries.push_back({code, p});
    }
  }

  bool Compile(const std::string& utf8) {
    r.search().expression = Utf8ToCp437(utf8);
    return ParseSearchExpression(r);
  }

  // Tests the formula against the text the way a unit scan does.
  bool Satisfies(const std::string& utf8_text, char mode = 'L') {
    r.search().mode = mode;
    return MatchFormula(r, 1, Utf8ToCp437(utf8_text));
  }

  ScriptedPlatform pf;
  Reader r;
};

struct CompileCase {
  const char* expression;
  bool valid;
  int terms;
  const char* formula;
};

TEST_F(ExpressionTest, CompilesTermsAndOperatorsIntoTheFormula) {
  const CompileCase cases[] = {
      {"/Dieu/ ET /terre/", true, 2, "/E/"},
      {"/Dieu/ /terre/", true, 2, "//"},
      {"/a/ OU /b/ /c/", true, 3, "/O//"},
      {"/a/ XOU /b/", true, 2, "/X/"},
      {"PAS /a/ ET /b/", true, 2, "N/E/"},
      {"PAS (/a/ OU /b/)", true, 2, "N(/O/)"},
      {"/a/ et /b/", true, 2, "/E/"},  // operator words are read upper-cased
      {"MAJ /a/ CPTE /b/", true, 2, "//"},
      {"[le début] /a/ [la fin]", true, 1, "/"},
      {"/a/ [jamais fermé /b/", true, 1, "/"},
      // A refused expression compiles to nothing.
      {"/a/ Z /b/", false, 0, ""},
      {"/a/ ET ? /b/", false, 0, ""},
      {"/a/ ) ET /b/", false, 0, ""},
      {"(/a/ OU /b/", false, 0, ""},
      {"(/a/) OU /b/)", false, 0, ""},
      {"((/a/) OU /b/)", true, 2, "((/)O/)"},
      {"//", true, 1, "/"},
      {"/a", true, 1, "/"},  // a term left open runs to the end
  };
  for (const CompileCase& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(Compile(c.expression), c.valid);
    EXPECT_EQ(r.search().query.term_count, c.terms);
    EXPECT_EQ(r.search().query.formula, c.formula);
  }
}

TEST_F(ExpressionTest, TermsKeepTheirTextAndTheTypedSpacing) {
  ASSERT_TRUE(Compile("/Au commencement/ ET /Dieu créa,/"));
  EXPECT_EQ(r.search().query.terms[0], "Au commencement");
  EXPECT_EQ(r.search().query.terms[1], Utf8ToCp437("Dieu créa,"));
}

TEST_F(ExpressionTest, ASixteenthTermIsRefusedAndLeavesNothingCompiled) {
  std::string fifteen;
  for (int i = 0; i < 15; ++i) fifteen += "/t" + std::to_string(i) + "/ ";
  EXPECT_TRUE(Compile(fifteen));
  EXPECT_EQ(r.search().query.term_count, 15);
  EXPECT_FALSE(Compile(fifteen + "/de trop/"));
  EXPECT_EQ(r.search().query.term_count, 0);
  EXPECT_EQ(r.search().query.formula, "");
}

TEST_F(ExpressionTest, CompilingResetsTheCountsAndSetsTheMarkerFlag) {
  r.search().occurrence_count = 7;
  r.search().hit_count = 3;
  ASSERT_TRUE(Compile("/a/ ET /°/"));
  EXPECT_EQ(r.search().occurrence_count, 0u);
  EXPECT_EQ(r.search().hit_count, 0u);
  EXPECT_TRUE(r.scripture().show_markers);
  ASSERT_TRUE(Compile("/a/"));
  EXPECT_FALSE(r.scripture().show_markers);
  ASSERT_TRUE(Compile("/#/"));
  EXPECT_TRUE(r.scripture().show_markers);
}

struct MatchCase {
  const char* expression;
  const char* text;
  bool expected;
};

TEST_F(ExpressionTest, FormulaAppliesOperatorsLeftToRight) {
  const MatchCase cases[] = {
      {"/a/ ET /b/", "a b", true},
      {"/a/ ET /b/", "a", false},
      {"/a/ /b/", "b", false},  // no operator: AND
      {"/a/ /b/", "ab", true},
      {"/a/ OU /b/", "b", true},
      {"/a/ OU /b/", "c", false},
      // The last operator stays in force: (a OR b) OR c.
      {"/a/ OU /b/ /c/", "c", true},
      {"/a/ OU /b/ /c/", "b", true},
      // No precedence: (a OR b) AND c.
      {"/a/ OU /b/ ET /c/", "a", false},
      {"/a/ OU /b/ ET /c/", "b c", true},
      {"/a/ XOU /b/", "a", true},
      {"/a/ XOU /b/", "a b", false},
      {"/a/ XOU /b/", "", false},
      // A false value under ET leaves the terms after it to decide once OU or XOU comes.
      {"/a/ ET /b/ OU /c/", "c", true},
      {"/a/ ET (/b/ OU /c/) OU /d/", "d", true},
      {"/a/ ET /b/ XOU /c/", "c", true},
      {"/a/ OU /b/ ET /c/ OU /d/", "a", false},
      // NOT before a term negates that term only.
      {"PAS /a/ ET /b/", "b", true},
      {"PAS /a/ ET /b/", "a b", false},
      {"PAS /a/ OU /b/", "a b", true},
      {"/b/ PAS /a/", "b", true},
      {"/b/ PAS /a/", "a b", false},
      // NOT before a group negates the group's value.
      {"PAS (/a/ OU /b/)", "b", false},
      {"PAS (/a/ OU /b/)", "c", true},
      {"/c/ ET PAS (/a/ ET /b/) ET /d/", "a c d", true},
      {"/c/ ET PAS (/a/ ET /b/) ET /d/", "a b c d", false},
      {"(/a/ OU /b/) ET (/c/ OU /d/)", "b d", true},
      {"(/a/ OU /b/) ET (/c/ OU /d/)", "a b", false},
      // The empty term is always true.
      {"//", "", true},
      {"// ET /x/", "y", false},
      {"/x/ OU //", "y", true},
      // Comments take no part.
      {"/a/ [OU /b/] ET /c/", "a c", true},
      {"/a/ [OU /b/] ET /c/", "b c", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " on \"" + c.text + "\"");
    ASSERT_TRUE(Compile(c.expression));
    EXPECT_EQ(Satisfies(c.text), c.expected);
  }
}

TEST_F(ExpressionTest, FoldSwitchCoversATermOrAGroupAndTheTermAfterIt) {
  const MatchCase cases[] = {
      {"/dieu/", "Dieu", false},
      {"MAJ /dieu/", "Dieu", true},
      {"MAJ /dieu/", "DIEU", true},
      // Directly before a term: that term only.
      {"MAJ /dieu/ /terre/", "DIEU terre", true},
      {"MAJ /dieu/ /terre/", "DIEU TERRE", false},
      // Before a group: every term of the group, and the first term after it.
      {"MAJ (/dieu/ OU /ciel/) /terre/ /mer/", "CIEL TERRE mer", true},
      {"MAJ (/dieu/ OU /ciel/) /terre/ /mer/", "CIEL TERRE MER", false},
      // Accents: without the switch only the same accents; with it é, É, e and E alike.
      {"/créa/", "crea", false},
      {"/créa/", "créa", true},
      {"MAJ /créa/", "CRÉA", true},
      {"MAJ /créa/", "crea", true},
      {"MAJ /créa/", "CREA", true},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " on \"" + c.text + "\"");
    ASSERT_TRUE(Compile(c.expression));
    EXPECT_EQ(Satisfies(c.text), c.expected);
  }
  ASSERT_TRUE(Compile("MAJ /créa/ /créa/"));
  EXPECT_EQ(r.search().query.terms[0], "CREA");  // stored folded
  EXPECT_EQ(r.search().query.terms[1], Utf8ToCp437("créa"));
  EXPECT_TRUE(r.search().query.term_fold[0]);
  EXPECT_FALSE(r.search().query.term_fold[1]);
}

TEST_F(ExpressionTest, CountMarkCountsEveryOccurrenceInUnitModesAndOncePerHitOtherwise) {
  struct CountCase {
    const char* expression;
    const char* text;
    char mode;
    uint32_t occurrences;
  };
  const CountCase cases[] = {
      {"/x/ /y/ CPTE /aa/", "x y aaa", 'L', 2},  // overlapping occurrences count
      {"/x/ /y/ CPTE /aa/", "x y aaa", 'C', 2},
      {"/x/ /y/ CPTE /aa/", "x y aaa", 'R', 1},
      {"/x/ /y/ CPTE /aa/", "x y aaa", 'A', 1},
      {"/x/ /y/ CPTE /aa/", "x y b", 'L', 0},
      {"CPTE /a/ ET /b/", "a a a", 'L', 3},  // counted even where the formula fails
      {"/z/ ET CPTE /a/", "a a", 'L', 2},    // and after a term that settled it
      {"/z/ ET PAS (/y/ OU CPTE /a/)", "a", 'L', 1},
      {"CPTE //", "x", 'L', 1},
      {"CPTE //", "x", 'R', 1},
      {"MAJ CPTE /é/", "e É é", 'L', 3},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " in mode " + c.mode);
    ASSERT_TRUE(Compile(c.expression));
    Satisfies(c.text, c.mode);
    EXPECT_EQ(r.search().occurrence_count, c.occurrences);
  }
  ASSERT_TRUE(Compile("/x/ /y/ CPTE /aa/"));
  EXPECT_EQ(r.search().query.counted_term, 3);
  // A second unit adds to the count.
  Satisfies("aa", 'L');
  Satisfies("aaaa", 'L');
  EXPECT_EQ(r.search().occurrence_count, 4u);
}

TEST_F(ExpressionTest, ALongFormulaIsEvaluatedWhole) {
  // Twelve terms, each in parentheses: a formula of 47 characters, every term in it.
  std::string e, first_eight, all;
  for (int i = 1; i <= 12; ++i) {
    if (i > 1) e += " ET ";
    e += "(/t" + std::to_string(i) + "k/)";
    all += "t" + std::to_string(i) + "k ";
    if (i == 8) first_eight = all;
  }
  ASSERT_TRUE(Compile(e));
  EXPECT_EQ(r.search().query.term_count, 12);
  EXPECT_EQ(r.search().query.formula.size(), 47u);
  EXPECT_FALSE(Satisfies(first_eight));
  EXPECT_TRUE(Satisfies(all));
}

// The scans look for patterns 32 and 16 starts at a time and then one by one: the match
// found must be the leftmost wherever it lies, the ends of the text included.
TEST(FindPatternTest, FindsTheLeftmostMatchAsAPlainSearchDoes) {
  std::mt19937 rng(15);
  for (int round = 0; round < 20000; ++round) {
    std::vector<uint8_t> text(rng() % 160), pattern(1 + rng() % 40);
    for (uint8_t& c : text) c = static_cast<uint8_t>('a' + rng() % 3);
    for (uint8_t& c : pattern) c = static_cast<uint8_t>('a' + rng() % 3);
    // Often a copy of a piece of the text, so that matches are not rare.
    if (round % 2 && pattern.size() <= text.size()) {
      const size_t at = rng() % (text.size() - pattern.size() + 1);
      std::copy_n(text.begin() + static_cast<long>(at), pattern.size(), pattern.begin());
    }
    const auto expected = std::search(text.begin(), text.end(), pattern.begin(), pattern.end());
    const uint8_t* found = FindPattern(text.data(), text.size(), pattern.data(), pattern.size());
    const size_t want = static_cast<size_t>(expected - text.begin());
    ASSERT_EQ(found ? static_cast<size_t>(found - text.data()) : text.size(),
              pattern.empty() || expected == text.end() ? text.size() : want)
        << "round " << round;
  }
}

}  // namespace
}  // namespace quorin
