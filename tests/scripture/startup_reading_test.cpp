// The reading core in a whole run: the first verse shown after start, with words read
// back from QUORIN.TMP under a small pool, and the file gone after a normal end.
#include <gtest/gtest.h>

#include "context/reader.h"
#include "core/startup.h"
#include "platform/scripted_platform.h"
#include "support/test_support.h"
#include "support/verse_fixture.h"
#include "tools/quorinmk/builder.h"

namespace quorin {
namespace {

struct StartupReadingTest : ::testing::Test {
  test::TempDir dir;

  void SetUp() override {
    // Verse 1 is made of words used once only: the last ones numbered, the first to spill.
    std::vector<mk::Verse> verses = {
        {1, 1, 1, "Au commencement, Dieu créa les cieux et la terre.", 0},
        {1, 1, 2, "Abraham engendra Isaac ; Isaac engendra Jacob.", 0}};
    for (int i = 0; i < 300; ++i) verses.push_back({1, 2, i + 1, "Dieu dit : et la terre.", 0});
    mk::BuildOptions opt;
    opt.books = {"GEN"};
    std::string err;
    ASSERT_TRUE(mk::BuildDataSet(verses, opt, dir.path(), &err)) << err;
    test::WriteMessageFile("QUORIN.MES", test::BasicMessages());
  }

  // The screen after start, when the main loop first waits.
  std::string FirstScreen(size_t pool) {
    ScriptedPlatform pf;
    Reader r(pf, pool);
    EXPECT_THROW(RunQuorin(r), ScriptEnded);
    return test::RowText(pf.Page(), 2);
  }
};

TEST_F(StartupReadingTest, FirstVerseReadsTheSameWithItsWordsInTheOverflowFile) {
  const std::string full = FirstScreen(kDefaultHeapBytes);
  EXPECT_EQ(full, "GEN  1:  1  Au commencement, Dieu créa les cieux et la terre.");
  EXPECT_EQ(test::ReadFile(dir / "QUORIN.TMP"), "");

  const size_t small = test::PoolUsedBeforeDictionary() + 60;  // the first words only
  EXPECT_EQ(FirstScreen(small), full);
  const std::string tmp = test::ReadFile(dir / "QUORIN.TMP");
  EXPECT_NE(tmp.find("\x0C"
                     "commencement"),
            std::string::npos);
}

TEST_F(StartupReadingTest, OverflowFileIsGoneAfterANormalEnd) {
  ScriptedPlatform pf;
  Reader r(pf, test::PoolUsedBeforeDictionary() + 60);
  pf.Keys("<Wait 60000>qo");  // after start-up, which reads keys of its own
  EXPECT_EQ(RunQuorin(r), 0);
  EXPECT_FALSE(test::FileExists(dir / "QUORIN.TMP"));
}

}  // namespace
}  // namespace quorin
