// The terminal console: cp437 shown as UTF-8, typed UTF-8 kept as cp437, and the end of input.
#include "config_utility/terminal_console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "config_utility/cp437_text.h"

namespace quorin::cf {
namespace {

TEST(Cp437Text, TableCharactersSurviveTheRoundTrip) {
  std::string all;
  for (int byte = 32; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    if (Cp437ToUtf8(one) != "?") all += one;
  }
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
  EXPECT_EQ(Cp437ToUtf8("COD\x82 \xC9\xCD\xBB\xBA\xC8\xBC\xDB\xDC\xDF\a"), "CODé ╔═╗║╚╝█▄▀\a");
  EXPECT_EQ(Utf8ToCp437("répertoire Écrits à"),
            "r\x82pertoire \x90"
            "crits \x85");
}

TEST(Cp437Text, WhatIsNotInTheTableBecomesAQuestionMark) {
  EXPECT_EQ(Cp437ToUtf8("\xB0\xFE"), "??");
  EXPECT_EQ(Utf8ToCp437("€ 中"), "? ?");
  EXPECT_EQ(Utf8ToCp437("a\xC3"), "a?");       // cut sequence
  EXPECT_EQ(Utf8ToCp437("\xE9t\xE9"), "?t?");  // Latin-1, not UTF-8
  EXPECT_EQ(Utf8ToCp437("\xC0\xA9"), "??");    // overlong
}

class StreamPair {
 public:
  explicit StreamPair(const std::string& input) : in_(std::tmpfile()), out_(std::tmpfile()) {
    std::fputs(input.c_str(), in_);
    std::rewind(in_);
  }
  ~StreamPair() {
    std::fclose(in_);
    std::fclose(out_);
  }
  std::FILE* in() const { return in_; }
  std::FILE* out() const { return out_; }
  std::string Output() const {
    std::fflush(out_);
    std::rewind(out_);
    std::string text;
    for (int c; (c = std::fgetc(out_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  std::FILE* in_;
  std::FILE* out_;
};

TEST(TerminalConsole, ReadsTypedLinesAsCp437UntilTheInputEnds) {
  StreamPair streams("r\xC3\xA9gion\r\nR\n\nlast");
  TerminalConsole console(streams.in(), streams.out(), false);
  EXPECT_EQ(console.ReadLine().text, "r\x82gion");
  EXPECT_EQ(console.ReadLine().text, "R");
  const Answer empty = console.ReadLine();
  EXPECT_EQ(empty.kind, Answer::Kind::kLine);
  EXPECT_EQ(empty.text, "");
  EXPECT_EQ(console.ReadLine().text, "last");
  EXPECT_EQ(console.ReadLine().kind, Answer::Kind::kEnded);
  EXPECT_EQ(streams.Output(),
            "\r\n");  // the terminal echoes; only the end of input leaves the line
}

TEST(TerminalConsole, EchoesLinesThatNoTerminalShowed) {
  StreamPair streams("\xC3\xA9t\xC3\xA9\n");
  TerminalConsole console(streams.in(), streams.out(), true);
  console.Write("? ");
  EXPECT_EQ(console.ReadLine().text, "\x82t\x82");
  EXPECT_EQ(streams.Output(), "? été\r\n");
}

TEST(TerminalConsole, AnEscInAPipedLineIsEsc) {
  StreamPair streams("M\n\x1b\nR\n");
  TerminalConsole console(streams.in(), streams.out(), true);
  EXPECT_EQ(console.ReadLine().kind, Answer::Kind::kLine);
  EXPECT_EQ(console.ReadLine().kind, Answer::Kind::kEscape);
}

TEST(TerminalConsole, DrawsWithEscapesAndGivesTheColoursBack) {
  StreamPair streams("");
  {
    TerminalConsole console(streams.in(), streams.out(), false);
    console.SetColours(Colours::kYellowOnBlack);
    console.ClearScreen();
    console.SetColours(Colours::kYellowOnRed);
    console.MoveTo(19, 16);
    console.Write("\xC9\x82");
    console.LineEnd();
    console.Write("\a");
  }
  EXPECT_EQ(streams.Output(), "\x1b[0;93;40m\x1b[2J\x1b[H\x1b[0;93;41m\x1b[19;16H╔é\r\n\a\x1b[0m");
}

}  // namespace
}  // namespace quorin::cf
