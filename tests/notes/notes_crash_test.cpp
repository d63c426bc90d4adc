// Kills in the middle of the notes writers: a rebuild or a save ended, in a child process,
// before each of its steps on the disk in turn (writes, syncs, renames, removals, the copy
// to .BAK). After each, the slot is opened and every note read: each is the one the user
// had or the one the writer was making, never another verse's; and the next rebuild
// leaves none of the killed writer's temporaries behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "note_files/notes_files.h"
#include "note_files/notes_state.h"
#include "notes/notes_test_messages.h"
#include "session/session_fixture.h"

namespace quorin {
namespace {

using test::NotesIndexBytes;
using test::ReadFile;
using test::Session;
using test::WriteFile;
using Notes = std::map<int32_t, std::vector<std::string>>;  // verse -> its note's lines

std::vector<std::pair<std::string, std::string>> Messages() {
  return test::WithNotesMenu({
      {"M21", "Note"},
      {"M22", "Note du verset "},
      {"M26", "Enregistrer la note"},
      {"M27", "Texte ou fichier .NOT à reconstruire : "},
      {"M28E", " (O/N) ? "},
      {"M30", "Fichier de notes à changer"},
      {"M30B", " ou "},
      {"M31", "Nom du fichier de notes (.NOT) : "},
      {"M54", "trouvé"},
  });
}

std::string Reference(int32_t verse) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "GEN  1:%3d", verse);
  return buf;
}

std::string Record(int32_t verse, const std::string& line) {
  return NoteHeader(Reference(verse)) + line + "\r\n";
}

// MINE.NOT and MINE.TAB in perso: notes for verses 1 to 31 of GEN 1, each saved twice, the
// earlier version left unreferenced in front of the later one, as saving leaves them; so a
// rebuild moves every note, and a new index over the old text points into other notes.
// With `unindexed`, one more record for verse 5 ends the text: a save killed before its
// index entry was written, which the user never saw.
struct OldNotes {
  explicit OldNotes(bool unindexed) {
    std::vector<int32_t> index(test::kStandardVerseCount + 2, 0);
    for (int32_t v = 1; v <= test::kGen1Verses; ++v) {
      text += Record(v, "brouillon " + std::to_string(v));
      index[static_cast<size_t>(v) + 1] = static_cast<int32_t>(text.size() + 13);
      text += Record(v, "note du verset " + std::to_string(v));
      notes[v] = {"note du verset " + std::to_string(v)};
    }
    if (unindexed) text += Record(5, "jamais vue");
    tab = NotesIndexBytes(index);
  }
  void Write(const std::filesystem::path& dir) const {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    WriteFile(dir / "MINE.NOT", text);
    WriteFile(dir / "MINE.TAB", tab);
  }
  std::string text, tab;
  Notes notes;
};

// Runs the keys in a child process that the file layer ends before its step-th step (0:
// never). Gives the steps the run made when it was not ended, or 0 when it was.
uint64_t RunKilledAt(Session& s, const std::string& keys, uint64_t step) {
  const std::filesystem::path count = s.dir / "steps";
  std::filesystem::remove(count);
  const pid_t pid = ::fork();
  if (pid == 0) {
    s.pf.file_faults.CrashAtStep(step);
    s.Run(keys);
    WriteFile(count, std::to_string(s.pf.file_faults.steps()));
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCrashStepStatus) return 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended otherwise";
  return std::stoull(ReadFile(count));
}

// Every note of slot 2 opened on perso/MINE, as the reader shows it; an empty map when the
// slot does not open.
Notes ReadEveryNote(Session& s) {
  OpenNotesSlot(s.r, "perso/MINE", kOwnNotes);
  Notes out;
  if (!s.r.notes().slot(kOwnNotes).open) return out;
  for (int32_t v = 1; v <= test::kStandardVerseCount; ++v)
    if (HasNote(s.r, kOwnNotes, v)) out[v] = ReadNote(s.r, kOwnNotes, v, 0);
  OpenNotesSlot(s.r, "", kOwnNotes);
  return out;
}

std::set<std::string> Files(const std::filesystem::path& dir) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    out.insert(e.path().filename().string());
  return out;
}

const std::string kRebuild = "$NRperso/mine.not<Enter>";

// The rebuild killed at each step, with and without an unindexed record at the end: the
// pair found afterwards is the old one or the new one, byte for byte, and its notes are
// those the user saw (the unindexed record never among them).
TEST(NotesCrash, ARebuildKilledAtAnyStepLeavesTheOldPairOrTheNew) {
  for (const bool unindexed : {false, true}) {
    SCOPED_TRACE(unindexed ? "with an unindexed record" : "superseded records only");
    Session s{Messages()};
    const OldNotes old(unindexed);
    const std::filesystem::path dir = s.dir / "perso";
    old.Write(dir);
    const uint64_t steps = RunKilledAt(s, kRebuild, 0);
    ASSERT_GT(steps, 10u) << "the rebuild ran";
    const std::string new_text = ReadFile(dir / "MINE.NOT"), new_tab = ReadFile(dir / "MINE.TAB");
    ASSERT_NE(new_text, old.text);
    EXPECT_EQ(ReadEveryNote(s), old.notes) << "the rebuild kept what the index showed";

    int old_seen = 0, new_seen = 0;
    for (uint64_t step = 1; step <= steps; ++step) {
      SCOPED_TRACE("killed before step " + std::to_string(step));
      old.Write(dir);
      ASSERT_EQ(RunKilledAt(s, kRebuild, step), 0u);
      EXPECT_EQ(ReadEveryNote(s), old.notes);
      const std::string text = ReadFile(dir / "MINE.NOT"), tab = ReadFile(dir / "MINE.TAB");
      const bool is_old = text == old.text && tab == old.tab;
      const bool is_new = text == new_text && tab == new_tab;
      EXPECT_TRUE(is_old || is_new) << "a pair of one old and one new file";
      old_seen += is_old;
      new_seen += is_new;
      if (test::FileExists(dir / "MINE.BAK")) {
        EXPECT_EQ(ReadFile(dir / "MINE.BAK"), old.text);
      }

      // The next rebuild removes what the killed one left, and only that.
      const std::set<std::string> others = {".MINE.NOTES", ".MINE.TAB.pas-un", ".AUTRE.TAB.1a2b3c"};
      for (const std::string& name : others) WriteFile(dir / name, "à garder");
      ASSERT_GT(RunKilledAt(s, kRebuild, 0), 0u);
      std::set<std::string> expected = others;
      expected.insert({"MINE.BAK", "MINE.NOT", "MINE.TAB"});
      EXPECT_EQ(Files(dir), expected);
      EXPECT_EQ(ReadEveryNote(s), old.notes);
    }
    EXPECT_GT(old_seen, 0);
    EXPECT_GT(new_seen, 0) << "no kill fell after the switch";
  }
}

// A save killed at each step: verse 5's note is the one it had or the new one, every
// other note is as it was, and so it stays through the next rebuild.
TEST(NotesCrash, ASaveKilledAtAnyStepLeavesTheOldNoteOrTheNewThroughTheNextRebuild) {
  Session s{Messages()};
  const OldNotes old(false);
  const std::filesystem::path dir = s.dir / "perso";
  const std::string save = "$NC*perso/mine<Enter>$NEgen 1 5<Enter>neuf <Esc>O";
  old.Write(dir);
  const uint64_t steps = RunKilledAt(s, save, 0);
  ASSERT_GT(steps, 1u);
  Notes saved = ReadEveryNote(s);
  ASSERT_NE(saved, old.notes) << "the save changed the note";
  saved.erase(5);
  Notes others = old.notes;
  others.erase(5);
  ASSERT_EQ(saved, others);
  const std::vector<std::string> new_note = ReadEveryNote(s)[5];

  for (uint64_t step = 1; step <= steps; ++step) {
    SCOPED_TRACE("killed before step " + std::to_string(step));
    old.Write(dir);
    ASSERT_EQ(RunKilledAt(s, save, step), 0u);
    Notes seen = ReadEveryNote(s);
    const std::vector<std::string> note5 = seen[5];
    EXPECT_TRUE(note5 == old.notes.at(5) || note5 == new_note) << ::testing::PrintToString(note5);
    seen.erase(5);
    EXPECT_EQ(seen, others);
    ASSERT_GT(RunKilledAt(s, kRebuild, 0), 0u);
    EXPECT_EQ(ReadEveryNote(s)[5], note5) << "the rebuild kept the note the reader showed";
  }
}

}  // namespace
}  // namespace quorin
