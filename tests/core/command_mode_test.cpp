// The command mode over the standard data set and the French text: what it prints, its exit
// statuses, a list the reader made, and that it writes nothing where it runs.
#include "core/command_mode.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "screen/folding.h"
#include "scripture/position.h"
#include "scripture/reference.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"
#include "search/search_session.h"
#include "session/session_fixture.h"

namespace quorin::test {
namespace {

struct Output {
  int status = 0;
  std::string out, err;
};

std::string Drain(std::FILE* f) {
  std::string s;
  std::rewind(f);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

Output Command(const std::vector<std::string>& args) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Output o;
  o.status = RunCommandMode(args, out, err);
  o.out = Drain(out);
  o.err = Drain(err);
  return o;
}

// The real program run by the shell: its exit status and what it wrote on the pipe.
Output Shell(const std::string& command) {
  Output o;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) {
    o.status = -1;
    return o;
  }
  char buf[256];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) o.out.append(buf, n);
  const int status = ::pclose(p);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

// The standard data set with the messages of the word search (operator words ET, OU, ...).
class CommandMode : public ::testing::Test {
 protected:
  Session s{SearchMessages()};
};

TEST_F(CommandMode, ShowsAVerseAChapterAndReportsABadReference) {
  Output verse = Command({"--show", "gen", "2", "3"});
  EXPECT_EQ(verse.status, 0) << verse.err;
  EXPECT_EQ(verse.out, "GEN  2:  3  Verset trois de GEN.\n");

  // A chapter alone, the verse-zero chapter of EXO among them: every verse, one a line.
  Output chapter = Command({"--show", "exo 1"});
  EXPECT_EQ(chapter.status, 0) << chapter.err;
  EXPECT_EQ(chapter.out.substr(0, chapter.out.find('\n')), "EXO  1  Verset zéro de EXO.");
  EXPECT_NE(chapter.out.find("EXO  1:  6  Verset six de EXO.\n"), std::string::npos);
  EXPECT_EQ(std::count(chapter.out.begin(), chapter.out.end(), '\n'), 7);

  // Several references; one the parser refuses gives status 2 and a line, the others print.
  Output some = Command({"--show", "jud 1 2", "nowhere", "1ro 2 1"});
  EXPECT_EQ(some.status, 2);
  EXPECT_EQ(some.out,
            "JUD  1:  2  Verset deux de JUD.\n1RO  2:  1  Verset un de 1 RO.\n");  // digits of a
                                                                                   // word spaced
  EXPECT_EQ(some.err, "quorin : livre inconnu : nowhere\n");
}

TEST_F(CommandMode, SearchesWithTheReadersExpressionsAndExitStatuses) {
  // Both scans; the counts on standard error, the references alone on standard output.
  Output code = Command({"--search", "/vingt/ ET /GEN/", "--from", "gen 1", "--to", "gen 1 31"});
  EXPECT_EQ(code.status, 0) << code.err;
  std::string want;
  for (int v = 20; v <= 29; ++v) want += "GEN  1: " + std::to_string(v) + "\n";
  EXPECT_EQ(code.out, want);
  EXPECT_NE(code.err.find("10"), std::string::npos) << code.err;

  Output unit = Command({"--search", "/trente/", "--unit", "1", "--text"});
  EXPECT_EQ(unit.status, 0) << unit.err;
  EXPECT_EQ(unit.out,
            "GEN  1: 30  Verset trente de GEN.\nGEN  1: 31  Verset trente-et-un de GEN.\n");

  const struct {
    std::vector<std::string> args;
    int status;
    const char* err_starts;
  } cases[] = {
      {{"--search", "/trente/ ET /cinq/"}, 1, ""},  // ran and found nothing
      // A first term the code scan cannot find is no search that found nothing.
      {{"--search", "/cent/"}, 2, "quorin : mot absent du dictionnaire : cent (premier terme"},
      {{"--search", "/cent/ OU /trente/"}, 2, "quorin : mot absent du dictionnaire : cent"},
      // A character the text cannot hold is refused, not searched as a stand-in.
      {{"--search", "/trente €/"}, 2, "quorin : expression refusée : /trente €/ (« € »"},
      {{"--search", "/trente/ ET /\xff/"}, 2, "quorin : expression refusée"},
      {{"--search", "/trente/ ET /JUD/", "--unit", "C"}, 1, ""},
      {{"--search", "/trente/ )"}, 2, "quorin : expression refusée"},
      {{"--search", "trente"}, 2, "quorin : expression refusée"},
      {{"--search", "/trente/", "--from", "nowhere"}, 2, "quorin : livre inconnu : nowhere"},
      {{"--search", "/trente/", "--to", "gen 2 xyz"}, 2, "quorin : référence invalide"},
      {{"--search", "/trente/", "--unit", "9"}, 2, "quorin : unité de recherche invalide"},
      {{"--search"}, 2, "quorin : --search attend une valeur"},
      {{"--show", "gen 1 1", "--frobnicate"}, 2, "quorin : option inconnue : --frobnicate"},
      {{"--list", "ABSENT.IND"}, 2, "quorin : liste introuvable : ABSENT.IND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    Output o = Command(c.args);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind(c.err_starts, 0), 0u) << o.err;
  }
}

TEST_F(CommandMode, KwicPrintsEachVerseWithTheCountedTermBetweenTheMarks) {
  Output plain =
      Command({"--search", "/vingt/ ET /GEN/", "--from", "gen 1 21", "--to", "gen 1 22", "--kwic"});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out,
            "GEN  1: 21\tVerset [vingt]-et-un de GEN.\nGEN  1: 22\tVerset [vingt]-deux de GEN.\n");
  // The counted term, not term 1, is marked; marks apart with a blank, in UTF-8.
  Output counted = Command({"--search", "/vingt/ ET CPTE /GEN/", "--from", "gen 1 21", "--to",
                            "gen 1 21", "--kwic", "--marks", "« »"});
  EXPECT_EQ(counted.status, 0) << counted.err;
  EXPECT_EQ(counted.out, "GEN  1: 21\tVerset vingt-et-un de «GEN».\n");
  Output unit = Command(
      {"--search", "/ente/", "--unit", "1", "--kwic", "--marks", "<<>>", "--to", "gen 1 30"});
  EXPECT_EQ(unit.out, "GEN  1: 30\tVerset tr<<ente>> de GEN.\n");
  // A mark that does not split in two stands on both sides.
  Output one = Command({"--search", "/trente/", "--to", "gen 1 30", "--kwic", "--marks", "*"});
  EXPECT_EQ(one.out, "GEN  1: 30\tVerset *trente* de GEN.\n");
  EXPECT_EQ(Command({"--search", "/cinq/ ET /trente/", "--kwic"}).status, 1);

  const struct {
    std::vector<std::string> args;
    const char* err_starts;
  } refused[] = {
      {{"--show", "gen 1 1", "--kwic"}, "quorin : --kwic ne sert qu'avec --search"},
      {{"--search", "/vingt/", "--kwic", "--text"}, "quorin : --kwic et --text ne vont pas"},
      {{"--search", "/vingt/", "--marks", "[]"}, "quorin : --marks ne sert qu'avec --kwic"},
      {{"--search", "/vingt/", "--kwic", "--marks", ""}, "quorin : --marks attend une ou deux"},
      {{"--search", "/vingt/", "--kwic", "--marks", "€€"}, "quorin : --marks attend une ou deux"},
      {{"--search", "/vingt/", "--kwic", "--marks", "[\t]"}, "quorin : --marks attend une ou"},
      {{"--search", "/vingt/", "--kwic", "--marks"}, "quorin : --marks attend une valeur"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Output o = Command(c.args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind(c.err_starts, 0), 0u) << o.err;
  }
}

TEST_F(CommandMode, ListsAListTheReaderMadeAndWritesNothingWhereItRuns) {
  // The reader adds two verses to a list of its own (F2 asks for the list's name first).
  s.Run("V gen 2 1<Enter><F2>OWN<Enter>V jud 1 3<Enter><F2>");
  ASSERT_TRUE(FileExists(s.dir / "OWN.IND"));
  const std::set<std::string> before = FilesIn(s.dir.path());

  Output refs = Command({"--list", "OWN.IND"});
  EXPECT_EQ(refs.status, 0) << refs.err;
  EXPECT_EQ(refs.out, "GEN  2:  1\nJUD  1:  3\n");
  Output text = Command({"--list", s.dir / "OWN.IND", "--text"});
  EXPECT_EQ(text.out, "GEN  2:  1  Verset un de GEN.\nJUD  1:  3  Verset trois de JUD.\n");
  Command({"--search", "/Verset/"});
  EXPECT_EQ(FilesIn(s.dir.path()), before) << "no QUORIN.TMP, no list";

  // Lines in the reader's own layout and in others, read against the verse the line before
  // named ("3"), past a chapter's end, naming nothing, or with a space before.
  WriteFile(s.dir / "MIXED.IND",
            "GEN  2:  1\r\n3\r\nGEN  1: 99\r\nnowhere\r\n JUD  1:  3\r\nJUD  1:  3 \r\n"
            "GEN  2:  1\r\n");
  Output mixed = Command({"--list", "MIXED.IND"});
  EXPECT_EQ(mixed.status, 0) << mixed.err;
  EXPECT_EQ(mixed.out, "GEN  2:  1\nGEN  2:  3\nGEN  1: 31\nJUD  1:  3\nJUD  1:  3\nGEN  2:  1\n");
}

TEST_F(CommandMode, RunsThroughAPipeWithNoTerminalAndADataDirectory) {
  // The real program, its standard input and output not a terminal, from another directory.
  const std::string data = s.dir.path();
  TempDir elsewhere;
  const Output o = Shell(std::string("'") + QUORIN_BINARY_DIR + "/src/core/quorin' --data '" +
                         data + "' --show 'gen 1 3' </dev/null 2>&1");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "GEN  1:  3  Verset trois de GEN.\n");
  EXPECT_TRUE(FilesIn(elsewhere.path()).empty());
}

// The words of the command line, in every order: a refused word is the one named, --data goes
// with --help and --version, and a missing data set says what was looked for and where.
TEST_F(CommandMode, CommandLineWordsInEveryOrder) {
  const std::string quorin = std::string("'") + QUORIN_BINARY_DIR + "/src/core/quorin' ";
  const std::string data = "'" + s.dir.path() + "'";
  TempDir empty;
  const std::string none = "'" + empty.path() + "'";
  const struct {
    std::string args;
    int status;
    std::vector<std::string> said;  // each somewhere in stdout and stderr
  } cases[] = {
      {"--bogus", kExitUsage, {"quorin : option inconnue : --bogus\n", "quorin --help"}},
      {"--data " + data + " --bogus", kExitUsage, {"option inconnue : --bogus\n"}},
      {"--bogus --data " + data, kExitUsage, {"option inconnue : --bogus\n"}},
      {"--fresh --bogus", kExitUsage, {"option inconnue : --bogus\n"}},
      {"--show gen 1 1 --bogus", 2, {"option inconnue : --bogus\n"}},
      {"genese", kExitUsage, {"argument inattendu : genese\n"}},
      {"--data", kExitUsage, {"--data attend une valeur"}},
      {"--data " + data, kExitUsage, {"--data ne sert qu'avec"}},
      {"--data " + data + " --help", 0, {"usage : quorin", "dans " + s.dir.path() + " (--data)"}},
      {"--help --data " + data, 0, {"dans " + s.dir.path() + " (--data)"}},
      {"--data " + data + " --version", 0, {"quorin " QUORIN_VERSION "\n", "données : "}},
      {"--version --data " + none,
       kExitDataFile,
       {"quorin " QUORIN_VERSION "\n",
        "quorin : pas de jeu de données : QUORIN.MES (les textes de l'interface) introuvable "
        "dans " +
            empty.path() + " (--data)\n"}},
      {"--data " + none + " --show gen 1 1", 2, {"introuvable dans " + empty.path() + " (--data)"}},
  };
  for (const auto& c : cases) {
    const Output o = Shell(quorin + c.args + " </dev/null 2>&1");
    EXPECT_EQ(o.status, c.status) << c.args << "\n" << o.out;
    for (const std::string& text : c.said)
      EXPECT_NE(o.out.find(text), std::string::npos) << c.args << "\n" << o.out;
  }
}

// Started where no data set is, the command says which directories it looked in.
TEST(CommandModeWithoutData, SaysWhereItLooked) {
  TempDir here;
  const Output o = Shell(std::string("cd '") + here.path() + "' && PATH=/nowhere '" +
                         QUORIN_BINARY_DIR + "/src/core/quorin' --show gen 1 1 2>&1");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.out.find("QUORIN.MES (les textes de l'interface) introuvable dans le répertoire "
                       "courant (" +
                       std::filesystem::canonical(here.path()).string() +
                       "), dans les répertoires de PATH et dans /"),
            std::string::npos)
      << o.out;
}

// Without a command, the reader needs a terminal on both sides: it says so in French, ends
// with 4 and leaves nothing behind.
TEST(ReaderWithoutTerminal, RefusesInFrenchWithStatusFour) {
  TempDir here;
  // Standard output is the pipe read here in both cases; the message comes on standard error.
  for (const char* redirect : {"</dev/null 2>&1", "2>&1 >/dev/null"}) {
    SCOPED_TRACE(redirect);
    const Output o = Shell(std::string("cd '") + here.path() + "' && TERM=xterm '" +
                           QUORIN_BINARY_DIR + "/src/core/quorin' " + redirect);
    EXPECT_EQ(o.status, kExitTerminal) << o.out;
    EXPECT_NE(o.out.find("l'entrée et la sortie standard doivent être un terminal"),
              std::string::npos)
        << o.out;
    EXPECT_TRUE(FilesIn(here.path()).empty());
  }
}

// The list lines of a list file, CR LF removed.
std::vector<std::string> Lines(const std::string& text, const char* end) {
  std::vector<std::string> out;
  for (size_t from = 0; from < text.size();) {
    size_t stop = text.find(end, from);
    if (stop == std::string::npos) stop = text.size();
    out.push_back(text.substr(from, stop - from));
    from = stop + std::string(end).size();
  }
  return out;
}

TEST(CommandModeFrench, FrenchNamesOnTheFrenchText) {
  const std::string corpus = FrenchCorpusPath();
  if (!FileExists(corpus)) GTEST_SKIP() << "the French text is not at " << corpus;
  std::vector<mk::Verse> verses;
  std::string error;
  ASSERT_TRUE(mk::ReadTsvFile(corpus, &verses, &error)) << error;
  mk::BuildOptions options;
  const std::string source = std::string(QUORIN_SOURCE_DIR) + "/data";
  ASSERT_TRUE(mk::LoadBookTable("fr", source, &options.books, &error)) << error;
  options.interface_dir = source;
  TempDir dir;
  ASSERT_TRUE(mk::BuildDataSet(verses, options, dir.path(), &error)) << error;

  Output o = Command({"--show", "jean 3 16", "1 rois 3 4"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out.rfind("JEA  3: 16  Car Dieu a tant aimé le monde", 0), 0u) << o.out;
  EXPECT_NE(o.out.find("\n1RO  3:  4  "), std::string::npos) << o.out;

  Output found = Command({"--search", "/Moïse/ ET APP /eternel/", "--to", "exode 40 38"});
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(found.out.rfind("EXO  3:", 0), 0u) << found.out;

  // Typed as the text was written before its conversion: the typographic apostrophe and the
  // ligature find what their transliterations find.
  for (const auto& [typed, converted] :
       {std::pair{"/l’Éternel/ ET /cœur/", "/l'Éternel/ ET /coeur/"}, std::pair{"/—/", "/-/"}}) {
    SCOPED_TRACE(typed);
    const Output a = Command({"--search", typed}), b = Command({"--search", converted});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
  }
  // Folded, the first term is every word that folds to it; exact, a spelling the text does
  // not have is said, with the way to search the verses' text instead.
  const Output folded = Command({"--search", "APP /foi/"});
  EXPECT_EQ(folded.status, 0) << folded.err;
  EXPECT_EQ(folded.out, Command({"--search", "/foi/"}).out);  // the text writes it so alone
  // Both spellings of the lord, and no verse twice.
  const Output both = Command({"--search", "APP /seigneur/"});
  const Output capital = Command({"--search", "/Seigneur/"}),
               lower = Command({"--search", "/seigneur/"});
  std::set<std::string> lines;
  for (const Output* o : {&capital, &lower})
    for (const std::string& l : Lines(o->out, "\n")) lines.insert(l);
  const std::vector<std::string> printed = Lines(both.out, "\n");
  EXPECT_EQ(std::set<std::string>(printed.begin(), printed.end()), lines);
  EXPECT_EQ(printed.size(), lines.size());
  const Output missing = Command({"--search", "/Eternel/"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("mot absent du dictionnaire : Eternel"), std::string::npos)
      << missing.err;
  EXPECT_NE(missing.err.find("--unit 1"), std::string::npos) << missing.err;

  // Names and abbreviations as people write them, ranges and lists: every verse named, in
  // order, one argument or several.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> references;  // of the lines printed, in order
  } shows[] = {
      {{"Jn 3,16"}, {"JEA  3: 16"}},
      {{"Philémon 1 3", "Ésaïe 53 5", "Ap 22 21"}, {"PHM  1:  3", "ESA 53:  5", "APO 22: 21"}},
      {{"jean 3 16-18"}, {"JEA  3: 16", "JEA  3: 17", "JEA  3: 18"}},
      {{"1 co 13 4-7"}, {"1CO 13:  4", "1CO 13:  5", "1CO 13:  6", "1CO 13:  7"}},
      {{"jean 3 35-99"}, {"JEA  3: 35", "JEA  3: 36"}},
      {{"Ps 23; Jn 3 16"},
       {"PSA 23:  1", "PSA 23:  2", "PSA 23:  3", "PSA 23:  4", "PSA 23:  5", "PSA 23:  6",
        "JEA  3: 16"}},
      {{"Ps", "23;", "Jn", "3", "16"},
       {"PSA 23:  1", "PSA 23:  2", "PSA 23:  3", "PSA 23:  4", "PSA 23:  5", "PSA 23:  6",
        "JEA  3: 16"}},
  };
  for (const auto& c : shows) {
    SCOPED_TRACE(c.args.front());
    std::vector<std::string> args = {"--show"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Output shown = Command(args);
    EXPECT_EQ(shown.status, 0) << shown.err;
    std::vector<std::string> refs;
    for (const std::string& line : Lines(shown.out, "\n"))
      if (!line.empty()) refs.push_back(line.substr(0, 10));
    EXPECT_EQ(refs, c.references);
  }
  // A lone number after ";" is a chapter of the book before it: Genèse 15 has 21 verses;
  // a range across chapters runs through the first one's end.
  Output list = Command({"--show", "Gn 2 5; 15"});
  EXPECT_EQ(Lines(list.out, "\n").size(), 1u + 21u) << list.out;
  EXPECT_NE(list.out.find("\nGEN 15: 21  "), std::string::npos) << list.out;
  Output across = Command({"--show", "jean 3:16-4:2"});
  EXPECT_EQ(Lines(across.out, "\n").size(), 21u + 2u);
  EXPECT_NE(across.out.find("\nJEA  4:  2  "), std::string::npos);

  // --to ends at the end of what it names: the whole of Nombres, the whole of Jean 3.
  Output book = Command({"--search", "/Moïse/", "--from", "exo", "--to", "nom"});
  EXPECT_EQ(book.status, 0) << book.err;
  EXPECT_NE(book.out.find("\nNOM 36: 13\n"), std::string::npos);
  EXPECT_EQ(book.out.find("DEU"), std::string::npos);
  Output chapter = Command({"--search", "/Jésus/", "--from", "jean 3", "--to", "jean 3"});
  EXPECT_EQ(chapter.out, "JEA  3:  2\nJEA  3:  3\nJEA  3:  5\nJEA  3: 10\nJEA  3: 22\n");
  Output verse = Command({"--search", "/Jésus/", "--from", "jean 3", "--to", "jean 3 5"});
  EXPECT_EQ(verse.out, "JEA  3:  2\nJEA  3:  3\nJEA  3:  5\n");

  // A book word that names no book is an error, named as typed.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--show", "Éxyz 3"}, {"--search", "/foi/", "--to", "Éxyz"}}) {
    Output unknown = Command(args);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, "quorin : livre inconnu : Éxyz\n");
  }
}

// The list that the reader's collecting search writes for the expression over the data set
// in dir (which s then uses), by the code scan or the unit scan of one verse.
std::vector<std::string> CollectedList(SearchRun& s, const std::string& dir,
                                       const std::string& expression, bool code_scan) {
  s.UseDataSet(dir);
  s.Run("RE" + expression + "<Enter>F" + (code_scan ? "R" : "L") + "liste<Enter>");
  std::fflush(s.r.list().file);
  return Lines(ReadFile(s.dir / "LISTE.IND"), "\r\n");
}

// Over a whole data set (QUORIN_CROSSCHECK_DATA, the KJV in the test script): the command
// prints the very list that the reader's collecting search writes for the same expression.
TEST(WholeTextCrossCheck, CommandSearchPrintsTheCollectingSearchsList) {
  const char* dir = std::getenv("QUORIN_CROSSCHECK_DATA");
  if (!dir || !*dir) GTEST_SKIP() << "QUORIN_CROSSCHECK_DATA names no data set";
  const struct {
    const char* expression;
    bool code_scan;
  } checks[] = {
      {"/God/", true},
      {"/faith/ ET /works/", true},
      {"/Jesus/ OU /Christ/", true},
      {"/faith/ ET /works/", false},
      {"MAJ /melchisedec/", false},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(std::string(c.expression) + (c.code_scan ? " by code scan" : " by unit scan"));
    SearchRun s({});
    const std::vector<std::string> listed = CollectedList(s, dir, c.expression, c.code_scan);
    ASSERT_GT(listed.size(), 0u);

    std::vector<std::string> args = {"--data", s.dir.path(), "--search", c.expression};
    if (!c.code_scan) args.insert(args.end(), {"--unit", "1"});
    Output o = Command(args);
    EXPECT_EQ(o.status, 0) << o.err;
    std::vector<std::string> printed = Lines(o.out, "\n");
    EXPECT_EQ(printed, listed);
    // The counts of the reader's end report (the elapsed time after the last comma differs).
    auto counts = [](const std::string& report) { return report.substr(0, report.rfind(", ")); };
    EXPECT_EQ(counts(o.err), counts(s.Row(24))) << o.err;
  }
}

// Over a whole data set: every verse's reference in the reader's own layout reads as the
// parser reads it with a space before it (which takes it through the book names); and a
// list of every verse, in either form, lists each verse as itself.
TEST(WholeTextCrossCheck, ReferencesInTheReadersLayoutReadAsTheParserReadsThem) {
  const char* dir = std::getenv("QUORIN_CROSSCHECK_DATA");
  if (!dir || !*dir) GTEST_SKIP() << "QUORIN_CROSSCHECK_DATA names no data set";
  SearchRun s({});
  s.UseDataSet(dir);
  s.Run("");
  Reader& r = s.r;
  std::string own, spaced, want;
  for (int32_t v = 1; v <= r.scripture().verses.V; ++v) {
    r.scripture().pos.v = v;
    NormalizePosition(r);
    const std::string ref = FormatReference(r);
    const ParsedReference a = ParseReference(r, ref), b = ParseReference(r, " " + ref);
    ASSERT_TRUE(a.valid && b.valid) << ref;
    ASSERT_EQ(a.pos.v, v) << ref;
    ASSERT_EQ(a.pos.v, b.pos.v) << ref;
    ASSERT_EQ(a.pos.c, b.pos.c) << ref;
    ASSERT_EQ(a.pos.b, b.pos.b) << ref;
    ASSERT_EQ(a.pos.book_abbr, b.pos.book_abbr) << ref;
    ASSERT_EQ(a.pos.chapter_number, b.pos.chapter_number) << ref;
    ASSERT_EQ(a.pos.verse_number, b.pos.verse_number) << ref;
    ASSERT_EQ(a.text, b.text) << ref;
    ASSERT_EQ(a.end + 1, b.end) << ref;
    ASSERT_EQ(a.names_verse, b.names_verse) << ref;
    ASSERT_EQ(a.names_book, b.names_book) << ref;
    ASSERT_EQ(a.unknown_book, b.unknown_book) << ref;
    own += ref + "\r\n";
    spaced += " " + ref + "\r\n";
    want += ref + "\n";
  }
  WriteFile(s.dir / "OWN.IND", own);
  WriteFile(s.dir / "SPACED.IND", spaced);
  for (const char* name : {"OWN.IND", "SPACED.IND"}) {
    SCOPED_TRACE(name);
    Output o = Command({"--data", s.dir.path(), "--list", s.dir / name});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(o.out == want) << "the lists differ";
  }
}

// Over a whole data set: --kwic prints the collecting search's list, and in each verse marks
// the places of the term that a count of its own over the data set's plain text finds there:
// the term's words among the verse's words for the code scan, its text in the verse for the
// unit scan. Each mark holds the term; term 1's marks add up to the end report's count.
TEST(WholeTextCrossCheck, KwicMarksWhatAnIndependentCountFinds) {
  const char* dir = std::getenv("QUORIN_CROSSCHECK_DATA");
  if (!dir || !*dir) GTEST_SKIP() << "QUORIN_CROSSCHECK_DATA names no data set";
  mk::DataSet set;
  std::string error;
  ASSERT_TRUE(mk::ReadDataSet(dir, &set, &error)) << error;
  std::map<std::string, std::string> plain;  // reference text -> verse (cp437)
  for (const mk::Verse& v : set.verses) {
    char ref[32];
    std::snprintf(ref, sizeof ref, "%s%3d:%3d", Utf8ToCp437(set.books[v.book - 1]).c_str(),
                  v.chapter, v.verse);
    plain[ref] = Utf8ToCp437(v.text_utf8);
  }
  const std::string open = "\xAE", close = "\xAF";  // « and », which the text has not
  const struct {
    const char* expression;
    const char* term;  // the term marked, cp437
    bool fold, code_scan;
    bool words;  // term 1 of a code scan, found as whole words; else anywhere in the text
  } checks[] = {
      {"/love/", "love", false, true, true},
      {"/faith/ ET /works/", "faith", false, true, true},
      {"/Jesus/ OU /Christ/", "Jesus", false, true, true},
      {"MAJ /lord/", "lord", true, true, true},
      {"/love/ ET CPTE /hate/", "hate", false, true, false},
      {"/living water/", "living water", false, false, false},
      {"/faith/ ET CPTE /works/", "works", false, false, false},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(std::string(c.expression) + (c.code_scan ? " by code scan" : " by unit scan"));
    SearchRun s({});
    const std::vector<std::string> listed = CollectedList(s, dir, c.expression, c.code_scan);
    ASSERT_GT(listed.size(), 0u);

    std::vector<std::string> args = {"--data", s.dir.path(), "--search", c.expression,
                                     "--kwic", "--marks",    "«»"};
    if (!c.code_scan) args.insert(args.end(), {"--unit", "1"});
    Output o = Command(args);
    ASSERT_EQ(o.status, 0) << o.err;
    std::vector<std::string> printed = Lines(o.out, "\n");
    if (!printed.empty() && printed.back().empty()) printed.pop_back();
    ASSERT_EQ(printed.size(), listed.size());

    const std::string term = c.fold ? FoldText(c.term) : std::string(c.term);
    const std::vector<std::string> term_words = mk::StoredTokens(term);
    size_t marks = 0, places = 0;
    for (size_t i = 0; i < printed.size(); ++i) {
      const std::string line = Utf8ToCp437(printed[i]);
      const size_t tab = line.find('\t');
      ASSERT_NE(tab, std::string::npos) << printed[i];
      ASSERT_EQ(line.substr(0, tab), listed[i]);
      const std::string text = plain[listed[i]];
      // The count of its own: whole words, or the text's places, not overlapping.
      size_t expected = 0;
      if (c.words) {
        std::vector<std::string> words = mk::StoredTokens(text);
        if (c.fold)
          for (std::string& w : words) w = FoldText(w);
        for (size_t at = 0; at + term_words.size() <= words.size(); ++at)
          if (std::equal(term_words.begin(), term_words.end(), words.begin() + long(at)))
            ++expected;
      } else {
        for (size_t at = text.find(term); at != std::string::npos;
             at = text.find(term, at + term.size()))
          ++expected;
      }
      size_t found = 0;
      for (size_t at = line.find(open); at != std::string::npos; at = line.find(open, at + 1)) {
        const size_t end = line.find(close, at);
        ASSERT_NE(end, std::string::npos) << printed[i];
        const std::string marked = line.substr(at + 1, end - at - 1);
        EXPECT_EQ(c.fold ? FoldText(marked) : marked, term) << printed[i];
        ++found;
      }
      EXPECT_EQ(found, expected) << printed[i];
      marks += found;
      places += found > 0 ? found : 1;  // a verse found without term 1 counts once
    }
    // The code scan's report counts term 1's places when they outnumber the verses.
    if (c.words && places != listed.size()) {
      EXPECT_NE(o.err.find(std::to_string(places) + " fois"), std::string::npos) << o.err;
    }
    std::printf("%-26s %6zu verses, %6zu marks\n", c.expression, listed.size(), marks);
  }
}

}  // namespace
}  // namespace quorin::test
