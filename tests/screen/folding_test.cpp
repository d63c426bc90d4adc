// Case and accent folding: the accent table, the characters left alone, and the cut.
#include <gtest/gtest.h>

#include "screen/folding.h"

namespace quorin {
namespace {

TEST(FoldChar, MapsLettersAndAccentsToPlainCapitals) {
  struct Case {
    uint8_t in;
    uint8_t out;
  } cases[] = {
      {'e', 'E'}, {'a', 'A'}, {'z', 'Z'}, {130, 'E'}, {144, 'E'}, {135, 'C'}, {128, 'C'},
      {164, 'N'}, {165, 'N'}, {129, 'U'}, {136, 'E'}, {138, 'E'}, {140, 'I'}, {147, 'O'},
      {145, 'A'}, {146, 'A'}, {152, 'Y'}, {155, 'C'}, {156, 'L'}, {157, 'Y'}, {158, 'P'},
      {159, 'F'}, {160, 'A'}, {163, 'U'}, {166, 'A'}, {167, 'O'},
  };
  for (const Case& c : cases) EXPECT_EQ(FoldChar(c.in), c.out) << int(c.in);
}

TEST(FoldChar, LeavesEverythingElseUnchanged) {
  for (uint8_t c : {uint8_t('E'), uint8_t('7'), uint8_t('#'), uint8_t('`'), uint8_t('{'),
                    uint8_t(0), uint8_t(27), uint8_t(127), uint8_t(168), uint8_t(174), uint8_t(175),
                    uint8_t(201), uint8_t(248), uint8_t(255)})
    EXPECT_EQ(FoldChar(c), c) << int(c);
}

TEST(FoldText, FoldsAndCutsToTwentyThreeCharacters) {
  EXPECT_EQ(FoldText("\x82l\x8Ave"), "ELEVE");
  std::string thirty(30, 'x');
  EXPECT_EQ(FoldText(thirty), std::string(23, 'X'));
  EXPECT_EQ(FoldText(""), "");
}

TEST(SearchFold, FoldsOnlyWithTheSwitchOn) {
  EXPECT_EQ(SearchFold(false, 130), 130);
  EXPECT_EQ(SearchFold(true, 130), 'E');
  EXPECT_EQ(SearchFold(false, 'e'), 'e');
}

}  // namespace
}  // namespace quorin
