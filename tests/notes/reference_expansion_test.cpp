// Reference expansion typed into the whole program ("$R"): the rewritten text, its .BAK,
// the delimiters, long lines, refused names, French references, and the former text kept
// whole when the disk refuses.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/command_mode.h"
#include "notes/notes_test_messages.h"
#include "platform/cp437.h"
#include "platform/user_text.h"
#include "session/session_fixture.h"
#include "tools/quorinmk/builder.h"

namespace quorin {
namespace {

using test::BecomeUnprivileged;
using test::FileExists;
using test::Finish;
using test::Notices;
using test::ReadFile;
using test::Session;
using test::WriteFile;

// Used both as catalogue text and as expected notice, so a change of wording here keeps the two in
// step.
constexpr const char* kNotOpened = "Fichier non ouvert : commande abandonnée";
constexpr const char* kFailed = "Erreur de lecture ou d'écriture : texte inchangé";

// The notes menu texts are needed as well, since one test goes through that menu before it types
// "$R".
std::vector<std::pair<std::string, std::string>> ExpansionMessages() {
  return test::WithNotesMenu({
      {"M28", kNotOpened},
      {"M42", "Texte où développer les références : "},
      {"M43", "Délimiteur d'ouverture : "},
      {"M44", "Délimiteur de fermeture : "},
      {"M96", kFailed},
  });
}

// "$R", the name, and Enter at both delimiter questions (the defaults "($V" and ")").
std::string Expand(const std::string& name) {
  return "$R" + name + "<Enter><Enter><Enter>";
}

// The expanded verse brings its own line end, so whatever follows the reference in the text starts
// a new line: "x ($Vgen 1 2) y" becomes "x ", the verse, CR LF, then " y".
const std::string kGen12 = "GEN  1:  2  Verset deux de GEN.\r\n";
const std::string kGen13 = "GEN  1:  3  Verset trois de GEN.\r\n";
const std::string k1Ro23 = "1RO  2:  3  Verset trois de 1 RO.\r\n";

TEST(ReferenceExpansion, ReferencesAreReplacedInOrderAndTheLastOneStaysCurrent) {
  Session s(ExpansionMessages());
  const std::string before =
      "Voir ($Vgen 1 2) et ($V1ro 2 3) fin.\r\n"
      "Lire ($Vgen 1 3 puis la suite\r\n"
      "a($Vxyz)b\r\n"
      "sans référence\n";
  WriteFile(s.dir / "TEXTE.TXT", before);
  ::chmod((s.dir / "TEXTE.TXT").c_str(), 0640);
  s.Run(Expand("texte.txt"));
  EXPECT_EQ(ReadFile(s.dir / "TEXTE.TXT"), "Voir " + kGen12 + " et " + k1Ro23 + " fin.\r\n" +
                                               "Lire " + kGen13 + " puis la suite\r\n" +
                                               "ab\r\n"
                                               "sans référence\n");
  EXPECT_EQ(ReadFile(s.dir / "TEXTE.BAK"), before);
  struct stat st;
  ::stat((s.dir / "TEXTE.TXT").c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The last expanded verse is current: the position did not go back.
  EXPECT_EQ(s.r.scripture().pos.v, 1 + 2);
  EXPECT_EQ(s.Row(25).rfind("Réf: GEN  1:  3 ", 0), 0u) << s.Row(25);
}

TEST(ReferenceExpansion, ARangeOrAListGivesEveryVerseItNames) {
  Session s(ExpansionMessages());
  WriteFile(s.dir / "TEXTE.TXT",
            "A ($Vgen 1 2-3) B ($Vgen 1 3; 1ro 2 3) C ($V2 2-1)\r\n"
            "D ($Vgen 1 2-3 fin\r\n");
  s.Run(Expand("texte.txt"));
  // A reference without a book reads on from the last verse written; an end before its
  // start is the start; without its closing delimiter a range ends where the parser stops.
  EXPECT_EQ(ReadFile(s.dir / "TEXTE.TXT"), "A " + kGen12 + kGen13 + " B " + kGen13 + k1Ro23 +
                                               " C 1RO  2:  2  Verset deux de 1 RO.\r\n\r\n" +
                                               "D " + kGen12 + kGen13 + " fin\r\n");
}

TEST(ReferenceExpansion, ASecondRunKeepsInBakOnlyTheTextBeforeIt) {
  Session s(ExpansionMessages());
  WriteFile(s.dir / "TEXTE.TXT", "($Vgen 1 2)\r\n");
  // A link at the backup name is replaced, not written through.
  WriteFile(s.dir / "AUTRE", "à garder");
  std::filesystem::create_symlink("AUTRE", s.dir / "TEXTE.BAK");
  // The first run puts the typed reference in the .BAK. The second finds nothing left to expand,
  // yet replaces that backup with the already expanded text, so both files end up equal.
  s.Run(Expand("texte.txt") + Expand("texte.txt"));
  EXPECT_EQ(ReadFile(s.dir / "TEXTE.BAK"), kGen12 + "\r\n");
  EXPECT_EQ(ReadFile(s.dir / "TEXTE.TXT"), kGen12 + "\r\n");
  EXPECT_EQ(ReadFile(s.dir / "AUTRE"), "à garder");
}

TEST(ReferenceExpansion, EscAtADelimiterQuestionKeepsItsDefault) {
  struct Case {
    const char* keys;  // at the two delimiter questions
    const char* line;
  };
  // Esc keeps the default of its own question only: in the first case "($V" stays and "]" closes,
  // in the second "{" opens and ")" stays. The three lines therefore give the same result.
  const Case cases[] = {
      {"<Esc>]<Enter>", "x ($Vgen 1 2] y"},
      {"{<Enter><Esc>", "x {gen 1 2) y"},
      {"<Enter><Enter>", "x ($Vgen 1 2) y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s(ExpansionMessages());
    WriteFile(s.dir / "TEXTE.TXT", std::string(c.line) + "\r\n");
    s.Run(std::string("$Rtexte.txt<Enter>") + c.keys);
    EXPECT_EQ(ReadFile(s.dir / "TEXTE.TXT"), "x " + kGen12 + " y\r\n");
  }
}

TEST(ReferenceExpansion, TheNotesMenuReachesItThroughDollar) {
  Session s(ExpansionMessages());
  WriteFile(s.dir / "TEXTE.TXT", "x ($Vgen 1 2) y\r\n");
  // The keys are "$N$Rtexte.txt" and so on: the second dollar is typed while the menu is open, and
  // must still lead to the expansion.
  s.Run("$N" + Expand("texte.txt"));
  EXPECT_EQ(ReadFile(s.dir / "TEXTE.TXT"), "x " + kGen12 + " y\r\n");
}

TEST(ReferenceExpansion, LinesAreCopiedWholeWithTheirOwnLineEnds) {
  struct Case {
    const char* what;
    std::string before, after;
  };
  const std::string y300(300, 'y');
  const std::vector<Case> cases = {
      {"a long line, a reference past its 255th character", y300 + "($Vgen 1 2)\r\nfin\r\n",
       y300 + kGen12 + "\r\nfin\r\n"},
      // The verse's own line end follows the line's.
      {"LF, CR and none", "a($Vgen 1 2)b\nc\rd($Vgen 1 3)",
       "aGEN  1:  2  Verset deux de GEN.\nb\nc\rdGEN  1:  3  Verset trois de GEN.\n"},
      {"a text without any line end takes LF", "($Vgen 1 2)", "GEN  1:  2  Verset deux de GEN.\n"},
      {"cp437 and no line end: CR LF", "\x82($Vgen 1 2)", "\x82" + kGen12},
      {"what follows an end-of-file mark stays", "a($Vgen 1 2)\x1a($Vgen 1 3)\r\nz\xff\r\n",
       "a" + kGen12 + "\x1a($Vgen 1 3)\r\nz\xff\r\n"},
  };
  for (const Case& c : cases) {
    Session s(ExpansionMessages());
    WriteFile(s.dir / "LONG.TXT", c.before);
    s.Run(Expand("long.txt"));
    EXPECT_EQ(ReadFile(s.dir / "LONG.TXT"), c.after) << c.what;
    EXPECT_EQ(ReadFile(s.dir / "LONG.BAK"), c.before) << c.what;
  }
}

TEST(ReferenceExpansion, NamesThatAreNoTextFileAreRefused) {
  Session s(ExpansionMessages());
  std::filesystem::create_directory(s.dir / "REP.D");
  // Asserted because a FIFO that was not created would be refused as a missing file, with the same
  // message, and the case would prove nothing.
  ASSERT_EQ(::mkfifo((s.dir / "TUBE.F").c_str(), 0600), 0);
  WriteFile(s.dir / "SOI.BAK", "($Vgen 1 2)\r\n");
  Notices notices(s);
  // A directory, a FIFO (never waited on), a missing file, Esc, and a file that would be
  // its own backup.
  s.Run(Expand("rep.d") + Expand("tube.f") + Expand("absent.txt") + "$R<Esc>" + Expand("soi.bak"));
  // One refusal for each of the five attempts; a lower count means that one was accepted or stayed
  // silent.
  EXPECT_EQ(std::count(notices.rows.begin(), notices.rows.end(), kNotOpened), 5)
      << ::testing::PrintToString(notices.rows);
  EXPECT_EQ(ReadFile(s.dir / "SOI.BAK"), "($Vgen 1 2)\r\n");
}

TEST(ReferenceExpansion, FrenchReferencesInTheFrenchText) {
  std::vector<mk::Verse> all, verses;
  std::string error;
  if (!mk::ReadTsvFile(test::FrenchCorpusPath(), &all, &error)) GTEST_SKIP() << error;
  // 1 Rois and Jean, chapters 1 to 3, as books 1 and 2.
  for (const mk::Verse& v : all)
    if ((v.book == 11 || v.book == 43) && v.chapter <= 3) {
      verses.push_back(v);
      verses.back().book = v.book == 11 ? 1 : 2;
    }
  mk::BuildOptions options;
  options.books = {"1RO", "JEA"};
  Session s(ExpansionMessages(), verses, options);
  // Plain ASCII is UTF-8 too: the verses come in UTF-8.
  WriteFile(s.dir / "SERMON.TXT", "Car ($Vjean 3 16) et ($V1 rois 3 4)\r\n");
  s.Run(Expand("sermon.txt"));
  const std::string text = test::ReadFile(s.dir / "SERMON.TXT");
  EXPECT_EQ(text.rfind("Car JEA  3: 16  Car Dieu a tant aimé le monde", 0), 0u) << text;
  EXPECT_NE(text.find(" et 1RO  3:  4  Le roi se rendit à Gabaon"), std::string::npos) << text;
}

// What the shell's --show writes for the references, from the data set of the current
// directory.
std::string Exported(const std::vector<std::string>& references) {
  std::vector<std::string> args = {"--show"};
  args.insert(args.end(), references.begin(), references.end());
  args.insert(args.end(), {"--data", "."});
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(RunCommandMode(args, out, err), 0);
  std::fclose(out);
  std::fclose(err);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

TEST(ReferenceExpansion, AUtf8SermonGetsItsVersesInUtf8AndACp437OneInCp437) {
  std::vector<mk::Verse> all, verses;
  std::string error;
  if (!mk::ReadTsvFile(test::FrenchCorpusPath(), &all, &error)) GTEST_SKIP() << error;
  // Ésaïe to chapter 53 and Hébreux to chapter 11, as books 1 and 2.
  for (const mk::Verse& v : all)
    if ((v.book == 23 && v.chapter <= 53) || (v.book == 58 && v.chapter <= 11)) {
      verses.push_back(v);
      verses.back().book = v.book == 23 ? 1 : 2;
    }
  mk::BuildOptions options;
  options.books = {"ESA", "HEB"};
  const std::string long_line = "Préambule : " + std::string(288, 'x');
  const std::string sermon = "Le serviteur ($Vésaïe 53 5), puis ($VHébreux 11 1) : la foi.\n" +
                             long_line + "\n« Amen » œuvre.\n";
  const std::string esa = "ESA 53:  5  Mais il était blessé pour nos péchés";
  const std::string heb = "HEB 11:  1  Or la foi est une ferme assurance";
  {
    Session s(ExpansionMessages(), verses, options);
    WriteFile(s.dir / "SERMON.TXT", sermon);
    s.Run(Expand("sermon.txt"));
    const std::string text = ReadFile(s.dir / "SERMON.TXT");
    const std::string expected = "Le serviteur " + Exported({"ésaïe 53 5"}) + ", puis " +
                                 Exported({"hébreux 11 1"}) + " : la foi.\n" + long_line +
                                 "\n« Amen » œuvre.\n";
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(IsUtf8(text));
    EXPECT_NE(expected.find(esa), std::string::npos) << expected;
    EXPECT_NE(expected.find(heb), std::string::npos) << expected;
    EXPECT_EQ(ReadFile(s.dir / "SERMON.BAK"), sermon);
  }
  {
    // The same in cp437: cp437 verses, as the file output of the display gives them, the
    // line ends still LF.
    Session s(ExpansionMessages(), verses, options);
    const std::string cp437 = Utf8ToCp437(
        "Le serviteur ($Vésaïe 53 5), puis ($VHébreux 11 1) : la foi.\n" + long_line + "\n");
    WriteFile(s.dir / "SERMON.TXT", cp437);
    s.Run(Expand("sermon.txt"));
    const std::string expected =
        Utf8ToCp437("Le serviteur " + Exported({"ésaïe 53 5"}) + ", puis " +
                    Exported({"hébreux 11 1"}) + " : la foi.\n" + long_line + "\n");
    EXPECT_EQ(ReadFile(s.dir / "SERMON.TXT"), expected);
    EXPECT_NE(expected.find(Utf8ToCp437(esa)), std::string::npos);
  }
}

// Failures, each in a child process that may lower its file-size limit or drop root.

// The text lies in a directory of its own, which the read-only case makes read-only.
std::string ExpansionFails(void (*fault)(Session&)) {
  Session s(ExpansionMessages());
  std::filesystem::create_directory(s.dir / "etudes");
  std::string before;
  // k % 30 + 1 stays within verses 1 to 30, which exist in GEN 1: k = 1 gives 2, k = 30 gives 1, k
  // = 40 gives 11.
  for (int k = 1; k <= 40; ++k) before += "ligne ($Vgen 1 " + std::to_string(k % 30 + 1) + ")\r\n";
  WriteFile(s.dir / "etudes/TEXTE.TXT", before);
  // An earlier backup is there so that a run which replaces it before the new text is complete
  // gets noticed.
  WriteFile(s.dir / "etudes/TEXTE.BAK", "ancienne sauvegarde");
  auto names = [&] {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(s.dir / "etudes"))
      out.insert(e.path().filename().string());
    return out;
  };
  const std::set<std::string> names_before = names();
  // Applied only once the files are written and listed, as a size limit or a read-only directory
  // could spoil the preparation itself.
  fault(s);
  Notices notices(s);
  s.Run(Expand("etudes/texte.txt"));
  ::chmod((s.dir / "etudes").c_str(), 0755);
  // Findings are returned as text because this runs in the child of a death test, where a failed
  // EXPECT would not reach the parent's results. Empty means that everything held.
  std::string findings;
  if (!notices.Saw(kFailed))
    findings += "notices: " + ::testing::PrintToString(notices.rows) + "\n";
  if (ReadFile(s.dir / "etudes/TEXTE.TXT") != before) findings += "the text changed\n";
  if (ReadFile(s.dir / "etudes/TEXTE.BAK") != "ancienne sauvegarde")
    findings += "the backup changed\n";
  if (names() != names_before)
    findings += "files left: " + ::testing::PrintToString(names()) + "\n";
  return findings;
}

TEST(ReferenceExpansionFailureDeathTest, TheFormerTextStaysWhenTheDiskRefuses) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture; they reach the session
    // through their argument.
    void (*fault)(Session&);
  };
  const Case cases[] = {
      {"a file-size limit during the write",
       [](Session&) {
         // By default this signal ends the process; ignored, it lets the write fail with an error
         // that the program can report.
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit rl;
         ::getrlimit(RLIMIT_FSIZE, &rl);
         rl.rlim_cur = 1000;  // the expanded text is longer
         ::setrlimit(RLIMIT_FSIZE, &rl);
       }},
      {"a full disk during the write",
       [](Session& s) {
         s.pf.file_faults.Add({"TEXTE.TXT", FileOp::kWrite, 300, ENOSPC});
       }},
      {"a read error in the text",
       [](Session& s) {
         s.pf.file_faults.Add({"TEXTE.TXT", FileOp::kRead, 100, EIO});
       }},
      {"a read-only directory",
       [](Session& s) {
         // Root is not held back by permission bits, so the directory would stay writable. If the
         // privilege cannot be dropped, the case ends with a message instead of running without
         // its fault.
         if (!BecomeUnprivileged(s.dir.path())) Finish("could not drop root\n");
         ::chmod((s.dir / "etudes").c_str(), 0555);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own child process, so a lowered limit, an ignored signal or a dropped
    // privilege does not reach the next one.
    EXPECT_EXIT(Finish(ExpansionFails(c.fault)), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace quorin
