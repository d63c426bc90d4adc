// Rebuilding a notes file in a whole-program run: the notes text and index it writes from
// a source, the .BAK it leaves, the 8-line check, a new empty notes file, author mode, and
// the old notes left byte for byte whenever the rebuild stops or the disk refuses.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "note_files/notes_files.h"
#include "notes/notes_test_messages.h"
#include "platform/scramble.h"
#include "session/session_fixture.h"

namespace quorin {
namespace {

using test::BecomeUnprivileged;
using test::Expect;
using test::FileExists;
using test::Finish;
using test::Notices;
using test::ReadFile;
using test::Session;
using test::WriteFile;

constexpr const char* kTooLong =
    "Note de plus de 8 lignes : reconstruction arrêtée. Tapez une touche";
constexpr const char* kIndexFull = "Disque plein : index des notes incomplet";
constexpr const char* kFailed = "Erreur de lecture ou d'écriture : fichier de notes inchangé";
constexpr const char* kWriteFailed = "Erreur d'écriture : fichier de notes inchangé";

std::vector<std::pair<std::string, std::string>> NotesMessages() {
  return test::WithNotesMenu({
      {"M27", "Texte ou fichier .NOT à reconstruire : "},
      {"M28B", "Fichier absent. Créer le fichier de notes vide "},
      {"M28C", "Le fichier de notes précédent reste en service. Une touche..."},
      {"M28D", "Impossible de créer le fichier de notes"},
      {"M28E", " (O/N) ? "},
      {"M29", "Note de plus de 8 lignes : reconstruction arrêtée"},
      {"M30", "Fichier de notes à changer"},
      {"M30B", " ou "},
      {"M31", "Nom du fichier de notes (.NOT) : "},
      {"M21", "Note"},
      {"M22", "Note du verset "},
      {"M54", "trouvé"},
      {"M91", kIndexFull},
      {"M92", "ou inutilisable"},
      {"M95", kFailed},
      {"M95B", kWriteFailed},
      {"M28F", " n'est pas un fichier ordinaire"},
  });
}

// The notes menu, reached through the diagnostic commands whether slot 1 is open or not,
// and its rebuild and choose commands.
std::string Rebuild(const std::string& name_keys) {
  return "$NR" + name_keys;
}
std::string Choose(const std::string& keys) {
  return "$NC" + keys;
}

struct NotesSession {
  std::string File(const std::string& name) { return ReadFile(s.dir / name); }
  Session s{NotesMessages()};
};

std::string Header(const std::string& reference) {
  return NoteHeader(reference);
}

std::string IndexBytes(const std::vector<std::pair<int, int32_t>>& entries, int32_t flag = 0) {
  std::vector<int32_t> records(test::kStandardVerseCount + 2, 0);
  records[0] = flag;
  for (const auto& [verse, offset] : entries) records[static_cast<size_t>(verse) + 1] = offset;
  return test::NotesIndexBytes(records);
}

// Verses of GEN 1 are VerseIndex 1 to 31.
TEST(NotesRebuild, KeepsTheLaterOfTwoNotesForAVerseAndPointsTheIndexAtEachText) {
  NotesSession n;
  WriteFile(n.s.dir / "ETUDE.TXT",
            "Texte avant le premier titre\r\n"
            "#GEN 1 2 premier essai\r\n"
            "#GEN 1 3\t autre\r\nsuite\r\n"
            "#gen 1:2 ** second\r\n");
  Notices notices(n.s);
  n.s.Run(Rebuild("etude.txt<Enter>"));
  const std::string h3 = Header("GEN  1:  3"), h2 = Header("GEN  1:  2");
  const std::string text = h3 + "autre\r\nsuite\r\n" + h2 + "** second\r\n";
  EXPECT_EQ(n.File("ETUDE.NOT"), text);
  const int32_t at3 = static_cast<int32_t>(h3.size());
  const int32_t at2 = static_cast<int32_t>(text.find(h2) + h2.size());
  EXPECT_EQ(n.File("ETUDE.TAB"), IndexBytes({{2, at2}, {3, at3}}));
  EXPECT_TRUE(notices.Saw("Fichier trouvé")) << ::testing::PrintToString(notices.rows);
  // The source was no notes text: it stays, and no .BAK is made.
  EXPECT_FALSE(FileExists(n.s.dir / "ETUDE.BAK"));
  EXPECT_EQ(n.s.r.scripture().pos.v, 1) << "the position is restored";
  EXPECT_EQ(n.s.Row(25).rfind("Réf: GEN  1:  1 ", 0), 0u) << n.s.Row(25);
}

TEST(NotesRebuild, AnEmptyNoteRunningIntoTheNextHeaderIsDroppedAndAnInvalidHeaderJoinsItsNote) {
  NotesSession n;
  // As saving leaves it: a note saved with no lines has no line end after its header.
  WriteFile(n.s.dir / "MIENNES.NOT", Header("GEN  1:  1") + Header("GEN  1:  2") + "texte\r\n" +
                                         "#XYZ suite du texte\r\n" + Header("GEN  1:  4"));
  n.s.Run(Rebuild("miennes.not<Enter>"));
  const std::string text =
      Header("GEN  1:  2") + "texte\r\nXYZ suite du texte\r\n" + Header("GEN  1:  4") + "\r\n";
  EXPECT_EQ(n.File("MIENNES.NOT"), text);
  EXPECT_EQ(n.File("MIENNES.TAB"),
            IndexBytes({{2, 13}, {4, static_cast<int32_t>(text.size()) - 2}}));
}

TEST(NotesRebuild, ALongParagraphBreaksAfterCharactersThatAreNoWordCharacters) {
  NotesSession n;
  // Position 77 falls inside "efgh" and then inside "encore": each line ends after the
  // dash or the space before the word.
  const std::string line1 = std::string(70, 'a') + " bcd-";
  const std::string line2 = "efgh " + std::string(60, 'x') + " mots, ";
  const std::string line3 = "encore " + std::string(46, 'z');
  ASSERT_EQ((line1 + line2 + line3).size(), 200u);
  WriteFile(n.s.dir / "LONG.TXT", "#GEN 1 5 " + line1 + line2 + line3 + "\r\n");
  n.s.Run(Rebuild("long.txt<Enter>"));
  EXPECT_EQ(n.File("LONG.NOT"),
            Header("GEN  1:  5") + line1 + "\r\n" + line2 + "\r\n" + line3 + "\r\n");
}

TEST(NotesRebuild, AnEndOfFileMarkInANoteIsWrittenAsASpaceSoThatARebuildKeepsTheNote) {
  NotesSession n;
  // The break after 76 characters falls among the marks: a written line would begin with
  // one, which the next reading takes for the end of the line before.
  WriteFile(n.s.dir / "MARQUE.TXT",
            "#GEN 1 6 " + std::string(70, 'a') + std::string(20, '\x1a') + "fin\r\n");
  n.s.Run(Rebuild("marque.txt<Enter>"));
  const std::string text = n.File("MARQUE.NOT");
  EXPECT_EQ(text, Header("GEN  1:  6") + std::string(70, 'a') + std::string(6, ' ') + "\r\n" +
                      std::string(14, ' ') + "fin\r\n");
  n.s.Run(Rebuild("marque.not<Enter>"));
  EXPECT_EQ(n.File("MARQUE.NOT"), text);
}

// The old notes pair and backup of MINE in the directory perso, to be found again byte for
// byte.
struct OldPair {
  explicit OldPair(Session& s, const std::string& text) : s(s) {
    files = {{"MINE.NOT", text},
             {"MINE.TAB", IndexBytes({{7, 13}})},
             {"MINE.BAK", "ancienne sauvegarde\r\n"}};
    std::filesystem::create_directory(s.dir / "perso");
    for (const auto& [name, bytes] : files) WriteFile(s.dir / ("perso/" + name), bytes);
    names = Names();
  }
  std::set<std::string> Names() const {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(s.dir / "perso"))
      out.insert(e.path().filename().string());
    return out;
  }
  // What differs from before, in words; empty when nothing does.
  std::string Changes() const {
    std::string out;
    for (const auto& [name, bytes] : files)
      if (ReadFile(s.dir / ("perso/" + name)) != bytes) out += name + " changed; ";
    if (Names() != names) out += "files added or removed: " + ::testing::PrintToString(Names());
    return out;
  }
  Session& s;
  std::vector<std::pair<std::string, std::string>> files;
  std::set<std::string> names;
};

TEST(NotesRebuild, TheEightLineCheck) {
  struct Case {
    const char* what;
    std::string note;
    int lines;  // written for the note; 0 when the rebuild must stop
  };
  std::string eight = "#GEN 1 7 un\r\n";
  for (int k = 2; k <= 8; ++k) eight += "ligne " + std::to_string(k) + "\r\n";
  std::string before_header;
  for (int k = 1; k <= 9; ++k) before_header += "avant " + std::to_string(k) + "\r\n";
  const Case cases[] = {
      {"8 output lines", eight, 8},
      {"9 output lines", eight + "ligne 9\r\n", 0},
      {"a word of 77 word characters", "#GEN 1 7 " + std::string(77, 'm') + "\r\n", 0},
      {"a word of 76 word characters", "#GEN 1 7 " + std::string(76, 'm') + "\r\n", 1},
      {"9 lines before the first header", before_header + "#GEN 1 7 un\r\n", 0},
      // Counted as written: the tab is a space by then, so the word ends at 76.
      {"a tab after 76 word characters", "#GEN 1 7 " + std::string(76, 'm') + "\tx\r\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NotesSession n;
    OldPair old(n.s, c.note);
    n.s.Run(Rebuild("perso/mine.not<Enter>"));
    if (c.lines > 0) {
      const std::string text = n.File("perso/MINE.NOT");
      int ends = 0;
      for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++ends;
      EXPECT_EQ(text.rfind(Header("GEN  1:  7"), 0), 0u);
      EXPECT_EQ(ends, c.lines);
      EXPECT_EQ(n.File("perso/MINE.BAK"), c.note);
    } else {
      EXPECT_EQ(n.s.Row(24), kTooLong);
      EXPECT_EQ(old.Changes(), "");
    }
  }
}

TEST(NotesRebuild, RebuildingANotesTextKeepsTheOldTextInBakAndThePermissions) {
  NotesSession n;
  // Two saves of GEN 1:3: the index points at the second, the first lies unreferenced.
  const std::string first = Header("GEN  1:  3") + "ancien\r\n";
  const std::string old_text = first + Header("GEN  1:  3") + "nouveau\r\n";
  WriteFile(n.s.dir / "MINE.NOT", old_text);
  WriteFile(n.s.dir / "MINE.TAB", IndexBytes({{3, static_cast<int32_t>(first.size()) + 13}}));
  ::chmod((n.s.dir / "MINE.NOT").c_str(), 0600);
  ::chmod((n.s.dir / "MINE.TAB").c_str(), 0640);
  // A link where the backup goes is replaced, not written through.
  WriteFile(n.s.dir / "AUTRE", "à garder");
  std::filesystem::create_symlink("AUTRE", n.s.dir / "MINE.BAK");
  n.s.Run(Rebuild("mine.not<Enter>"));
  EXPECT_EQ(n.File("MINE.NOT"), Header("GEN  1:  3") + "nouveau\r\n");
  EXPECT_EQ(n.File("MINE.TAB"), IndexBytes({{3, 13}}));
  EXPECT_EQ(n.File("MINE.BAK"), old_text);
  EXPECT_EQ(n.File("AUTRE"), "à garder");
  auto mode = [&](const char* name) {
    struct stat st;
    ::lstat((n.s.dir / name).c_str(), &st);
    return st.st_mode & 07777;
  };
  EXPECT_EQ(mode("MINE.NOT"), 0600u);
  EXPECT_EQ(mode("MINE.TAB"), 0640u);
  EXPECT_EQ(mode("MINE.BAK"), 0600u);
}

TEST(NotesRebuild, ANameThatDoesNotExistMakesANewEmptyNotesFileWhenAnsweredYes) {
  NotesSession n;
  // Esc at the name question, then a "no", then a "yes".
  n.s.Run(Rebuild("autre<Esc>") + Rebuild("autre.not<Enter>n") + Rebuild("nouveau.txt<Enter>o"));
  EXPECT_FALSE(FileExists(n.s.dir / "AUTRE.NOT"));
  EXPECT_FALSE(FileExists(n.s.dir / "AUTRE.TAB"));
  EXPECT_EQ(n.File("NOUVEAU.NOT"), "");
  EXPECT_EQ(n.File("NOUVEAU.BAK"), "");
  EXPECT_EQ(n.File("NOUVEAU.TAB"), std::string(4 * (test::kStandardVerseCount + 2), '\0'));
}

TEST(NotesRebuild, AnExistingNotesFileIsNeverEmptiedInItsPlace) {
  NotesSession n;
  // GARDE.TXT is not there, so a new GARDE.NOT is offered: the one there stays.
  WriteFile(n.s.dir / "GARDE.NOT", "#GEN  1:  1  note\r\n");
  Notices notices(n.s);
  n.s.Run(Rebuild("garde.txt<Enter>o"));
  EXPECT_TRUE(notices.Saw("Impossible de créer le fichier de notes"))
      << ::testing::PrintToString(notices.rows);
  EXPECT_EQ(n.File("GARDE.NOT"), "#GEN  1:  1  note\r\n");
  EXPECT_FALSE(FileExists(n.s.dir / "GARDE.TAB"));
}

TEST(NotesRebuild, ADirectoryAFifoOrADeviceIsRefusedAsNoFileAndNothingIsCreated) {
  struct Case {
    const char* what;
    const char* typed;
    const char* shown;
    void (*make)(const std::filesystem::path&);
  };
  const Case cases[] = {
      // (A bare directory name is a mask: the file selector lists it.)
      {"a directory", "rep.not", "REP.NOT",
       [](const std::filesystem::path& d) { std::filesystem::create_directory(d / "REP.NOT"); }},
      {"a FIFO", "tube.txt", "TUBE.TXT",
       [](const std::filesystem::path& d) { ::mkfifo((d / "TUBE.TXT").c_str(), 0600); }},
      {"a device", "nul.txt", "NUL.TXT",
       [](const std::filesystem::path& d) {
         std::filesystem::create_symlink("/dev/null", d / "NUL.TXT");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NotesSession n;
    c.make(n.s.dir.path());
    Notices notices(n.s);
    // A "o" would answer an offer to create the notes file; here it reaches the main loop.
    n.s.Run(Rebuild(std::string(c.typed) + "<Enter>o"));
    EXPECT_TRUE(notices.Saw(std::string(c.shown) + " n'est pas un fichier ordinaire"))
        << ::testing::PrintToString(notices.rows);
    const std::string base = std::string(c.shown).substr(0, std::string(c.shown).find('.'));
    EXPECT_FALSE(FileExists(n.s.dir / (base + ".TAB")));
    if (std::string(c.shown) != base + ".NOT") {
      EXPECT_FALSE(FileExists(n.s.dir / (base + ".NOT")));
    }
  }
}

TEST(NotesRebuild, AuthorModeScramblesTheTextForSlotOneWhichSlotTwoRefuses) {
  NotesSession n;
  WriteFile(n.s.dir / "AUTEUR.TXT", "#GEN 1 9 Une note\r\nsur deux lignes\r\n");
  Notices notices(n.s);
  // Author mode on, the rebuild, slot 2 refusing the file, slot 1 taking it, and the note
  // of GEN 1:9 shown from slot 1.
  n.s.Run("$X" + Rebuild("auteur.txt<Enter>") + Choose("*auteur<Enter> ") +
          Choose("°auteur<Enter>") + "Vgen 1 9<Enter>°");
  const std::string h = Header("GEN  1:  9");
  EXPECT_EQ(n.File("AUTEUR.NOT"), ScrambleText(h, true) + ScrambleText("Une note", true) + "\r\n" +
                                      ScrambleText("sur deux lignes", true) + "\r\n");
  EXPECT_EQ(n.File("AUTEUR.TAB"), IndexBytes({{9, 13}}, 1));
  EXPECT_TRUE(notices.Saw("Fichier AUTEUR.NOT introuvable ou inutilisable"))
      << ::testing::PrintToString(notices.rows);
  const std::string screen = n.s.Screen();
  EXPECT_NE(screen.find("GEN  1:  9 °"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Une note"), std::string::npos) << screen;
  EXPECT_NE(screen.find("sur deux lignes"), std::string::npos) << screen;
}

TEST(NotesChoose, ASlotIsPointedAtAnotherNotesFileOrKeepsItsOwn) {
  NotesSession n;
  std::filesystem::create_directory(n.s.dir / "notes");
  WriteFile(n.s.dir / "notes/MINE.NOT", Header("GEN  1:  2") + "texte\r\n");
  WriteFile(n.s.dir / "notes/MINE.TAB", IndexBytes({{2, 13}}));
  Notices notices(n.s);
  // The slot asked for, a name without extension taking .NOT; then a name that cannot be
  // used, the slot going back to the file it had; then the note of GEN 1:2 from slot 2.
  n.s.Run(Choose("*notes/mine<Enter>") + Choose("*absent<Enter> ") + "<Right>*");
  EXPECT_TRUE(notices.Saw("Fichier ABSENT.NOT introuvable ou inutilisable"))
      << ::testing::PrintToString(notices.rows);
  const std::string screen = n.s.Screen();
  EXPECT_NE(screen.find("GEN  1:  2 *"), std::string::npos) << screen;
  EXPECT_NE(screen.find("texte"), std::string::npos) << screen;

  NotesSession esc;  // Esc for slot 2 says the previous file stays, and waits for a key
  esc.s.Run(Choose("*<Esc>"));
  EXPECT_EQ(esc.s.Row(24), "Le fichier de notes précédent reste en service. Une touche...");
}

// Random sources: every rebuild either stops with nothing written, or gives a notes file
// whose every note is pointed at by its verse's entry, has at most 8 lines of at most 76
// characters, and comes back the same when rebuilt again.
std::string RandomSource(std::mt19937& rng) {
  static const char* const kPieces[] = {
      "#GEN 1 5 ", "#gen 3:2", "#1ro 2 3 ", "#exo 1 0 ", "#jud 1 3", "#xyz ", "#", "#  12 ",
      " ",         "  ",       "\t",        ",",         "-",        "°",     "*", "!",
      "\r\n",      "\n",       "\r",        "\x1A",      "é",        "(",     "«"};
  std::uniform_int_distribution<int> pick(0, 2 * static_cast<int>(std::size(kPieces)) - 1);
  std::uniform_int_distribution<int> word_length(1, 12), long_word(60, 78), count(0, 40);
  std::string out;
  for (int n = count(rng); n > 0; --n) {
    const int k = pick(rng);
    if (k < static_cast<int>(std::size(kPieces))) {
      out += kPieces[k];
    } else {
      const int len = rng() % 40 == 0 ? long_word(rng) : word_length(rng);
      for (int i = 0; i < len; ++i) out.push_back(static_cast<char>('a' + (i * 7 + k) % 26));
    }
  }
  return out;
}

// What is wrong with the rebuilt pair; empty when nothing is.
std::string CheckRebuilt(const std::string& text, const std::string& tab) {
  if (tab.size() != 4 * (test::kStandardVerseCount + 2)) return "index size";
  std::string out;
  size_t headers = 0;
  for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1)) ++headers;
  size_t entries = 0;
  for (size_t record = 2; record * 4 < tab.size(); ++record) {
    uint32_t u = 0;
    for (int k = 3; k >= 0; --k) u = u << 8 | static_cast<uint8_t>(tab[4 * record + k]);
    const int32_t offset = static_cast<int32_t>(u);
    if (offset == 0) continue;
    ++entries;
    if (offset < 13 || static_cast<size_t>(offset) > text.size() || text[offset - 13] != '#' ||
        text.compare(offset - 2, 2, "  ") != 0)
      return "entry " + std::to_string(record) + " points at no header";
    size_t lines = 0, from = static_cast<size_t>(offset);
    while (from < text.size() && text[from] != '#') {
      const size_t end = text.find("\r\n", from);
      if (end == std::string::npos) return "a line without its end";
      if (end - from > 76) return "a line of " + std::to_string(end - from);
      ++lines;
      from = end + 2;
    }
    if (lines == 0 || lines > 8) out += std::to_string(lines) + " lines; ";
  }
  if (entries != headers)
    out += "headers " + std::to_string(headers) + ", entries " + std::to_string(entries) + "; ";
  return out;
}

TEST(NotesRebuild, RandomSourcesGiveNotesThatReadBackAndRebuildTheSame) {
  NotesSession n;
  std::mt19937 rng(20240611);
  constexpr int kSources = 40;
  std::string keys;
  for (int k = 0; k < kSources; ++k) {
    WriteFile(n.s.dir / ("SRC" + std::to_string(k) + ".TXT"), RandomSource(rng));
    // The space answers the question of a rebuild that stops, the "n" the offer to create
    // the notes file that such a rebuild did not write; elsewhere they do nothing.
    keys += Rebuild("src" + std::to_string(k) + ".txt<Enter> ");
    keys += Rebuild("src" + std::to_string(k) + ".not<Enter> n");
  }
  n.s.Run(keys);
  int written = 0;
  for (int k = 0; k < kSources; ++k) {
    const std::string base = "SRC" + std::to_string(k);
    SCOPED_TRACE(base + ": " + ::testing::PrintToString(n.File(base + ".TXT")));
    if (!FileExists(n.s.dir / (base + ".NOT"))) {
      EXPECT_FALSE(FileExists(n.s.dir / (base + ".TAB")));
      continue;
    }
    ++written;
    const std::string text = n.File(base + ".NOT");
    EXPECT_EQ(CheckRebuilt(text, n.File(base + ".TAB")), "");
    EXPECT_EQ(n.File(base + ".BAK"), text) << "a second rebuild changed it";
  }
  EXPECT_GT(written, kSources / 2) << written;
  EXPECT_LT(written, kSources) << "no source stopped the rebuild";
}

// Failures, each in a child process that may lower its file-size limit or drop root.

const std::string kOldText =
    Header("GEN  1:  7") + "une note\r\n" + Header("GEN  1:  7") + "plus tard\r\n";

// The rebuild of MINE.NOT under `fault`, with the notice it must show.
std::string RebuildFails(const std::string& notice, void (*fault)(NotesSession&)) {
  NotesSession n;
  OldPair old(n.s, kOldText);
  fault(n);
  Notices notices(n.s);
  n.s.Run(Rebuild("perso/mine.not<Enter>"));
  ::chmod((n.s.dir / "perso").c_str(), 0755);
  return Expect(notices.Saw(notice), "notices: " + ::testing::PrintToString(notices.rows)) +
         Expect(old.Changes().empty(), old.Changes());
}

TEST(NotesRebuildFailureDeathTest, TheOldNotesStayWhenTheDiskRefuses) {
  struct Case {
    const char* what;
    const char* notice;
    void (*fault)(NotesSession&);
  };
  const Case cases[] = {
      {"a file-size limit during the index fill", kIndexFull,
       [](NotesSession&) {
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit rl;
         ::getrlimit(RLIMIT_FSIZE, &rl);
         rl.rlim_cur = 1000;  // the text fits, the index does not
         ::setrlimit(RLIMIT_FSIZE, &rl);
       }},
      {"a full disk during the index fill", kIndexFull,
       [](NotesSession& n) {
         n.s.pf.file_faults.Add({"MINE.TAB", FileOp::kWrite, 100, ENOSPC});
       }},
      {"an I/O error on the index's sync", kWriteFailed,
       [](NotesSession& n) {
         n.s.pf.file_faults.Add({"MINE.TAB", FileOp::kSync, 0, EIO});
       }},
      {"a full disk at the index's sync", kIndexFull,
       [](NotesSession& n) {
         n.s.pf.file_faults.Add({"MINE.TAB", FileOp::kSync, 0, ENOSPC});
       }},
      {"a write error in the middle of the text", kWriteFailed,
       [](NotesSession& n) {
         n.s.pf.file_faults.Add({"MINE.NOT", FileOp::kWrite, 10, EIO});
       }},
      {"a flush that fails", kWriteFailed,
       [](NotesSession& n) {
         n.s.pf.file_faults.Add({"MINE.NOT", FileOp::kFlush, 0, EIO});
       }},
      {"a read error in the source", kFailed,
       [](NotesSession& n) {
         n.s.pf.file_faults.Add({"MINE.NOT", FileOp::kRead, 20, EIO});
       }},
      {"a read-only directory", kWriteFailed,
       [](NotesSession& n) {
         if (!BecomeUnprivileged(n.s.dir.path())) Finish("could not drop root\n");
         ::chmod((n.s.dir / "perso").c_str(), 0555);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(Finish(RebuildFails(c.notice, c.fault)), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace quorin
