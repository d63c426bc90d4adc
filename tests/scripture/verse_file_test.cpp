// Verse file loading: the tables as read, the progress marks, and the files refused.
#include <gtest/gtest.h>

#include "context/frame.h"
#include "context/reader.h"
#include "platform/scripted_platform.h"
#include "scripture/dictionary.h"
#include "scripture/scripture_state.h"
#include "scripture/verse_file.h"
#include "support/test_support.h"
#include "support/verse_fixture.h"

namespace quorin {
namespace {

using test::DataSetFixture;

struct VerseFileTest : ::testing::Test {
  test::TempDir dir;
  ScriptedPlatform pf;

  // The messages must be in place before the load, since both its progress text and its refusals
  // are read from the screen. The cursor goes to row 24, where the tests then look for the
  // progress line.
  void LoadMessagesInto(Reader& r) {
    test::WriteMessageFile("QUORIN.MES", test::BasicMessages());
    LoadMessages(r);
    r.page().GotoXY(1, 24);
  }
  // The load must end the program as a data file failure.
  static void ExpectRefused(Reader& r) {
    // A load that returns is recorded as a failure, and an exit with another status fails the
    // comparison. Exceptions of other types are not caught here and fail the test on their own.
    try {
      LoadVerseFile(r);
      ADD_FAILURE() << "accepted";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.status, kExitDataFile);
    }
  }
};

TEST_F(VerseFileTest, TablesAreReadWithTheVerseZeroFlagMaskedOff) {
  DataSetFixture fx({"GEN", "PS"});
  fx.AddVerse(1, 1, "un");
  fx.AddVerse(1, 1, "deux");
  fx.AddVerse(1, 2, "trois");
  // Marks the third chapter of the text, PS 1, as starting with a verse 0, so "titre" is its title
  // and "quatre" its verse 1.
  fx.SetVerseZero(2, 1);
  fx.AddVerse(2, 1, "titre");
  fx.AddVerse(2, 1, "quatre");
  fx.Write(dir.path());
  Reader r(pf);
  LoadMessagesInto(r);
  LoadVerseFile(r);
  const VerseData& d = r.scripture().verses;
  EXPECT_EQ(d.B, 2);
  EXPECT_EQ(d.C, 3);
  EXPECT_EQ(d.V, 5);
  EXPECT_EQ(d.Abbr(2), "PS");
  // Chapters are numbered through the whole text: GEN owns 1 and 2, so PS starts at 3.
  EXPECT_EQ(d.Fc(2), 3);
  // Three verses precede PS 1, so it starts at verse 4. A flag left in the stored number would
  // make this value wrong, while Zero(3) must still report it.
  EXPECT_EQ(d.First(3), 4);
  EXPECT_TRUE(d.Zero(3));
  EXPECT_FALSE(d.Zero(2));
  EXPECT_EQ(d.Word(2), 2);  // "un" and its line break take two bytes
  EXPECT_EQ(test::RowText(r.page(), 24), "Chargement *");
}

TEST_F(VerseFileTest, TenThousandVersesWriteThreeProgressMarks) {
  DataSetFixture fx({"GEN"});
  // Each verse is the single byte 13, so verse offsets grow by exactly one.
  for (int i = 0; i < 10000; ++i) fx.AddRawVerse(1, 1, {13});
  fx.Write(dir.path());
  Reader r(pf);
  LoadMessagesInto(r);
  LoadVerseFile(r);
  EXPECT_EQ(test::RowText(r.page(), 24), "Chargement ***");
  // Offsets count from zero: 9,999 one-byte verses lie before verse 10,000.
  EXPECT_EQ(r.scripture().verses.Word(10000), 9999);
}

// Counts or tables that would lead the reader outside its tables or the file.
std::string VerseFileWith(int32_t B, int32_t C, int32_t V, const std::string& books,
                          const std::string& chapters, size_t verse_bytes) {
  // Lays out a file by hand, in order: three counts, book table, chapter table, then zero bytes
  // standing for the verse table and text. Nothing is checked against the counts, so a case can
  // make them disagree with the tables.
  std::string f;
  // Each count takes four bytes, lowest first. The unsigned cast keeps the shifts well defined for
  // a negative count: -1 becomes four 0xFF bytes.
  for (int32_t n : {B, C, V})
    for (int i = 0; i < 4; ++i)
      f.push_back(static_cast<char>((static_cast<uint32_t>(n) >> (8 * i)) & 0xFF));
  return f + books + chapters + std::string(verse_bytes, '\0');
}

TEST_F(VerseFileTest, UnusableFilesAreRefusedWithTheFileMessage) {
  // A book entry is a length byte, three letters and the first chapter, low byte first. The
  // explicit length 6 keeps the closing zero byte, which a plain C string would drop.
  const std::string gen1(std::string("\x03GEN\x01\x00", 6));
  // A three-byte chapter entry starting at verse 1; its length is explicit for the same reason.
  const std::string ch1(std::string("\x01\x00\x00", 3));
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"71 books", VerseFileWith(71, 1, 1, std::string(6 * 71, '\x01'), ch1, 2)},
      {"1206 chapters", VerseFileWith(1, 1206, 1, gen1, std::string(3 * 1206, '\x01'), 2)},
      {"negative book count", VerseFileWith(-1, 1, 1, "", ch1, 2)},
      {"shorter than its verse table", VerseFileWith(1, 1, 3, gen1, ch1, 5)},
      {"shorter than its book table", VerseFileWith(2, 1, 1, gen1, "", 0)},
      {"only a part of the counts", std::string("\x01\x00\x00\x00\x01", 5)},
      {"book starting past the last chapter",
       VerseFileWith(1, 1, 1, std::string("\x03GEN\x02\x00", 6), ch1, 2)},
      {"chapter starting past the last verse",
       VerseFileWith(1, 1, 1, gen1, std::string("\x05\x00\x00", 3), 2)},
      {"chapters out of order",
       VerseFileWith(1, 2, 3, gen1, std::string("\x02\x00\x00\x01\x00\x00", 6), 6)},
      {"verses without a chapter", VerseFileWith(1, 0, 1, gen1, "", 2)},
  };
  // Each case overwrites the same file and gets a new platform and reader, so the beep count and
  // the tables start afresh.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteFile("QUORIN.VER", c.bytes);
    ScriptedPlatform p;
    Reader r(p);
    LoadMessagesInto(r);
    ExpectRefused(r);
    EXPECT_EQ(test::RowText(r.page(), 1), "Fichier QUORIN.VER abîmé ou incomplet");
    EXPECT_EQ(p.BeepCount(), 1);
    // The counts in the file must not survive a refusal, or later code would index tables that
    // were never filled.
    EXPECT_EQ(r.scripture().verses.V, 0);
  }
}

// A read that fails in the counts, the tables or the verse table is told from a file that
// is not there, and no half table is kept.
TEST_F(VerseFileTest, FileThatFailsToReadIsRefusedAsUnreadable) {
  DataSetFixture fx({"GEN"});
  for (int i = 0; i < 10000; ++i) fx.AddRawVerse(1, 1, {13});
  fx.Write(dir.path());
  // The file opens with 12 bytes of counts, one 6-byte book entry and one 3-byte chapter entry.
  // Its verse table of two bytes per verse then runs to byte 20,021, just beyond the largest value
  // here.
  for (uint64_t passed : {0u, 8u, 9000u, 20000u}) {
    SCOPED_TRACE(passed);
    ScriptedPlatform p;
    p.file_faults.Add({"QUORIN.VER", FileOp::kRead, passed, EIO});
    Reader r(p);
    LoadMessagesInto(r);
    ExpectRefused(r);
    EXPECT_EQ(test::RowText(r.page(), 1), "Fichier QUORIN.VER illisible");
    EXPECT_EQ(r.scripture().verses.V, 0);
    EXPECT_EQ(r.scripture().verses.verse_table, nullptr);
  }
}

TEST_F(VerseFileTest, MissingFileNamesTheConfiguredName) {
  Reader r(pf);
  LoadMessagesInto(r);
  // No verse file is written in this test, so the name in the message can come only from this
  // setting.
  r.config.verse_file = "BIBLE.VER";
  EXPECT_THROW(LoadVerseFile(r), ProgramExit);
  EXPECT_EQ(test::RowText(r.page(), 1), "Fichier BIBLE.VER introuvable");
}

TEST_F(VerseFileTest, EmptyTextLoadsNothing) {
  // Three zero counts and no tables are accepted, whereas a verse count without a chapter is
  // refused above. No verse table is allocated for it.
  test::WriteFile("QUORIN.VER", VerseFileWith(0, 0, 0, "", "", 0));
  Reader r(pf);
  LoadMessagesInto(r);
  LoadVerseFile(r);
  EXPECT_EQ(r.scripture().verses.V, 0);
  EXPECT_EQ(r.scripture().verses.verse_table, nullptr);
}

TEST_F(VerseFileTest, HeapTooSmallForTheVerseTableSoundsAndWaitsForAKey) {
  DataSetFixture fx({"GEN"});
  for (int i = 0; i < 100; ++i) fx.AddRawVerse(1, 1, {13});
  fx.Write(dir.path());
  // Room for the messages and half the verse table.
  size_t messages = 0;
  {
    // Measures what the messages alone take from the pool, using a separate reader with the
    // default heap, so the limit below follows any change in the messages.
    ScriptedPlatform probe;
    Reader big(probe);
    LoadMessagesInto(big);
    messages = big.pool.Used();
  }
  // A hundred verses need 200 bytes of table at two bytes each, so 100 spare bytes let the
  // messages load but not the table.
  Reader r(pf, messages + 100);
  LoadMessagesInto(r);
  pf.Keys("x");
  EXPECT_THROW(LoadVerseFile(r), ProgramExit);
  EXPECT_NE(test::ScreenText(r.page()).find("Mémoire saturée"), std::string::npos);
  // Two entries are expected: the 440 Hz tone, then a frequency of 0 that ends it.
  ASSERT_EQ(pf.tones.size(), 2u);
  EXPECT_EQ(pf.tones[0].hz, 440);
  EXPECT_EQ(pf.tones[1].hz, 0);
  EXPECT_TRUE(pf.ScriptEmpty());  // the key was waited for before the silence
}

}  // namespace
}  // namespace quorin
