// Key decoder tests: terminal byte streams in, PC keys and mouse button changes out.
#include "platform/key_decoder.h"

#include "platform/keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace quorin {
namespace {

struct Step {
  int64_t at_ms;
  std::string bytes;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  int64_t end_ms;  // Timeout is called with this once all bytes are in
  std::vector<int> keys;
  std::vector<MouseChange> mouse = {};
};

std::string X10(int b, int col, int row) {
  return std::string("\x1b[M") + static_cast<char>(32 + b) + static_cast<char>(32 + col) +
         static_cast<char>(32 + row);
}

const Case kCases[] = {
    {"lone Esc after its delay", {{0, "\x1b"}}, 30, {27}},
    {"Esc then a key later", {{0, "\x1b"}, {100, "x"}}, 100, {27, 'x'}},
    {"Esc then a bracket after the delay is typed text",
     {{0, "\x1b"}, {100, "[A"}},
     100,
     {27, '[', 'A'}},
    {"Esc Esc", {{0, "\x1b\x1b"}}, 100, {27, 27}},
    {"Esc and a letter together", {{0, "\x1bq"}}, 0, {27, 'q'}},
    {"Esc and O together, nothing after", {{0, "\x1bO"}}, 1000, {27, 'O'}},
    {"Esc, bracket and Enter typed fast", {{0, "\x1b[\r"}}, 0, {27, '[', 13}},
    {"arrows, CSI form", {{0, "\x1b[A\x1b[B\x1b[C\x1b[D"}}, 0, {0, 72, 0, 80, 0, 77, 0, 75}},
    {"arrows, SS3 form", {{0, "\x1bOA\x1bOB\x1bOC\x1bOD"}}, 0, {0, 72, 0, 80, 0, 77, 0, 75}},
    {"Home and End in every form",
     {{0, "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~"}},
     0,
     {0, 71, 0, 79, 0, 71, 0, 79, 0, 71, 0, 79, 0, 71, 0, 79}},
    {"Ins Del PgUp PgDn", {{0, "\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}}, 0, {0, 82, 0, 83, 0, 73, 0, 81}},
    {"F1-F4, SS3 form", {{0, "\x1bOP\x1bOQ\x1bOR\x1bOS"}}, 0, {0, 59, 0, 60, 0, 61, 0, 62}},
    {"F1-F5, CSI n~ form",
     {{0, "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"}},
     0,
     {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}},
    {"F6-F10",
     {{0, "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"}},
     0,
     {0, 64, 0, 65, 0, 66, 0, 67, 0, 68}},
    {"F1-F5, Linux console form", {{0, "\x1b[[A\x1b[[B\x1b[[E"}}, 0, {0, 59, 0, 60, 0, 63}},
    {"modifiers ignored",
     {{0, "\x1b[1;5A\x1b[5;2~\x1b[1;2P\x1bO5Q"}},
     0,
     {0, 72, 0, 73, 0, 59, 0, 60}},
    {"keys the PC lacks and terminal replies are dropped",
     {{0, "\x1b[23~\x1b[?1;2c\x1b[99za"}},
     0,
     {'a'}},
    {"Enter, Backspace, Tab, Ctrl-Y", {{0, "\r\n\x08\x7f\t\x19"}}, 0, {13, 13, 8, 8, 9, 25}},
    {"a NUL byte is not an extended key", {{0, std::string("\0a", 2)}}, 0, {'a'}},
    {"UTF-8 letters become cp437",
     {{0,
       "é\xc3\x87"
       "a"}},
     0,
     {130, 128, 'a'}},
    // What cp437 lacks is transliterated as the text was; what has no transliteration, and
    // what is no UTF-8, is a key of its own that a field refuses, never a stand-in "?".
    {"typography cp437 lacks is transliterated",
     {{0, "l’œ—«"}},
     0,
     {'l', '\'', 'o', 'e', '-', 174}},
    {"a character with no transliteration", {{0, "€x"}}, 0, {0, kNoCharacter, 'x'}},
    {"UTF-8 split across reads", {{0, "\xc3"}, {5, "\xa9"}}, 5, {130}},
    {"malformed UTF-8: lead byte then ASCII", {{0, "\xc3("}}, 0, {0, kNoCharacter, '('}},
    {"malformed UTF-8: stray continuation", {{0, "\xa9z"}}, 0, {0, kNoCharacter, 'z'}},
    {"malformed UTF-8: overlong form", {{0, "\xc0\xaf"}}, 0, {0, kNoCharacter, 0, kNoCharacter}},
    {"malformed UTF-8: cut short", {{0, "\xe2\x82"}}, 1000, {0, kNoCharacter}},
    {"malformed UTF-8: Esc inside a character", {{0, "\xc3\x1b"}}, 1000, {0, kNoCharacter, 27}},
    {"X10 left press and release",
     {{0, X10(0, 3, 1) + X10(3, 3, 1)}},
     0,
     {},
     {{1, 3, 1}, {0, 3, 1}}},
    {"X10 right and middle presses add up",
     {{0, X10(2, 80, 25) + X10(1, 80, 25)}},
     0,
     {},
     {{2, 80, 25}, {6, 80, 25}}},
    {"X10 coordinates past column 95 are raw bytes",
     {{0, X10(0, 223, 2) + "a"}},
     0,
     {'a'},
     {{1, 223, 2}}},
    // The wheel is a key, not a button: a verse up or down, a page with Shift.
    {"X10 wheel gives its keys and changes no button",
     {{0, X10(64, 5, 5) + X10(65, 5, 5) + X10(68, 5, 5) + X10(69, 5, 5)}},
     0,
     {0, kWheelUp, 0, kWheelDown, 0, kPageWheelUp, 0, kPageWheelDown}},
    {"keys around a mouse report", {{0, "a" + X10(0, 1, 2) + "b"}}, 0, {'a', 'b'}, {{1, 1, 2}}},
    {"SGR press and release", {{0, "\x1b[<0;10;5M\x1b[<0;10;5m"}}, 0, {}, {{1, 10, 5}, {0, 10, 5}}},
    {"SGR release names its button",
     {{0, "\x1b[<2;1;1M\x1b[<0;1;1M\x1b[<2;1;1m"}},
     0,
     {},
     {{2, 1, 1}, {3, 1, 1}, {1, 1, 1}}},
    {"SGR wheel gives its key, motion nothing",
     {{0, "\x1b[<64;1;1M\x1b[<35;4;4M\x1b[<65;9;9M\x1b[<66;9;9M"}},
     0,
     {0, kWheelUp, 0, kWheelDown}},
    {"Ctrl-C is Esc at once", {{0, "\x03"}}, 0, {27}},
    {"mouse report cut short is dropped", {{0, "\x1b[M !"}}, 1000, {}},
};

// A failing case prints as its bytes and the keys it expects, not as raw memory.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name << ":";
  for (const Step& s : c.steps) *os << " at " << s.at_ms << " " << testing::PrintToString(s.bytes);
  *os << ", end " << c.end_ms << ", keys " << testing::PrintToString(c.keys);
}

class KeyDecoderCases : public testing::TestWithParam<Case> {};

TEST_P(KeyDecoderCases, Decodes) {
  const Case& c = GetParam();
  KeyDecoder d;
  for (const Step& s : c.steps)
    for (char b : s.bytes) d.Add(static_cast<uint8_t>(b), s.at_ms);
  d.Timeout(c.end_ms);
  std::vector<int> keys;
  while (d.HasKey()) keys.push_back(d.NextKey());
  std::vector<MouseChange> mouse;
  while (d.HasMouse()) mouse.push_back(d.NextMouse());
  EXPECT_EQ(keys, c.keys);
  EXPECT_EQ(mouse.size(), c.mouse.size());
  for (size_t i = 0; i < mouse.size() && i < c.mouse.size(); ++i) {
    EXPECT_EQ(mouse[i], c.mouse[i]) << "change " << i << ": buttons " << mouse[i].buttons << " at "
                                    << mouse[i].col << "," << mouse[i].row;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, KeyDecoderCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string n;
                           for (const char* p = info.param.name; *p != '\0'; ++p)
                             n.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                           return n;
                         });

TEST(KeyDecoder, LoneEscWaitsForItsDelayOnly) {
  KeyDecoder d;
  d.Add(27, 1000);
  EXPECT_EQ(d.Deadline(), 1000 + KeyDecoder::kEscDelayMs);
  d.Timeout(1000 + KeyDecoder::kEscDelayMs - 1);
  EXPECT_FALSE(d.HasKey());
  d.Timeout(1000 + KeyDecoder::kEscDelayMs);
  ASSERT_TRUE(d.HasKey());
  EXPECT_EQ(d.NextKey(), 27);
  EXPECT_EQ(d.Deadline(), -1);
}

TEST(KeyDecoder, SequenceStartedWaitsLongerThanLoneEsc) {
  KeyDecoder d;
  d.Add(27, 0);
  d.Add('[', 1);
  EXPECT_EQ(d.Deadline(), 1 + KeyDecoder::kSequenceDelayMs);
  d.Timeout(KeyDecoder::kEscDelayMs + 5);
  EXPECT_FALSE(d.HasKey());
  d.Add('B', 40);
  ASSERT_TRUE(d.HasKey());
  EXPECT_EQ(d.NextKey(), 0);
  EXPECT_EQ(d.NextKey(), 80);
}

}  // namespace
}  // namespace quorin
