// A notes pair rebuilt from a text of the user's: the text read in its own encoding (UTF-8,
// else cp437), and an existing pair's text kept as the base name's .BAK, whichever text the
// new pair comes from, that .BAK included.
#include <gtest/gtest.h>

#include <string>

#include "note_files/notes_files.h"
#include "notes/notes_test_messages.h"
#include "platform/cp437.h"
#include "session/session_fixture.h"

namespace quorin::test {
namespace {

struct Case {
  const char* source;  // what the rebuild reads
  std::string source_text;
};

TEST(NotesPairBackup, ARebuildFromATextKeepsTheOldPairsTextAsBak) {
  const std::string old_text = NoteHeader("GEN  1:  2") + "ancienne note\r\n";
  const std::string new_source = "#gen 1 3 nouvelle note\r\n";
  const std::vector<Case> cases = {
      {"MIENNES.TXT", new_source},
      // The .BAK of an earlier rebuild, read back: it becomes the pair, and the pair it
      // replaces takes its place as .BAK.
      {"MIENNES.BAK", new_source},
  };
  for (const Case& c : cases) {
    Session s(WithNotesMenu({{"M54", "trouvé"}}));
    WriteFile("MIENNES.NOT", old_text);
    WriteFile("MIENNES.TAB", std::string(4 * (kStandardVerseCount + 2), '\0'));
    WriteFile(c.source, c.source_text);
    s.Run(std::string("$NR") + c.source + "<Enter>");
    EXPECT_EQ(ReadFile("MIENNES.NOT"), NoteHeader("GEN  1:  3") + "nouvelle note\r\n") << c.source;
    EXPECT_EQ(ReadFile("MIENNES.BAK"), old_text) << c.source;
  }
}

TEST(NotesRebuildSource, AUtf8TextIsConvertedAsTheTextIsAndShowsItsAccents) {
  struct Case {
    const char* what;
    std::string source;
    std::string note;  // as the note window shows it
  };
  const std::vector<Case> cases = {
      {"UTF-8, LF", "#gen 1 2 Lumière, œuvre « créée » — ici…\n",
       "Lumière, oeuvre « créée » - ici..."},
      {"cp437, as it always was", Utf8ToCp437("#gen 1 2 Lumière, « créée »\r\n"),
       "Lumière, « créée »"},
  };
  for (const Case& c : cases) {
    Session s(WithNotesMenu({{"M54", "trouvé"}}));
    WriteFile("MIENNES.TXT", c.source);
    s.Run("$NRmiennes.txt<Enter>$NC*MIENNES<Enter><Right>*");
    EXPECT_EQ(ReadFile("MIENNES.NOT"), NoteHeader("GEN  1:  2") + Utf8ToCp437(c.note) + "\r\n")
        << c.what;
    EXPECT_NE(s.Screen().find(c.note), std::string::npos) << c.what << "\n" << s.Screen();
  }
}

}  // namespace
}  // namespace quorin::test
