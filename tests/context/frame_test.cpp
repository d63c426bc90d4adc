// Frame services: the message file and its loader, the title screen, elapsed time,
// hexadecimal text and the block allocator.
#include <gtest/gtest.h>

#include "context/frame.h"
#include "context/reader.h"
#include "platform/scramble.h"
#include "platform/scripted_platform.h"
#include "test_support.h"

namespace quorin {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

struct ParseCase {
  const char* name;
  std::vector<std::string> lines;
  Entries expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name << ": " << testing::PrintToString(c.lines);
}

class MessageSyntax : public testing::TestWithParam<ParseCase> {};

TEST_P(MessageSyntax, Parses) {
  EXPECT_EQ(ParseMessageFile(GetParam().lines), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageSyntax,
    testing::Values(
        ParseCase{"Plain", {"X1 = 'abc';"}, {{"X1", "abc"}}},
        ParseCase{
            "ControlCharactersAndJoins", {"X1 = 'abc' + ^M^J + 'def';"}, {{"X1", "abc\r\ndef"}}},
        ParseCase{"JoinAcrossLines", {"X1 = 'ab' +", "  'cd';"}, {{"X1", "abcd"}}},
        ParseCase{"ExpressionOnTheNextLine", {"X1 =", "   'ab';"}, {{"X1", "ab"}}},
        ParseCase{"DoubledApostrophe", {"X1 = 'L''arche';"}, {{"X1", "L'arche"}}},
        ParseCase{"CodeWithABlank", {"M 45 = 'q';"}, {{"M45", "q"}}},
        ParseCase{"CodeCutToFour", {"M45TX = 'q';"}, {{"M45T", "q"}}},
        ParseCase{"CommentsAndBlankLines", {"{ a comment", "", "   \t ", "  { another"}, {}},
        ParseCase{"TabIsKeptInTheCode", {"M\t1 = 'a';"}, {{"M\t1", "a"}}},
        ParseCase{"OpenStringEndsAtTheLineEnd", {"X = 'abc", "+ 'd';"}, {{"X", "abcd"}}},
        ParseCase{"LowerCaseCaret", {"X = ^m^j;"}, {{"X", ""}}},
        ParseCase{"TextAfterSemicolonIgnored",
                  {"A = 'a'; B = 'b';", "C = 'c';"},
                  {{"A", "a"}, {"C", "c"}}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(MessageSyntax, CaretsOnlyCountAfterTheFirstString) {
  // Before the first apostrophe everything is skipped; afterwards ^M is a control.
  EXPECT_EQ(ParseMessageFile({"X = ^M 'a' ^M;"}), (Entries{{"X", "a\r"}}));
}

TEST(MessageSyntax, TextIsCutTo255) {
  EXPECT_EQ(ParseMessageFile({"X = '" + std::string(300, 'a') + "';"})[0].second.size(), 255u);
}

class MessageLoading : public testing::Test {
 protected:
  test::TempDir dir;
  ScriptedPlatform pf;
  Reader r{pf};
};

TEST_F(MessageLoading, FirstOfTwoEqualCodesWins) {
  test::WriteMessageFile("QUORIN.MES", {{"M1", "first"}, {"M1", "second"}, {"M2", "b"}});
  LoadMessages(r);
  EXPECT_EQ(r.Msg("M1"), "first");
  EXPECT_EQ(r.Msg("M2"), "b");
  EXPECT_EQ(r.Msg("M3"), "");
}

TEST_F(MessageLoading, CommentsOnlyGiveAnEmptyCatalogue) {
  test::WriteMessageLines("QUORIN.MES", {"{ nothing here", "", "{ nor here"});
  LoadMessages(r);
  EXPECT_TRUE(r.scr.messages.entries.empty());
}

TEST_F(MessageLoading, TextsArePackedInThePool) {
  test::WriteMessageFile("QUORIN.MES", {{"A", "xy"}, {"B", "abc"}});
  size_t before = r.pool.Used();
  LoadMessages(r);
  EXPECT_EQ(r.pool.Used() - before, 3u + 4u);
  EXPECT_EQ(r.scr.messages.entries[1].text - r.scr.messages.entries[0].text, 3);
}

TEST_F(MessageLoading, AtMostOneHundredFiftyEntries) {
  Entries many;
  for (int i = 0; i < 200; ++i) many.push_back({"C" + std::to_string(i), "t"});
  test::WriteMessageFile("QUORIN.MES", many);
  LoadMessages(r);
  EXPECT_EQ(r.scr.messages.entries.size(), 150u);
  EXPECT_EQ(r.Msg("C149"), "t");
  EXPECT_EQ(r.Msg("C150"), "");
}

TEST_F(MessageLoading, ShortHeapEndsWithMemoryOut) {
  ScriptedPlatform small_pf;
  Reader small{small_pf, 100};
  test::WriteMessageFile("QUORIN.MES", {{"A", std::string(60, 'x')}});
  EXPECT_THROW(LoadMessages(small), ProgramExit);
  EXPECT_NE(test::ScreenText(small_pf.Page()).find("Memory out"), std::string::npos);
  EXPECT_EQ(small_pf.BeepCount(), 1);
}

TEST_F(MessageLoading, NearlyFullHeapStopsSilently) {
  ScriptedPlatform small_pf;
  Reader small{small_pf, 100};
  small.pool.AllocBlock(74);  // 26 bytes left, as when other tables took the heap
  test::WriteMessageFile("QUORIN.MES", {{"A", "a"}});
  LoadMessages(small);
  EXPECT_TRUE(small.scr.messages.entries.empty());
  EXPECT_EQ(test::ScreenText(small_pf.Page()).find("Memory out"), std::string::npos);
}

TEST_F(MessageLoading, EscWhileLoadingEndsAtOnce) {
  test::WriteMessageFile("QUORIN.MES", {{"A", "a"}, {"B", "b"}});
  pf.Keys("<Esc>");
  EXPECT_THROW(LoadMessages(r), ProgramExit);
}

TEST_F(MessageLoading, BrokenFilesNeverCrash) {
  std::string random;
  uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245u + 12345u;
    random.push_back(static_cast<char>(x >> 24));
  }
  for (const std::string& content :
       {random, std::string(), std::string(1 << 20, 'a'), "X = '" + std::string(1 << 20, 'b'),
        std::string("A = ") + std::string(5000, '^')}) {
    test::WriteFile("QUORIN.MES", content);
    ScriptedPlatform p;
    Reader fresh{p};
    LoadMessages(fresh);
    EXPECT_LE(fresh.scr.messages.entries.size(), 150u);
    for (const MessageEntry& e : fresh.scr.messages.entries) EXPECT_LE(e.code.size(), 4u);
  }
}

TEST(Scrambling, KeyNeverMakesALineEndOfAPrintableCharacter) {
  for (int c = 9; c < 256; ++c) {
    if (c > 9 && c < 32) continue;
    for (int pos = 0; pos < 4; ++pos) {
      std::string s(static_cast<size_t>(pos + 1), 'a');
      s[static_cast<size_t>(pos)] = static_cast<char>(c);
      uint8_t out = static_cast<uint8_t>(ScrambleText(s, true)[static_cast<size_t>(pos)]);
      EXPECT_TRUE(out != 10 && out != 13 && out != 26) << c << " at " << pos;
    }
  }
  EXPECT_EQ(ScrambleText(ScrambleText("Lumière", true), true), "Lumière");
  EXPECT_EQ(ScrambleText("abc", false), "abc");
}

TEST(FrameServices, HexText) {
  EXPECT_EQ(HexText(255, 4), "000000FF");
  EXPECT_EQ(HexText(255, 1), "FF");
  EXPECT_EQ(HexText(255, 0), "");
  EXPECT_EQ(HexText(0xDEADBEEF, 4), "DEADBEEF");
  EXPECT_EQ(HexText(0x1234, 1), "34");
}

TEST(FrameServices, BlocksArePackedToTheByte) {
  MemoryPool pool(100);
  uint8_t* a = pool.AllocBlock(2);
  uint8_t* b = pool.AllocBlock(2);
  EXPECT_EQ(b - a, 2);
  EXPECT_EQ(pool.FreeBytes(), 96u);
}

// A duration with its units and no padding: seconds alone under a minute, rounded.
TEST(FrameServices, ElapsedTimeRoundsToTheSecondAndNamesItsUnits) {
  const struct {
    int ms;
    const char* shown;
  } cases[] = {{59946, "1 min 0 s"}, {13000, "13 s"}, {193000, "3 min 13 s"}, {0, "0 s"}};
  for (const auto& c : cases) {
    ScriptedPlatform pf;
    Reader r{pf};
    r.scr.messages.entries.clear();
    uint8_t min[] = {5, ' ', 'm', 'i', 'n', ' '};
    uint8_t sec[] = {2, ' ', 's'};
    r.scr.messages.entries.push_back({"M80", min});
    r.scr.messages.entries.push_back({"M86", sec});
    uint32_t start = pf.Ticks();
    pf.AdvanceMs(c.ms);
    r.page().GotoXY(1, 1);
    ShowElapsedTime(r, start);
    EXPECT_EQ(test::RowText(pf.Page(), 1), c.shown) << c.ms;
    EXPECT_EQ(pf.Page().WhereY(), 2);
  }
}

TEST(TitleScreen, MissingFileShowsTheNameForFiveSecondsThenTheVersion) {
  test::TempDir dir;
  ScriptedPlatform pf;
  Reader r{pf};
  test::WriteMessageFile("QUORIN.MES", test::BasicMessages());
  LoadMessages(r);
  std::string during;
  int waited = 0;
  pf.on_delay = [&](int ms) {
    during = test::ScreenText(pf.Page());
    waited = ms;
  };
  ShowTitleScreen(r);
  EXPECT_EQ(waited, 5000);
  EXPECT_EQ(during.substr(0, during.find('\n')), "Fichier QUORIN.SCR introuvable");
  EXPECT_EQ(test::RowText(pf.Page(), 4).substr(60), "Version 2.1");
  EXPECT_EQ(pf.Page().WhereY(), 24);
}

TEST(TitleScreen, LinesFillTheirRows) {
  test::TempDir dir;
  ScriptedPlatform pf;
  Reader r{pf};
  test::WriteMessageFile("QUORIN.MES", test::BasicMessages());
  test::WriteFile("QUORIN.SCR", "one\r\ntwo\r\n\xC9\xCD\xBB\r\n");
  LoadMessages(r);
  ShowTitleScreen(r);
  EXPECT_EQ(test::RowText(pf.Page(), 1), "one");
  EXPECT_EQ(test::RowText(pf.Page(), 3), "╔═╗");
  EXPECT_EQ(test::RowText(pf.Page(), 4), std::string(60, ' ') + "Version 2.1");
  EXPECT_EQ(test::RowText(pf.Page(), 5), "");
}

}  // namespace
}  // namespace quorin
