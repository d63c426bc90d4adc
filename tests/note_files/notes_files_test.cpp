// Notes files: opening a slot, reading note lines and notes, and the index entries.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "context/reader.h"
#include "note_files/notes_files.h"
#include "note_files/notes_state.h"
#include "platform/scramble.h"
#include "platform/scripted_platform.h"
#include "support/test_support.h"

namespace quorin {
namespace {

// Runs the notes-file layer on small .TAB and .NOT files written by each test, from splitting
// lines to changing an index entry. The index files come from this helper, which puts the flag in
// record 0 and a zero in record 1, so verse v has its offset in record v + 1. A test writes the
// index and text first and then opens the slot, since the reads and the offset change work on the
// open slot. An offset points just past the note's header in the text, and zero means no note.
std::string Index(int32_t flag, std::vector<int32_t> offsets) {
  offsets.insert(offsets.begin(), {flag, 0});
  return test::NotesIndexBytes(offsets);
}

// Lines read one after another from a text file holding these bytes.
std::vector<std::pair<std::string, bool>> Lines(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Going from writing to reading on one stdio stream needs a repositioning in between; it also
  // brings the position back to the first byte.
  std::rewind(f);
  std::vector<std::pair<std::string, bool>> out;
  std::string line;
  bool hard = false;
  while (ReadNoteLine(f, line, hard)) out.push_back({line, hard});
  std::fclose(f);
  return out;
}

using LineList = std::vector<std::pair<std::string, bool>>;

// The flag tells whether a line end was met. CR LF, a lone LF and a lone CR all count as one, and
// 0x1A ends the text without adding a line. A line is cut at 250 characters: 300 give 250 with the
// flag false, then the other 50 with it true.
TEST(ReadNoteLineTest, LinesAndTheirEnds) {
  EXPECT_EQ(Lines("un\r\ndeux\r\n"), (LineList{{"un", true}, {"deux", true}}));
  EXPECT_EQ(Lines("un\r\n\r\ntrois"), (LineList{{"un", true}, {"", true}, {"trois", false}}));
  EXPECT_EQ(Lines("un\r\n\x1A"), (LineList{{"un", true}}));
  EXPECT_EQ(Lines("un\ndeux\rtrois"), (LineList{{"un", true}, {"deux", true}, {"trois", false}}));
  EXPECT_EQ(Lines(std::string(300, 'x') + "\r\n"),
            (LineList{{std::string(250, 'x'), false}, {std::string(50, 'x'), true}}));
  EXPECT_EQ(Lines(""), LineList{});
}

// The order of the members matters: the reader is built on the platform, so pf has to exist before
// r and outlive it.
struct NotesFilesTest : ::testing::Test {
  test::TempDir dir;
  ScriptedPlatform pf;
  Reader r{pf};
};

TEST_F(NotesFilesTest, SlotTwoRefusesAScrambledIndexThatSlotOneTakes) {
  test::WriteFile("QUORIN.TAB", Index(1, {0, 0, 0}));
  test::WriteFile("QUORIN.NOT", "");
  OpenNotesSlot(r, "QUORIN", kOwnNotes);
  EXPECT_FALSE(r.notes().slot(kOwnNotes).open);
  // A refused index must not stay attached to the slot.
  EXPECT_EQ(r.notes().slot(kOwnNotes).index_file, nullptr);
  OpenNotesSlot(r, "QUORIN", kSuppliedNotes);
  EXPECT_TRUE(r.notes().slot(kSuppliedNotes).open);
  EXPECT_TRUE(r.notes().slot(kSuppliedNotes).scrambled);
  test::WriteFile("MIENNES.TAB", Index(0, {0, 0, 0}));
  test::WriteFile("MIENNES.NOT", "");
  // The same slot takes an index whose flag is 0, so the flag alone caused the refusal above.
  OpenNotesSlot(r, "MIENNES", kOwnNotes);
  EXPECT_TRUE(r.notes().slot(kOwnNotes).open);
  EXPECT_FALSE(r.notes().slot(kOwnNotes).scrambled);
}

TEST_F(NotesFilesTest, IndexFoundAlongThePathWithoutItsTextLeavesTheSlotClosed) {
  ASSERT_EQ(::mkdir("ailleurs", 0755), 0);
  test::WriteFile("ailleurs/QUORIN.TAB", Index(0, {0, 0, 0}));
  // Neither file is in the current directory, so the slot can open only through this path.
  pf.env["PATH"] = dir / "ailleurs";
  OpenNotesSlot(r, "QUORIN", kSuppliedNotes);
  EXPECT_FALSE(r.notes().slot(kSuppliedNotes).open);
  test::WriteFile("ailleurs/QUORIN.NOT", "");
  OpenNotesSlot(r, "QUORIN", kSuppliedNotes);
  EXPECT_TRUE(r.notes().slot(kSuppliedNotes).open);
  // Opening a name that is found nowhere also closes the slot, which was open on QUORIN until now.
  OpenNotesSlot(r, "NULLEPART", kSuppliedNotes);
  EXPECT_FALSE(r.notes().slot(kSuppliedNotes).open);
  test::WriteFile("COURT.TAB", "\x01\x00");  // no whole record 0
  test::WriteFile("COURT.NOT", "");
  OpenNotesSlot(r, "COURT", kSuppliedNotes);
  EXPECT_FALSE(r.notes().slot(kSuppliedNotes).open);
}

TEST_F(NotesFilesTest, ReadNoteTakesTheLinesUpToTheNextHash) {
  const std::string h1 = "#GEN  1:  1  ", h2 = "#GEN  1:  2  ", h3 = "#GEN  1:  3  ";
  // Verse 1: two lines, the next note's header ends it. Verse 2: saved with no text, its
  // header run into the next one's. Verse 3: a '#' inside its second line ends it there.
  const std::string text = h1 + "premiere\r\nseconde\r\n" + h2 + h3 + "un\r\nfin # ici\r\n";
  // Each header is 13 bytes, so o1 is 13. The 19 bytes of verse 1's lines put the second header at
  // 32 and o2 at 45, where the third header starts; o3 is 58.
  const int32_t o1 = static_cast<int32_t>(h1.size());
  const int32_t o2 = static_cast<int32_t>(text.find(h2) + h2.size());
  const int32_t o3 = static_cast<int32_t>(text.find(h3) + h3.size());
  test::WriteFile("MIENNES.TAB", Index(0, {o1, o2, o3}));
  test::WriteFile("MIENNES.NOT", text);
  OpenNotesSlot(r, "MIENNES", kOwnNotes);
  ASSERT_TRUE(r.notes().slot(kOwnNotes).open);
  EXPECT_EQ(ReadNote(r, kOwnNotes, 1, 0), (std::vector<std::string>{"premiere", "seconde"}));
  // The last argument limits the number of lines; 0 sets no limit.
  EXPECT_EQ(ReadNote(r, kOwnNotes, 1, 1), (std::vector<std::string>{"premiere"}));
  EXPECT_TRUE(HasNote(r, kOwnNotes, 2));
  // The offset is not zero, so the note exists, but its first character is already the next
  // header's '#'.
  EXPECT_EQ(ReadNote(r, kOwnNotes, 2, 0), std::vector<std::string>{});
  EXPECT_EQ(ReadNote(r, kOwnNotes, 3, 0), (std::vector<std::string>{"un"}));
}

TEST_F(NotesFilesTest, ScrambledNotesOfSlotOneReadPlain) {
  // The line ends stay outside the scrambled pieces, so lines can be split before they are
  // unscrambled. The '#' of the closing header shows only once unscrambled.
  const std::string header = ScrambleText("#GEN  1:  1  ", true);
  const std::string text = header + ScrambleText("Héb. au commencement", true) + "\r\n" +
                           ScrambleText("ligne deux", true) + "\r\n" +
                           ScrambleText("#GEN  1:  2  ", true);
  test::WriteFile("QUORIN.TAB", Index(1, {static_cast<int32_t>(header.size()), 0, 0}));
  test::WriteFile("QUORIN.NOT", text);
  OpenNotesSlot(r, "QUORIN", kSuppliedNotes);
  EXPECT_EQ(ReadNote(r, kSuppliedNotes, 1, 8),
            (std::vector<std::string>{"Héb. au commencement", "ligne deux"}));
}

TEST_F(NotesFilesTest, OffsetsOfNoNoteAndOutsideTheFiles) {
  test::WriteFile("MIENNES.TAB", Index(0, {0, -5, 9999}));
  test::WriteFile("MIENNES.NOT", "#GEN  1:  3  texte\r\n");
  OpenNotesSlot(r, "MIENNES", kOwnNotes);
  EXPECT_FALSE(HasNote(r, kOwnNotes, 1));
  EXPECT_FALSE(HasNote(r, kOwnNotes, 2));
  // Only the sign of the offset counts here; whether it lies inside the text shows when the note
  // is read.
  EXPECT_TRUE(HasNote(r, kOwnNotes, 3));
  EXPECT_EQ(ReadNote(r, kOwnNotes, 3, 0), std::vector<std::string>{});  // past the end of the text
  EXPECT_EQ(NoteOffset(r, kOwnNotes, 4), 0);                            // past the index
  EXPECT_FALSE(HasNote(r, kSuppliedNotes, 3));                          // slot 1 is closed
}

TEST_F(NotesFilesTest, SetNoteOffsetWritesTheRecordOfTheVerse) {
  test::WriteFile("MIENNES.TAB", Index(0, {0, 0, 0}));
  test::WriteFile("MIENNES.NOT", "#GEN  1:  3  texte\r\n");
  OpenNotesSlot(r, "MIENNES", kOwnNotes);
  ASSERT_TRUE(SetNoteOffset(r, kOwnNotes, 3, 13));  // the last verse: the last record
  // The new offset is used at once, without opening the slot again.
  EXPECT_EQ(ReadNote(r, kOwnNotes, 3, 0), std::vector<std::string>{"texte"});
  // The slot is still open here, so the change must have reached the file already, with the other
  // records as they were.
  EXPECT_EQ(test::ReadFile(dir / "MIENNES.TAB"), Index(0, {0, 0, 13}));
  EXPECT_FALSE(SetNoteOffset(r, kSuppliedNotes, 3, 13));  // closed slot
}

}  // namespace
}  // namespace quorin
