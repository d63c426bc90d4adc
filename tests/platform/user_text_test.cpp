// User texts: UTF-8 told from cp437 over pieces of a file, a character cut between two
// pieces included, and the conversion for the parser with where each byte came from.
#include "platform/user_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorin {
namespace {

TEST(UserText, Utf8IsToldFromCp437WhereverThePiecesAreCut) {
  struct Case {
    const char* what;
    std::string bytes;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {"ASCII", "plain text\r\n", true},
      {"two, three and four bytes", "é€𝄞 ésaïe", true},
      {"cp437 accents", "\x82t\x82", false},
      {"a lone continuation byte", "a\x80z", false},
      {"a character cut by the end of the text", "ab\xc3", false},
      {"an overlong form", "\xc0\xaf", false},
      {"a surrogate", "\xed\xa0\x80", false},
      {"a lead byte followed by ASCII", "\xe2\x82z", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.what;
    for (size_t cut = 0; cut <= c.bytes.size(); ++cut)
      for (size_t cut2 = cut; cut2 <= c.bytes.size(); ++cut2) {
        Utf8Check check;
        check.Feed(c.bytes.substr(0, cut));
        check.Feed(c.bytes.substr(cut, cut2 - cut));
        check.Feed(c.bytes.substr(cut2));
        EXPECT_EQ(check.Valid(), c.utf8) << c.what << " cut at " << cut << ", " << cut2;
      }
  }
}

TEST(UserText, TheParsersCp437SaysWhereEachByteCameFrom) {
  std::vector<size_t> at;
  EXPECT_EQ(UserTextToCp437("ésaïe 53 €", &at),
            "\x82sa\x8b"
            "e 53 ?");
  EXPECT_EQ(at, (std::vector<size_t>{0, 2, 3, 4, 6, 7, 8, 9, 10, 11, 14}));
  // What cp437 lacks goes as the data builder puts it in the text.
  EXPECT_EQ(UserTextToCp437("œuvre’s", &at), "oeuvre's");
  EXPECT_EQ(at, (std::vector<size_t>{0, 0, 2, 3, 4, 5, 6, 9, 10}));
  EXPECT_EQ(Cp437ToUserText("\x82t\x82\r\n"), "été\r\n");
  EXPECT_EQ(LineEndOf("a\r\n"), "\r\n");
  EXPECT_EQ(LineEndOf("a\r"), "\r");
  EXPECT_EQ(LineEndOf("a\n"), "\n");
  EXPECT_EQ(LineEndOf("a"), "");
}

}  // namespace
}  // namespace quorin
