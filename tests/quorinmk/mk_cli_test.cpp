// quorinmk program tests: refusals of bad input, the up-to-date stamp, the TSV export,
// and the book abbreviation tables of data/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <zlib.h>

#include "quorinmk/mk_test_util.h"

namespace quorin::mktest {
namespace {

namespace fs = std::filesystem;

// Root of the two book tables that MakeDataDir copies and ReadTable reads. QUORIN_SOURCE_DIR has
// to be defined by the build as a string literal, since it is wrapped in a std::string before
// "/data" is added.
const std::string kSourceData = std::string(QUORIN_SOURCE_DIR) + "/data";

// A data directory of the test's own: the book tables of the source tree and small
// interface sources, so that builds do not depend on the texts being written elsewhere.
void MakeDataDir(const TempDir& d) {
  // Both tables are copied whatever language a test builds with. They are the real ones, so a
  // change to them in the source tree also reaches the builds run here.
  for (const char* t : {"books-fr.txt", "books-en.txt"})
    WriteFile(d / t, ReadFile(kSourceData + "/" + t));
  // One entry, one section and one row are enough for these builds. The rebuild test later
  // replaces help.txt and checks the result byte for byte, so it depends on this small "#G" form.
  WriteFile(d / "messages.txt", "M1 = 'Menu';\n");
  WriteFile(d / "help.txt", "#G\nAide\n");
  WriteFile(d / "title.txt", "QUORIN\n");
}

// Makes one TSV row: Line(1, 2, 0, "x") gives "1\t2\t0\tx\n". Nothing is escaped, so a newline in
// the text would split the row and shift the "ligne N" numbers the tests expect.
std::string Line(int b, int c, int v, const std::string& text) {
  return std::to_string(b) + "\t" + std::to_string(c) + "\t" + std::to_string(v) + "\t" + text +
         "\n";
}

// Matches the mark anywhere in a name, and relies on ListDir returning hidden names too.
// Subdirectories are not searched, so callers pass the directory that would hold the leftovers.
bool HasTempLeftovers(const std::string& dir) {
  for (const std::string& n : ListDir(dir))
    if (n.find(".quorinmk-tmp") != std::string::npos) return true;
  return false;
}

TEST(QuorinmkCli, HelpShowsTheCommandLine) {
  RunResult r = RunQuorinmk({"--help"});
  EXPECT_EQ(r.status, 0);
  // The texts are compared as bytes, so the accented ones match only while this source and the
  // program's output are both UTF-8.
  for (const char* s : {"-o RÉP", "--module NOM", "--tsv FICHIER", "--books fr|en|FICHIER",
                        "--export", "--data RÉP", "à jour"})
    EXPECT_NE(r.out.find(s), std::string::npos) << s;
  // A wrong command line ends with status 2, while refused input ends with 1 in the tests below.
  // The message is compared whole, so any rewording has to be made here too.
  const RunResult refused = RunQuorinmk({"--frobnicate"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "quorinmk : option inconnue : --frobnicate\nquorinmk --help en dit plus.\n");
  // Two sources at once are a usage error. The names a and b stand for nothing that exists: a
  // status of 1, as for a missing TSV, would mean the program had gone on to open them.
  EXPECT_EQ(RunQuorinmk({"--tsv", "a", "--module", "b"}).status, 2);
}

// Runs the program once per case and checks three things: status 1, a message that names the
// place, and no trace on disk, neither the output directory nor a temporary one beside it.
TEST(QuorinmkCli, BadInputIsRefusedWithItsPlaceAndLeavesNoDataDirectory) {
  std::string many_books;
  for (int b = 1; b <= 71; ++b) many_books += Line(b, 1, 1, "texte");
  struct Case {
    const char* name;
    std::string tsv;  // empty: no TSV, the arguments say it all
    // Used only when tsv is empty; otherwise the loop replaces them with a --tsv argument.
    std::vector<std::string> args;
    // Fragments that must all occur in the error output, in any order, so the rest of the wording
    // may change freely.
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"missing column", Line(1, 1, 1, "a") + "1\t1\tpas de texte\n", {}, {"ligne 2", "colonne"}},
      {"book out of order",
       Line(1, 1, 1, "a") + Line(2, 1, 1, "b") + Line(1, 1, 2, "c"),
       {},
       {"ligne 3", "désordre"}},
      {"chapter out of order",
       Line(1, 1, 1, "a") + Line(1, 2, 1, "b") + Line(1, 1, 2, "c"),
       {},
       {"ligne 3", "désordre"}},
      {"duplicated verse",
       Line(1, 1, 1, "a") + Line(1, 1, 2, "b") + Line(1, 1, 2, "c"),
       {},
       {"ligne 3", "en double", "ligne 2"}},
      {"71st book", many_books, {}, {"ligne 71", "70 livres"}},
      {"not UTF-8", Line(1, 1, 1, "a") + Line(1, 1, 2, "caf\xE9"), {}, {"ligne 2", "UTF-8"}},
      {"bad number", "1\tun\t1\ta\n", {}, {"ligne 1", "chapitre « un » n'est pas un nombre"}},
      {"missing module", "", {"--module", "NoSuchModule"}, {"NoSuchModule"}},
      {"missing TSV", "", {"--tsv", "/nonexistent/file.tsv"}, {"/nonexistent/file.tsv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New directories for each case: an output left by an earlier one would make the check that
    // work / "out" does not exist meaningless.
    TempDir data, work;
    MakeDataDir(data);
    std::vector<std::string> args = c.args;
    if (!c.tsv.empty()) {
      WriteFile(work / "in.tsv", c.tsv);
      args = {"--tsv", work / "in.tsv"};
    }
    // The first and third items are spelled as std::string because a braced list in a range-for
    // needs one element type; a bare literal beside a std::string would not compile.
    for (const std::string& a :
         {std::string("-o"), work / "out", std::string("--data"), data.path()})
      args.push_back(a);
    RunResult r = RunQuorinmk(args);
    EXPECT_EQ(r.status, 1);
    for (const std::string& e : c.expected) EXPECT_NE(r.err.find(e), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(work / "out"));
    // Looks in the parent of the output directory, so a build directory prepared beside "out" and
    // left behind after the refusal would be found.
    EXPECT_FALSE(HasTempLeftovers(work.path()));
  }
}

TEST(QuorinmkCli, ARefusedBuildLeavesAnExistingDataDirectoryUntouched) {
  TempDir data, work;
  MakeDataDir(data);
  WriteFile(work / "good.tsv", Line(1, 1, 1, "Au commencement") + Line(1, 1, 2, "la terre"));
  WriteFile(work / "bad.tsv", Line(1, 1, 1, "Au commencement") + Line(1, 1, 3, "trou"));
  const std::string out = work / "out";
  // An assertion that stops the test, because without a good data set there is nothing to compare.
  ASSERT_EQ(RunQuorinmk({"--tsv", work / "good.tsv", "-o", out, "--data", data.path()}).status, 0);
  // Maps each file name to its bytes. Comparing two such maps shows a changed file as well as one
  // added or removed, hidden ones included.
  std::map<std::string, std::string> before;
  for (const std::string& n : ListDir(out)) before[n] = ReadFile(out + "/" + n);

  RunResult r = RunQuorinmk({"--tsv", work / "bad.tsv", "-o", out, "--data", data.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ligne 2"), std::string::npos) << r.err;
  std::map<std::string, std::string> after;
  for (const std::string& n : ListDir(out)) after[n] = ReadFile(out + "/" + n);
  EXPECT_EQ(after, before);
}

// A gzip member holding text, as gzip writes it.
std::string Gzip(const std::string& text) {
  // Zeroed fields select zlib's default allocators, and deflateInit2 reads them, so the structure
  // has to be cleared first.
  z_stream z{};
  // The window bits are 15 for the largest window, plus 16 to ask for a gzip header and trailer in
  // place of the zlib ones.
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound is asked after the initialisation so that it can count the chosen wrapper. The 64
  // bytes are spare room.
  std::string out(deflateBound(&z, text.size()) + 64, '\0');
  // The cast drops const only to suit zlib's field type; deflate reads its input and does not
  // write to it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // A single call is enough because the output buffer holds the worst case. With too small a
  // buffer the result would be Z_OK, not Z_STREAM_END.
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  // Cuts off the unused zero bytes. Left in place, they would follow the member's end and change
  // what the damaged-file cases test.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Builds the same three verses from plain and from compressed files. Accepted files must give the
// same coded text as the plain one, and damaged ones must be refused with no output.
TEST(QuorinmkCli, ReadsACompressedTextAndRefusesADamagedOne) {
  TempDir data, work;
  MakeDataDir(data);
  // The text is split in two so that the parts can be compressed apart. Their two members joined
  // must read as first + second, not stop after the first.
  const std::string first = Line(1, 1, 1, "Au commencement") + Line(1, 1, 2, "la terre");
  const std::string second = Line(1, 1, 3, "les eaux");
  WriteFile(work / "plain.tsv", first + second);
  ASSERT_EQ(RunQuorinmk({"--tsv", work / "plain.tsv", "-o", work / "plain", "--data", data.path()})
                .status,
            0);
  const std::string packed = Gzip(first + second);
  struct Case {
    const char* what;
    std::string bytes;
    bool accepted;
  };
  // The fourth case removes 4 of the 8 trailer bytes, the stored length. The compressed data
  // before it is whole, so the text can be unpacked completely and only the check of the trailer
  // tells that the file is incomplete.
  const Case cases[] = {
      {"one member", packed, true},
      {"two members, as cat of two gzip files", Gzip(first) + Gzip(second), true},
      {"cut short", packed.substr(0, packed.size() / 2), false},
      {"without its trailer", packed.substr(0, packed.size() - 4), false},
      {"bytes after the end", packed + "garbage", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(work / "in.tsv.gz", c.bytes);
    // An accepted case leaves a data set here, and a refused build does not remove an existing
    // one, so without this the later Exists check would fail.
    fs::remove_all(work / "out");
    RunResult r =
        RunQuorinmk({"--tsv", work / "in.tsv.gz", "-o", work / "out", "--data", data.path()});
    if (c.accepted) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(ReadFile(work / "out/QUORIN.COD"), ReadFile(work / "plain/QUORIN.COD"));
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("compressé"), std::string::npos) << r.err;
      EXPECT_FALSE(Exists(work / "out"));
    }
  }
}

// One data set goes through a chain of steps, each starting from the state the previous one left,
// so their order matters. "à jour" in the error output marks a run that found nothing to do.
TEST(QuorinmkCli, RebuildsOnlyWhenAnInputChanged) {
  TempDir data, work;
  MakeDataDir(data);
  const std::string tsv = work / "in.tsv", out = work / "out";
  WriteFile(tsv, Line(1, 1, 1, "Au commencement, Dieu créa les cieux et la terre."));
  // Every run uses these same arguments, so what makes the program build again is a change in the
  // files and not in the command line.
  const std::vector<std::string> args = {"--tsv", tsv, "-o", out, "--data", data.path()};

  RunResult first = RunQuorinmk(args);
  ASSERT_EQ(first.status, 0) << first.err;
  for (const char* f : {"QUORIN.VER", "QUORIN.DIC", "QUORIN.COD", "QUORIN.MES", "QUORIN.HLP",
                        "QUORIN.SCR", "QUORIN.CFG", ".quorinmk-stamp"})
    EXPECT_TRUE(Exists(out + "/" + f)) << f;
  EXPECT_NE(ReadFile(out + "/QUORIN.CFG").find("\r\nDIC QUORIN.DIC\r\n"), std::string::npos);
  // The data set's configuration is the user's once it is there: a rebuild keeps it.
  WriteFile(out + "/QUORIN.CFG", "IMP E\r\n");
  // Taken after the configuration was edited. The next run must still report "à jour", which shows
  // that an edited QUORIN.CFG does not count as a reason to build.
  auto built_at = fs::last_write_time(out + "/QUORIN.VER");

  RunResult again = RunQuorinmk(args);
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.err.find("à jour"), std::string::npos) << again.err;
  // The message alone would not prove that the files were left alone; the unchanged time does.
  EXPECT_EQ(fs::last_write_time(out + "/QUORIN.VER"), built_at);

  // A changed source, a changed interface source, a lost output: each builds again.
  WriteFile(tsv, ReadFile(tsv) + Line(1, 1, 2, "La terre était informe."));
  // A failed run would lack the message too, so this step and the next two are each followed by a
  // look at the output: two verses, the new help text, the dictionary back in place.
  EXPECT_EQ(RunQuorinmk(args).err.find("à jour"), std::string::npos);
  EXPECT_EQ(DecodeDataSet(out).verses, 2);
  WriteFile(data / "help.txt", "#G\nAide nouvelle\n");
  EXPECT_EQ(RunQuorinmk(args).err.find("à jour"), std::string::npos);
  // The source has LF line ends and the built help file CR LF, so the whole content is compared in
  // its converted form.
  EXPECT_EQ(ReadFile(out + "/QUORIN.HLP"), "#G\r\nAide nouvelle\r\n");
  // No input changes here. The missing output alone has to be noticed, even though the stamp is
  // still present.
  fs::remove(out + "/QUORIN.DIC");
  EXPECT_EQ(RunQuorinmk(args).err.find("à jour"), std::string::npos);
  EXPECT_TRUE(Exists(out + "/QUORIN.DIC"));
  // With the lost file restored the data set must count as current again; otherwise each run would
  // rebuild.
  EXPECT_NE(RunQuorinmk(args).err.find("à jour"), std::string::npos);

  std::vector<std::string> forced = args;
  forced.push_back("--force");
  EXPECT_EQ(RunQuorinmk(forced).err.find("à jour"), std::string::npos);
  // By now four rebuilds have followed the edit, the last one forced, and the user's line must
  // still be all the file holds.
  EXPECT_EQ(ReadFile(out + "/QUORIN.CFG"), "IMP E\r\n");
}

// Cuts each line at its first three tabs, so a further tab would stay in the text.
// "1\t2\t0\tTitre" gives 1, 2, 0 and Titre. Lines need all three tabs: without one, npos + 1 wraps
// to 0 and the next column starts again from the beginning of the line.
std::vector<std::vector<std::string>> ParseTsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cols;
    size_t s = 0;
    for (int k = 0; k < 3; ++k) {
      size_t t = line.find('\t', s);
      cols.push_back(line.substr(s, t - s));
      s = t + 1;
    }
    cols.push_back(line.substr(s));
    rows.push_back(cols);
  }
  return rows;
}

// Builds a data set, exports it and compares the two texts. Numbers must match exactly, but the
// words are compared as tokens, because the export sets its own spacing.
TEST(QuorinmkCli, ExportGivesBackTheSourceVersesAndWords) {
  TempDir data, work;
  MakeDataDir(data);
  // Chosen for the awkward cases: a verse 0, a jump from book 1 to book 40, typographic signs and
  // French punctuation without its space. Chapters 1:1, 1:2 and 40:1 make the 3 chapters of the
  // report.
  const std::string source = Line(1, 1, 1, "Au commencement, Dieu créa les cieux et la terre.") +
                             Line(1, 1, 2, "¶ l’esprit de Dieu se mouvait au-dessus des eaux…") +
                             Line(1, 2, 0, "Titre: « Ô mon cœur »") +
                             Line(1, 2, 1, "Dieu dit: Que la lumière soit! Et la lumière fut.") +
                             Line(40, 1, 1, "Généalogie de Jésus-Christ, fils de David.");
  WriteFile(work / "in.tsv", source);
  const std::string out = work / "out";
  RunResult built = RunQuorinmk({"--tsv", work / "in.tsv", "-o", out, "--data", data.path()});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_NE(built.out.find("2 livres, 3 chapitres, 5 versets"), std::string::npos) << built.out;
  EXPECT_NE(built.out.find("U+2019"), std::string::npos) << "the report lists ’";

  RunResult exported =
      RunQuorinmk({"--export", work / "back.tsv", "-o", out, "--data", data.path()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  auto want = ParseTsv(source), got = ParseTsv(ReadFile(work / "back.tsv"));
  // Stops on a difference in count, since the loop uses one index for both lists.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i][3]);
    EXPECT_EQ(std::vector<std::string>(got[i].begin(), got[i].begin() + 3),
              std::vector<std::string>(want[i].begin(), want[i].begin() + 3));
    EXPECT_EQ(ExpectedTokens(got[i][3]), ExpectedTokens(want[i][3]));
  }
  // The source has "dit:" and "soit!"; the export puts a space before each sign. The token
  // comparison drops blanks and cannot see this, hence the exact check.
  EXPECT_EQ(got[3][3], "Dieu dit : Que la lumière soit ! Et la lumière fut.");
  // Exporting from a directory that does not exist is a failure of status 1, not a usage error.
  EXPECT_EQ(RunQuorinmk({"--export", work / "x.tsv", "-o", work / "nothing"}).status, 1);
}

// The reader finds a typed book by the first three letters of its first word (or a digit
// and two letters), folded to upper case without accents, against each abbreviation.
std::string FoldName(const std::string& utf8) {
  // Each accented letter takes two bytes in UTF-8 and folds to one ASCII letter. A letter not
  // listed would pass through as two separate bytes, so a new book name with another accent needs
  // an entry here.
  static const std::vector<std::pair<std::string, char>> kAccents = {
      {"é", 'E'}, {"è", 'E'}, {"ê", 'E'}, {"ë", 'E'}, {"É", 'E'}, {"à", 'A'}, {"â", 'A'},
      {"î", 'I'}, {"ï", 'I'}, {"ô", 'O'}, {"û", 'U'}, {"ù", 'U'}, {"ü", 'U'}, {"ç", 'C'}};
  std::string out;
  // The step is inside the body because it varies: two bytes for a listed accent, one otherwise.
  // "Ézéchiel" becomes EZECHIEL.
  for (size_t i = 0; i < utf8.size();) {
    bool folded = false;
    for (const auto& [from, to] : kAccents)
      if (utf8.compare(i, from.size(), from) == 0) {
        out += to;
        i += from.size();
        folded = true;
        break;
      }
    // The cast matters because toupper is undefined for negative values, which bytes above 127
    // become where char is signed.
    if (!folded) out += static_cast<char>(std::toupper(static_cast<unsigned char>(utf8[i++])));
  }
  return out;
}

// "Genèse" gives GEN and "1 Samuel" gives 1SA. Folding comes before cutting, so that three
// characters are three letters: the first three bytes of "Ésaïe" hold only two.
std::string LookupKey(const std::string& typed) {
  std::string f = FoldName(typed);
  if (std::isdigit(static_cast<unsigned char>(f[0]))) {
    std::string letters;
    // Skips whatever is not a letter after the digit, so the space in "1 Samuel" does not use up
    // one of the two letters.
    for (char c : f.substr(1))
      if (std::isalpha(static_cast<unsigned char>(c))) letters += c;
    return f.substr(0, 1) + letters.substr(0, 2);
  }
  return f.substr(0, 3);
}

// Row k, counted from 0, stands for book k + 1. Lines are kept as they are, so a blank one would
// count as a book and upset the total of 66.
std::vector<std::string> ReadTable(const std::string& name) {
  std::vector<std::string> rows;
  std::istringstream in(ReadFile(kSourceData + "/books-" + name + ".txt"));
  for (std::string l; std::getline(in, l);) rows.push_back(l);
  return rows;
}

TEST(BookTables, EveryBookIsFoundByItsNameAndByItsAbbreviation) {
  // The order is part of the test: each name must stand at the position of its abbreviation in
  // books-fr.txt.
  const std::vector<std::string> fr_names = {"Genèse",
                                             "Exode",
                                             "Lévitique",
                                             "Nombres",
                                             "Deutéronome",
                                             "Josué",
                                             "Juges",
                                             "Ruth",
                                             "1 Samuel",
                                             "2 Samuel",
                                             "1 Rois",
                                             "2 Rois",
                                             "1 Chroniques",
                                             "2 Chroniques",
                                             "Esdras",
                                             "Néhémie",
                                             "Esther",
                                             "Job",
                                             "Psaumes",
                                             "Proverbes",
                                             "Ecclésiaste",
                                             "Cantique des cantiques",
                                             "Ésaïe",
                                             "Jérémie",
                                             "Lamentations",
                                             "Ézéchiel",
                                             "Daniel",
                                             "Osée",
                                             "Joël",
                                             "Amos",
                                             "Abdias",
                                             "Jonas",
                                             "Michée",
                                             "Nahum",
                                             "Habacuc",
                                             "Sophonie",
                                             "Aggée",
                                             "Zacharie",
                                             "Malachie",
                                             "Matthieu",
                                             "Marc",
                                             "Luc",
                                             "Jean",
                                             "Actes",
                                             "Romains",
                                             "1 Corinthiens",
                                             "2 Corinthiens",
                                             "Galates",
                                             "Éphésiens",
                                             "Philippiens",
                                             "Colossiens",
                                             "1 Thessaloniciens",
                                             "2 Thessaloniciens",
                                             "1 Timothée",
                                             "2 Timothée",
                                             "Tite",
                                             "Philémon",
                                             "Hébreux",
                                             "Jacques",
                                             "1 Pierre",
                                             "2 Pierre",
                                             "1 Jean",
                                             "2 Jean",
                                             "3 Jean",
                                             "Jude",
                                             "Apocalypse"};
  // The same books in the same order as the French list, matched by position with books-en.txt.
  const std::vector<std::string> en_names = {"Genesis",
                                             "Exodus",
                                             "Leviticus",
                                             "Numbers",
                                             "Deuteronomy",
                                             "Joshua",
                                             "Judges",
                                             "Ruth",
                                             "1 Samuel",
                                             "2 Samuel",
                                             "1 Kings",
                                             "2 Kings",
                                             "1 Chronicles",
                                             "2 Chronicles",
                                             "Ezra",
                                             "Nehemiah",
                                             "Esther",
                                             "Job",
                                             "Psalms",
                                             "Proverbs",
                                             "Ecclesiastes",
                                             "Song of Solomon",
                                             "Isaiah",
                                             "Jeremiah",
                                             "Lamentations",
                                             "Ezekiel",
                                             "Daniel",
                                             "Hosea",
                                             "Joel",
                                             "Amos",
                                             "Obadiah",
                                             "Jonah",
                                             "Micah",
                                             "Nahum",
                                             "Habakkuk",
                                             "Zephaniah",
                                             "Haggai",
                                             "Zechariah",
                                             "Malachi",
                                             "Matthew",
                                             "Mark",
                                             "Luke",
                                             "John",
                                             "Acts",
                                             "Romans",
                                             "1 Corinthians",
                                             "2 Corinthians",
                                             "Galatians",
                                             "Ephesians",
                                             "Philippians",
                                             "Colossians",
                                             "1 Thessalonians",
                                             "2 Thessalonians",
                                             "1 Timothy",
                                             "2 Timothy",
                                             "Titus",
                                             "Philemon",
                                             "Hebrews",
                                             "James",
                                             "1 Peter",
                                             "2 Peter",
                                             "1 John",
                                             "2 John",
                                             "3 John",
                                             "Jude",
                                             "Revelation"};
  // Names whose first letters are those of an earlier book: typed in full they reach the
  // earlier one, and are reached by their abbreviation.
  const std::map<std::string, std::string> collisions = {
      {"fr Philémon", "PHI"}, {"en Philemon", "PHI"}, {"en Jude", "JUD"}};
  // Holds a reference to the names, which is valid here because both lists live until the end of
  // the test.
  struct Table {
    const char* lang;
    const std::vector<std::string>& names;
  };
  for (const Table& t : {Table{"fr", fr_names}, Table{"en", en_names}}) {
    std::vector<std::string> abbr = ReadTable(t.lang);
    // Has to stop the test, since the loop below uses the table's index on the 66 names as well.
    ASSERT_EQ(abbr.size(), 66u) << t.lang;
    // Returns the first row equal to the key, so an earlier book wins, or -1 when there is none.
    // The comparison is exact: keys come in upper case, and so must the table's entries.
    auto find = [&](const std::string& key) {
      for (size_t b = 0; b < abbr.size(); ++b)
        if (abbr[b] == key) return static_cast<int>(b);
      return -1;
    };
    for (size_t b = 0; b < abbr.size(); ++b) {
      SCOPED_TRACE(std::string(t.lang) + " " + t.names[b]);
      EXPECT_GE(abbr[b].size(), 1u);
      // A key has at most three characters, so a longer abbreviation could not be found.
      EXPECT_LE(abbr[b].size(), 3u);
      // The abbreviation must come through folding and cutting unchanged, which rules out lower
      // case, accents and a space after the digit.
      EXPECT_EQ(find(LookupKey(abbr[b])), static_cast<int>(b)) << "typed as " << abbr[b];
      auto known = collisions.find(std::string(t.lang) + " " + t.names[b]);
      // Jude shows why the exceptions are kept per language. In English, Judges and Jude both give
      // JUD; in French, Juges gives JUG, so Jude has a key of its own and must be found by name.
      int found = find(LookupKey(t.names[b]));
      if (known == collisions.end())
        EXPECT_EQ(found, static_cast<int>(b)) << "key " << LookupKey(t.names[b]);
      else
        EXPECT_EQ(found, find(known->second)) << "a known collision";
    }
    // Compares each pair once. With two equal abbreviations the search would stop at the earlier
    // book, and the later one could not be reached by its own.
    for (size_t a = 0; a < abbr.size(); ++a)
      for (size_t b = a + 1; b < abbr.size(); ++b) EXPECT_NE(abbr[a], abbr[b]);
  }
}

}  // namespace
}  // namespace quorin::mktest
