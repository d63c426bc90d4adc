// Data builder tests: a built data set read back by the test's own decoder, the reader's
// limits, the transliterations, the supplied notes and the interface texts.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/cp437.h"
#include "platform/scramble.h"
#include "quorinmk/mk_test_util.h"
#include "tools/quorinmk/builder.h"
#include "tools/quorinmk/text_convert.h"

namespace quorin::mktest {
namespace {

namespace fs = std::filesystem;
using mk::BuildDataSet;
using mk::BuildOptions;
using mk::BuildReport;
using mk::Verse;

// A word made of letters only, never one letter long, distinct for every i.
std::string GeneratedWord(int i) {
  // The word is i in base 26, lowest digit first, after a fixed "q". 0 gives "qa", 25 gives "qz",
  // 26 gives "qab" and 27 gives "qbb". The loop body runs at least once, so even 0 gets a second
  // letter, and the last digit of a longer number is never "a", which keeps the words distinct.
  std::string w = "q";
  do {
    w += static_cast<char>('a' + i % 26);
    i /= 26;
  } while (i > 0);
  return w;
}

// Three books, a verse-zero chapter, 10,400 words used once each (so the dictionary
// needs three-byte codes) among common words, and enough text for three text banks.
std::vector<Verse> RoundTripFixture() {
  // The sizes come to 20 x 20 + 15 x 20 + 10 x 17 = 870 verses. At twelve generated words each,
  // that makes 10,440 words before the first three verses are overwritten.
  std::vector<Verse> verses;
  int next_word = 0;
  const int kChapters[] = {20, 15, 10};
  const int kVersesPerChapter[] = {20, 20, 17};
  for (int b = 0; b < 3; ++b) {
    for (int c = 1; c <= kChapters[b]; ++c) {
      // The first chapter of the first book runs from verse 0 to 19 and the others start at 1. The
      // number of verses in a chapter stays the same either way.
      int first = (b == 0 && c == 1) ? 0 : 1;
      for (int v = first; v < first + kVersesPerChapter[b]; ++v) {
        std::string text = "Et Dieu dit, ";
        // next_word runs on across verses, chapters and books, so no generated word comes twice. A
        // comma follows every fourth word, which mixes punctuation in with the words.
        for (int k = 0; k < 12; ++k) text += GeneratedWord(next_word++) + (k % 4 == 3 ? ", " : " ");
        text +=
            "et la terre: les cieux et la mer; alors il y eut un soir et un matin. Et la "
            "lumière fut, et Dieu vit que la lumière était bonne; et Dieu sépara la "
            "lumière d’avec les ténèbres.";
        verses.push_back({b + 1, c, v, text});
      }
    }
  }
  // The first three verses get hand-written texts, which takes 36 generated words out and leaves
  // 10,404. The third verse holds the odd characters standing alone that the dictionary checks of
  // the round trip look for, so changing it means changing those checks too.
  verses[0].text_utf8 = "Titre ¶ du chapitre";
  verses[1].text_utf8 = "Au commencement, Dieu créa les cieux et la terre.";
  verses[2].text_utf8 =
      "l’âme et le cœur « Ô mon Dieu » ° ñ é a 12 (voici) [là] {ici} #* @ ~ 100% \"dit\"";
  return verses;
}

TEST(BuilderRoundTrip, IndependentDecoderGivesBackTheVerses) {
  TempDir dir;
  std::vector<Verse> verses = RoundTripFixture();
  BuildOptions opt;
  opt.books = {"GEN", "1RO", "MAT"};
  std::string error;
  BuildReport report;
  ASSERT_TRUE(BuildDataSet(verses, opt, dir.path(), &error, &report)) << error;

  DecodedSet d = DecodeDataSet(dir.path());
  ASSERT_EQ(d.problem, "");
  EXPECT_EQ(d.books, 3);
  EXPECT_EQ(d.chapters, 45);
  ASSERT_EQ(d.verses, static_cast<int>(verses.size()));
  ASSERT_EQ(d.verse_list.size(), verses.size());
  for (size_t i = 0; i < verses.size(); ++i) {
    const DecodedVerse& got = d.verse_list[i];
    SCOPED_TRACE("verse #" + std::to_string(i + 1));
    // Book numbers count from 1 while the abbreviations are stored from index 0, hence the - 1.
    EXPECT_EQ(got.book, opt.books[verses[i].book - 1]);
    EXPECT_EQ(got.chapter, verses[i].chapter);
    EXPECT_EQ(got.verse, verses[i].verse);
    EXPECT_EQ(got.tokens, ExpectedTokens(verses[i].text_utf8));
    EXPECT_TRUE(got.ends_with_line_break);
    EXPECT_EQ(got.inner_line_breaks, 0);
  }

  // Only the chapter that starts at verse 0 carries the flag.
  EXPECT_TRUE(d.chapter_verse_zero[0]);
  // Chapters are indexed from 0 through the whole set, not per book, so index 20 is the first
  // chapter of the second book. It must not carry the flag although it opens a book.
  for (int c = 1; c < d.chapters; ++c) EXPECT_FALSE(d.chapter_verse_zero[c]) << c;

  // Three banks, and a chapter that opens in a bank above 0.
  EXPECT_GE(d.chapter_bank.back(), 2);
  // Banks are numbered from 0, so the bank of the last chapter plus one is their number.
  EXPECT_EQ(report.banks, d.chapter_bank.back() + 1);

  // All three code lengths occur, and words are numbered by falling frequency.
  EXPECT_GT(d.code_lengths[1], 0);
  EXPECT_GT(d.code_lengths[2], 0);
  EXPECT_GT(d.code_lengths[3], 0);
  EXPECT_GT(d.words.size(), 10048u);
  // Equal counts are allowed, since thousands of words are used exactly once. The assertion stops
  // at the first rise, which avoids a failure for each later word.
  for (size_t n = 1; n < d.word_uses.size(); ++n)
    ASSERT_GE(d.word_uses[n - 1], d.word_uses[n]) << "word " << n + 1;

  // Characters from 152 up standing alone are words; one letter below 152 is not.
  auto in_dictionary = [&](const std::string& w) {
    return std::find(d.words.begin(), d.words.end(), w) != d.words.end();
  };
  // Each of these characters stands alone in the third verse of the fixture. The codes 0xAE, 0xAF,
  // 0xF8 and 0xA4 (164) are above the border of 152, while 0x82 is 130 and falls below it, as does
  // the "l" split off from "l’âme".
  EXPECT_TRUE(in_dictionary("\xAE"));   // «
  EXPECT_TRUE(in_dictionary("\xAF"));   // »
  EXPECT_TRUE(in_dictionary("\xF8"));   // °
  EXPECT_TRUE(in_dictionary("\xA4"));   // ñ, a letter of 152..167
  EXPECT_FALSE(in_dictionary("\x82"));  // é
  EXPECT_FALSE(in_dictionary("l"));
  EXPECT_EQ(report.words, static_cast<int>(d.words.size()));
}

TEST(BuilderRoundTrip, LibraryReaderRendersWithTheReadersSpacing) {
  TempDir dir;
  BuildOptions opt;
  opt.books = {"GEN"};
  std::vector<Verse> verses = {
      {1, 1, 0, "Titre"},
      {1, 1, 1, "¶ Au commencement, Dieu dit: Que la lumière soit! (voici) l’âme « mon Dieu »"}};
  std::string error;
  ASSERT_TRUE(BuildDataSet(verses, opt, dir.path(), &error)) << error;
  mk::DataSet set;
  ASSERT_TRUE(mk::ReadDataSet(dir.path(), &set, &error)) << error;
  ASSERT_EQ(set.verses.size(), 2u);
  EXPECT_EQ(set.verses[0].verse, 0);
  // The text does not come back as it was typed. A blank appears before ":" and "!", the blanks
  // inside the guillemets go, and the typographic apostrophe returns as a plain one.
  EXPECT_EQ(set.verses[1].text_utf8,
            "¶ Au commencement, Dieu dit : Que la lumière soit ! (voici) l'âme «mon Dieu»");
}

// A source that breaks a limit, and the words the refusal must contain.
struct LimitCase {
  const char* name;
  // Fills an empty verse list and options that already hold the one book GEN, so a case touches
  // the options when it needs other books.
  std::function<void(std::vector<Verse>*, BuildOptions*)> make;
  std::vector<std::string> expected;
};

TEST(BuilderLimits, EachLimitIsRefusedNamingItAndTheFigure) {
  const LimitCase cases[] = {
      {"71 books",
       [](std::vector<Verse>* v, BuildOptions* o) {
         // GEN has to go first, or it would take the place of book 1 and shift the rest. The names
         // run from B1 to B71, so none is longer than the three characters allowed and the number
         // of books is the limit that is hit.
         o->books.clear();
         for (int b = 1; b <= 71; ++b) {
           v->push_back({b, 1, 1, "texte"});
           o->books.push_back("B" + std::to_string(b));
         }
       },
       {"verset n° 71", "70 livres", "livre 71"}},
      {"1,206 chapters",
       [](std::vector<Verse>* v, BuildOptions*) {
         for (int c = 1; c <= 1206; ++c) v->push_back({1, c, 1, "texte"});
       },
       {"1 205 chapitres", "chapitre 1 206"}},
      {"chapter starting at verse 32,768",
       [](std::vector<Verse>* v, BuildOptions*) {
         // Verses are counted through the whole set. With 32,767 verses in chapter 1, chapter 2
         // starts at number 32,768, one past the highest start the builder accepts.
         for (int k = 1; k <= 32767; ++k) v->push_back({1, 1, k, "a"});
         v->push_back({1, 2, 1, "a"});
       },
       {"verset 32 768", "au plus le 32 767"}},
      {"23,000 words",
       [](std::vector<Verse>* v, BuildOptions*) {
         // One new word per verse gives 23,000 distinct words, one more than the 22,999 the
         // message names as the limit. The verses themselves stay short, so no size limit gets in
         // first.
         for (int k = 0; k < 23000; ++k) v->push_back({1, 1, k + 1, GeneratedWord(k)});
       },
       {"23 000 mots distincts", "22 999"}},
      {"verse of 32,768 bytes",
       [](std::vector<Verse>* v, BuildOptions*) {
         v->push_back({1, 1, 1, "a"});
         v->push_back({1, 1, 2, std::string(32767, '.')});  // and its line break
       },
       {"verset n° 2", "GEN  1:  2", "32 768 octets", "moins de 32 768"}},
      {"chapter beyond 65,535 bytes of its bank",
       [](std::vector<Verse>* v, BuildOptions*) {
         // A full stop takes one byte and each verse adds one for its line break, so a verse takes
         // 30,001 bytes. Verse 3 starts at 60,002, still within reach, but verse 4 would start at
         // 90,003, beyond 65,535.
         for (int k = 1; k <= 4; ++k) v->push_back({1, 1, k, std::string(30000, '.')});
       },
       {"verset n° 4", "90 003", "65 535"}},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::vector<Verse> verses;
    BuildOptions opt;
    opt.books = {"GEN"};
    c.make(&verses, &opt);
    std::string error;
    std::string out = dir / "out";
    EXPECT_FALSE(BuildDataSet(verses, opt, out, &error));
    // The fragments are looked for one by one, so the wording between them may change, but the
    // figures and the place must stay in the message.
    for (const std::string& e : c.expected) EXPECT_NE(error.find(e), std::string::npos) << error;
    EXPECT_FALSE(Exists(out)) << "a refused build leaves no output directory";
  }
}

TEST(BuilderLimits, TheLargestAcceptedVerseAndVerseZeroFlagAreKept) {
  TempDir dir;
  BuildOptions opt;
  opt.books = {"GEN"};
  // This is the other side of the refused verse of 32,768 bytes: 32,766 full stops and a line
  // break make 32,767. With the two bytes of verse 0 before it, chapter 2 starts at 2 + 32,767 =
  // 32,769.
  std::vector<Verse> verses = {{1, 1, 0, "a"}, {1, 1, 1, std::string(32766, '.')}, {1, 2, 1, "b"}};
  std::string error;
  ASSERT_TRUE(BuildDataSet(verses, opt, dir.path(), &error)) << error;
  DecodedSet d = DecodeDataSet(dir.path());
  ASSERT_EQ(d.problem, "");
  EXPECT_EQ(d.verse_list[1].tokens.size(), 32766u);
  EXPECT_EQ(d.chapter_bank[1], 1) << "chapter 2 starts at byte 32,769: bank 1";
  EXPECT_EQ(d.verse_list[2].tokens, std::vector<std::string>{"b"});
}

TEST(BuilderStructure, OrderGapsAndBadBooksAreRefusedWithThePlace) {
  // The optional fifth value of a verse is its source line. Where a case gives it, the message
  // must name the line, otherwise the running number of the verse.
  struct Case {
    const char* name;
    std::vector<Verse> verses;
    std::vector<std::string> expected;
  };
  // A verse that comes back is told from one that is merely late. In "duplicate", 1:1 is met again
  // and both its lines are named, while in "chapter back" verse 1:2 is new but follows chapter 2,
  // so it is a fault of order.
  const Case cases[] = {
      {"gap in verses", {{1, 1, 1, "a", 3}, {1, 1, 3, "b", 4}}, {"ligne 4", "se suivre"}},
      {"gap in chapters", {{1, 1, 1, "a"}, {1, 3, 1, "b"}}, {"verset n° 2", "chapitre 3 suit"}},
      {"chapter back", {{1, 1, 1, "a"}, {1, 2, 1, "b"}, {1, 1, 2, "c"}}, {"désordre"}},
      {"book back", {{2, 1, 1, "a"}, {1, 1, 1, "b"}}, {"désordre", "livre 1 après le livre 2"}},
      {"duplicate",
       {{1, 1, 1, "a", 7}, {1, 1, 2, "b", 8}, {1, 1, 1, "c", 9}},
       {"ligne 9", "en double", "ligne 7"}},
      {"book from chapter 2", {{1, 2, 1, "a"}}, {"commence au chapitre 2"}},
      {"chapter from verse 2", {{1, 1, 2, "a"}}, {"verset 0 ou 1"}},
      {"no abbreviation", {{1, 1, 1, "a"}, {4, 1, 1, "b"}}, {"livre 4 n'a pas d'abréviation"}},
      {"nothing", {}, {"aucun verset"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    BuildOptions opt;
    opt.books = {"GEN", "EXO", "LEV"};
    std::string error;
    EXPECT_FALSE(BuildDataSet(c.verses, opt, dir / "out", &error));
    for (const std::string& e : c.expected) EXPECT_NE(error.find(e), std::string::npos) << error;
    EXPECT_FALSE(Exists(dir / "out"));
  }
  // Abbreviations: 1 to 3 characters, no two alike.
  for (const std::vector<std::string>& books :
       {std::vector<std::string>{"GENE"}, {""}, {"GEN", "gen"}, {"G N"}}) {
    // The list is checked as a whole, even for books without verses: the single verse is in book
    // 1, yet "gen" as book 2 is refused. That pair also shows that case does not tell two
    // abbreviations apart, and "G N" that a blank is not accepted.
    TempDir dir;
    BuildOptions opt;
    opt.books = books;
    std::string error;
    EXPECT_FALSE(BuildDataSet({{1, 1, 1, "a"}}, opt, dir / "out", &error)) << books[0];
    EXPECT_NE(error.find("abréviation"), std::string::npos) << error;
  }
}

TEST(BuilderTsv, LinesParseWithTheirNumbersAndFaultsNameTheLine) {
  std::vector<Verse> v;
  std::string error;
  ASSERT_TRUE(
      mk::ParseTsvText("\xEF\xBB\xBF"
                       "1\t1\t0\tTitre\r\n\n  \n1\t1\t1\ta\tb\n40\t2\t3\t\n",
                       "fixture", &v, &error))
      << error;
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].text_utf8, "Titre");
  EXPECT_EQ(v[1].source_line, 4);
  EXPECT_EQ(v[1].text_utf8, "a\tb");
  EXPECT_EQ((std::vector<int>{v[2].book, v[2].chapter, v[2].verse}), (std::vector<int>{40, 2, 3}));
  EXPECT_EQ(v[2].text_utf8, "");
  struct Case {
    const char* tsv;
    const char* expected;
  };
  for (const Case& c :
       {Case{"1\t1\t1\ta\n1\t2\n", "fixture : ligne 2 : colonne manquante"},
        Case{"1\t1\tx\ta\n", "fixture : ligne 1 : verset « x » n'est pas un nombre"},
        Case{"1\t1\t1\t\xC3\n", "fixture : ligne 1 : des octets qui ne sont pas de l'UTF-8"}}) {
    v.clear();
    EXPECT_FALSE(mk::ParseTsvText(c.tsv, "fixture", &v, &error));
    // Position 0 is required, not just presence: the message must open with the source name and
    // the line.
    EXPECT_EQ(error.find(c.expected), 0u) << error;
  }
}

TEST(BuilderStructure, AFailedBuildLeavesThePreviousDataSetAsItWas) {
  TempDir dir;
  BuildOptions opt;
  opt.books = {"GEN"};
  opt.notes[{1, 1, 1}] = "une note";
  std::string error;
  ASSERT_TRUE(BuildDataSet({{1, 1, 1, "premier"}}, opt, dir.path(), &error)) << error;
  std::vector<std::string> before = ListDir(dir.path());
  std::string ver = ReadFile(dir / "QUORIN.VER"), cod = ReadFile(dir / "QUORIN.COD");

  // The repeated verse makes this build fail while its target is a directory that already holds a
  // good set.
  EXPECT_FALSE(BuildDataSet({{1, 1, 1, "a"}, {1, 1, 1, "b"}}, opt, dir.path(), &error));
  EXPECT_EQ(ListDir(dir.path()), before) << "no temporary directory left behind";
  EXPECT_EQ(ReadFile(dir / "QUORIN.VER"), ver);
  EXPECT_EQ(ReadFile(dir / "QUORIN.COD"), cod);

  // A later build without notes removes the notes pair, whose index would no longer fit.
  opt.notes.clear();
  ASSERT_TRUE(BuildDataSet({{1, 1, 1, "a"}, {1, 1, 2, "b"}}, opt, dir.path(), &error)) << error;
  EXPECT_FALSE(Exists(dir / "QUORIN.NOT"));
  EXPECT_FALSE(Exists(dir / "QUORIN.TAB"));
}

// Every file of a directory, by name.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  // Keyed by name, so two snapshots are equal when the same names hold the same bytes. A leftover,
  // a missing file and a changed file all show up in one comparison.
  std::map<std::string, std::string> files;
  for (const std::string& name : ListDir(dir)) files[name] = ReadFile(dir + "/" + name);
  return files;
}

// A source read, a write, a file-size limit or a move failing midway through a build over
// an older data set (with notes, so that the new set without them has stale files too):
// the directory holds the old set, every byte of it, and the error names the step.
TEST(BuilderInstall, AFailureMidwayLeavesTheOldSetWhole) {
  const struct {
    FileFault fault;
    const char* error;
  } cases[] = {
      {{"TEXT.TSV", FileOp::kRead, 20, EIO}, "lecture de"},
      {{"QUORIN.COD", FileOp::kWrite, 4, EIO}, "écriture de"},
      {{"QUORIN.DIC", FileOp::kWrite, 10, EFBIG}, "fichier trop grand"},
      {{"QUORIN.COD", FileOp::kFlush, 0, EIO}, "erreur d'entrée-sortie"},
      {{"QUORIN.COD", FileOp::kRename, 0, EIO}, "déplacement de QUORIN.COD"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    BuildOptions opt;
    opt.books = {"GEN"};
    opt.notes[{1, 1, 1}] = "une note";
    std::string error;
    ASSERT_TRUE(BuildDataSet({{1, 1, 1, "premier"}}, opt, dir.path(), &error)) << error;
    const auto before = Snapshot(dir.path());
    // The five files are the version, dictionary and text files plus the pair for the notes,
    // QUORIN.NOT and QUORIN.TAB.
    ASSERT_EQ(before.size(), 5u);

    FileFaults faults;
    faults.Add(c.fault);
    opt.notes.clear();
    // The faults are attached after the first build, which has to succeed to give the old set. The
    // options keep a pointer, so the object must live until the second build is over.
    opt.faults = &faults;
    TempDir src;
    WriteFile(src / "TEXT.TSV", "1\t1\t1\tun autre texte\n1\t1\t2\tet un second verset\n");
    std::vector<Verse> verses;
    BuildReport report;
    // In the TEXT.TSV case the read fails and && keeps the build from running. In the other cases
    // the read passes, because the fault is set on another file, and the build is what fails.
    const bool built = mk::ReadTsvFile(src / "TEXT.TSV", &verses, &error, &faults) &&
                       BuildDataSet(verses, opt, dir.path(), &error, &report);
    EXPECT_FALSE(built) << c.fault.name << " " << static_cast<int>(c.fault.op);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(Snapshot(dir.path()), before) << error;
    EXPECT_TRUE(report.new_files_left.empty());
  }
}

// When even the way back fails, the build says exactly which files are new.
TEST(BuilderInstall, AFailedWayBackNamesTheNewFiles) {
  TempDir dir;
  BuildOptions opt;
  opt.books = {"GEN"};
  std::string error;
  ASSERT_TRUE(BuildDataSet({{1, 1, 1, "premier"}}, opt, dir.path(), &error)) << error;
  const std::string old_dic = ReadFile(dir / "QUORIN.DIC");
  FileFaults faults;
  faults.Add({"QUORIN.COD", FileOp::kRename, 0, EIO});
  // The count of 1 lets the first move of QUORIN.VER through and fails the second. This needs
  // QUORIN.VER to be moved in before QUORIN.COD, whose failure starts the way back.
  faults.Add({"QUORIN.VER", FileOp::kRename, 1, EIO});  // moved in, but not back
  opt.faults = &faults;
  BuildReport report;
  EXPECT_FALSE(BuildDataSet({{1, 1, 1, "autre"}}, opt, dir.path(), &error, &report));
  EXPECT_EQ(report.new_files_left, std::vector<std::string>{"QUORIN.VER"});
  EXPECT_EQ(ReadFile(dir / "QUORIN.DIC"), old_dic);
}

TEST(BuilderStructure, LeftoversOfAnInterruptedBuildAreRemoved) {
  TempDir dir;
  const std::string leftover = dir / ".quorinmk-tmp-4194303-abcdef";  // no such process
  // The leftover directory holds a file, so an attempt to remove it as an empty directory would
  // not be enough.
  fs::create_directory(leftover);
  WriteFile(leftover + "/QUORIN.VER", "half");
  BuildOptions opt;
  opt.books = {"GEN"};
  std::string error;
  ASSERT_TRUE(BuildDataSet({{1, 1, 1, "a"}}, opt, dir.path(), &error)) << error;
  EXPECT_FALSE(Exists(leftover));
  EXPECT_EQ(ListDir(dir.path()),
            (std::vector<std::string>{"QUORIN.COD", "QUORIN.DIC", "QUORIN.VER"}));
}

TEST(BuilderText, TransliterationsAreAppliedAndListed) {
  struct Case {
    const char* utf8;
    std::vector<std::string> tokens;  // cp437
    char32_t listed;                  // 0: nothing listed
    bool stated;
  };
  const Case cases[] = {
      {"cœur", {"coeur"}, 0x153, true},
      {"ŒUVRE", {"OEUVRE"}, 0x152, true},
      {"l’âme", {"l", "'", "\x83me"}, 0x2019, true},
      {"‘a’", {"'", "a", "'"}, 0x2018, true},
      {"“dit”", {"\"", "dit", "\""}, 0x201C, true},
      {"oui—non", {"oui", "-", "non"}, 0x2014, true},
      {"1–2", {"1", "-", "2"}, 0x2013, true},
      {"fin…", {"fin", ".", ".", "."}, 0x2026, true},
      {"¶ Et", {"#", "Et"}, 0, false},
      {"À Émile", {"A", "\x90mile"}, 0xC0, true},           // É is in cp437, À is not
      {"São", {"Sao"}, 0xE3, false},                        // a small letter: not stated
      {"a\u00A0b\u202Fc", {"a", "b", "c"}, 0x202F, false},  // no-break spaces are blanks
      {"☃x", {"?", "x"}, 0x2603, false},
      {"tab\there", {"tab", "here"}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    TempDir dir;
    BuildOptions opt;
    opt.books = {"GEN"};
    std::string error;
    BuildReport report;
    ASSERT_TRUE(BuildDataSet({{1, 1, 1, c.utf8}}, opt, dir.path(), &error, &report)) << error;
    DecodedSet d = DecodeDataSet(dir.path());
    ASSERT_EQ(d.verse_list.size(), 1u);
    EXPECT_EQ(d.verse_list[0].tokens, c.tokens);
    if (c.listed == 0) {
      EXPECT_TRUE(report.replaced.empty());
    } else {
      // The entry must be known to exist before the next lines use [], which would otherwise
      // insert an empty one. Just the listed character is checked: for “dit” that is the opening
      // quote, not the closing one.
      ASSERT_EQ(report.replaced.count(c.listed), 1u);
      EXPECT_EQ(report.replaced[c.listed].stated, c.stated);
      EXPECT_NE(report.replaced[c.listed].first_place.find("GEN 1:1"), std::string::npos);
    }
  }
}

// What the reader converts a typed search term to is what the builder made of the same
// character in a verse; where the builder could only put "?", the term is refused.
TEST(BuilderText, TypedTermsAreConvertedAsTheVersesWere) {
  int refused = 0;
  for (char32_t cp = 1; cp < 0x3100; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = EncodeUtf8(cp);
    // The verse side is run without a report, since the converted bytes are all that is compared.
    // One character may give several bytes, as œ gives "oe".
    const std::string verse = mk::ToCp437(utf8, mk::TextUse::kVerse, "", nullptr);
    std::string typed;
    char32_t missing = 0;
    if (ToTextCp437(utf8, typed, missing)) {
      EXPECT_EQ(typed, verse) << mk::DescribeCodePoint(cp);
    } else {
      ++refused;
      EXPECT_EQ(missing, cp);
      EXPECT_EQ(verse, "?") << mk::DescribeCodePoint(cp);
    }
  }
  // Without a floor the loop would also pass if no character were ever refused, and the checks on
  // refusals would never have run.
  EXPECT_GT(refused, 1000);  // the euro sign, the snowman, ... among them
  std::string out;
  char32_t missing = 0;
  // The good letters before the bad byte do not save the term. No code point can be named for
  // malformed input, so U+FFFD is reported in its place.
  EXPECT_FALSE(ToTextCp437("ab\xff", out, missing));  // malformed UTF-8
  EXPECT_EQ(missing, 0xFFFDu);
}

// Reads the supplied notes back as the reader does: the index points after the header;
// lines are unscrambled one by one until one holds "#".
std::vector<std::string> ReadNote(const std::string& text, const std::string& index, int verse,
                                  std::string* header) {
  // Record r is four bytes, lowest first, read from the top byte down: 01 00 00 00 gives 1. at()
  // throws if the index is too short, so a bad index cannot pass as a record of 0.
  auto rec = [&](size_t r) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = v * 256 + static_cast<uint8_t>(index.at(4 * r + k));
    return static_cast<int32_t>(v);
  };
  // Records 0 and 1 are not verses, so verse 1 has record 2, at bytes 8 to 11. The verse number
  // runs through the whole set, not within a chapter.
  int32_t off = rec(static_cast<size_t>(verse) + 1);
  std::vector<std::string> lines;
  if (off <= 0) return lines;
  const size_t kHeader = 13;  // "#", a reference of 10 characters, two blanks
  *header = ScrambleText(text.substr(static_cast<size_t>(off) - kHeader, kHeader), true);
  size_t pos = static_cast<size_t>(off);
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    std::string line = ScrambleText(text.substr(pos, end - pos), true);
    // The "#" that stops the loop is the start of the next note's header. For the same reason a
    // "#" inside a note would cut it short there.
    if (line.find('#') != std::string::npos) break;
    lines.push_back(line);
    pos = end + 2;
  }
  return lines;
}

TEST(BuilderNotes, NotesAreScrambledLaidOutAndIndexed) {
  TempDir dir;
  BuildOptions opt;
  opt.books = {"GEN", "EXO"};
  std::string long_note;
  // Ten words of 5 characters, ninety of 6 and twenty of 7, blanks included, make 730. Eight lines
  // of 76 hold at most 608, so this note has to be cut.
  for (int k = 0; k < 120; ++k) long_note += "mot" + std::to_string(k) + " ";
  opt.notes[{1, 1, 1}] = "Héb. au commencement";
  opt.notes[{1, 1, 3}] = "lumière: ou, clarté\nsoit: Héb. sera\n# un dièse";
  opt.notes[{2, 1, 0}] = long_note;
  std::vector<Verse> verses = {
      {1, 1, 1, "a"}, {1, 1, 2, "b"}, {1, 1, 3, "c"}, {2, 1, 0, "d"}, {2, 1, 1, "e"}};
  std::string error;
  BuildReport report;
  ASSERT_TRUE(BuildDataSet(verses, opt, dir.path(), &error, &report)) << error;
  EXPECT_EQ(report.noted_verses, 3);
  EXPECT_EQ(report.cut_notes, 1);

  const std::string text = ReadFile(dir / "QUORIN.NOT"), index = ReadFile(dir / "QUORIN.TAB");
  ASSERT_EQ(index.size(), 4u * (verses.size() + 2));
  // The length of 8 is given because the literal holds zero bytes and would otherwise end after
  // the first one.
  EXPECT_EQ(index.substr(0, 8), std::string("\x01\0\0\0\0\0\0\0", 8)) << "scrambled, reserved 0";
  for (char c : text) {
    uint8_t b = static_cast<uint8_t>(c);
    EXPECT_TRUE(b != 26 && (b >= 32 || b == 13 || b == 10));
  }

  std::string header;
  EXPECT_EQ(ReadNote(text, index, 1, &header), std::vector<std::string>{"H\x82"
                                                                        "b. au commencement"});
  EXPECT_EQ(header, "#GEN  1:  1  ");
  EXPECT_TRUE(ReadNote(text, index, 2, &header).empty());
  // The "#" that opened the third line of this note is gone, so the reader does not take it for
  // the next header.
  EXPECT_EQ(ReadNote(text, index, 3, &header),
            (std::vector<std::string>{"lumi\x8Are: ou, clart\x82",
                                      "soit: H\x82"
                                      "b. sera",
                                      "un di\x8Ase"}));
  // Verse 4 in the running count is EXO 1:0, the first verse of the second book.
  std::vector<std::string> cut = ReadNote(text, index, 4, &header);
  EXPECT_EQ(header, "#EXO  1:  0  ");
  ASSERT_EQ(cut.size(), 8u);
  std::string joined;
  for (const std::string& l : cut) {
    EXPECT_LE(l.size(), 76u) << l;
    joined += l + " ";
  }
  EXPECT_EQ(cut.back().substr(cut.back().size() - 3), "...");
  // The last four characters of the joined lines are the "..." and the blank added by the loop.
  // What comes before them must match the start of the note exactly.
  EXPECT_EQ(long_note.substr(0, joined.size() - 4), joined.substr(0, joined.size() - 4))
      << "cut at a word, no word lost before the cut";
}

TEST(BuilderNotes, ANoteForAVerseThatIsNotThereIsRefused) {
  TempDir dir;
  BuildOptions opt;
  opt.books = {"GEN"};
  opt.notes[{1, 2, 1}] = "x";
  std::string error;
  EXPECT_FALSE(BuildDataSet({{1, 1, 1, "a"}}, opt, dir / "out", &error));
  EXPECT_NE(error.find("chapitre 2 verset 1"), std::string::npos) << error;
}

TEST(BuilderInterface, SourcesAreConvertedScrambledAndMissingOnesSkipped) {
  TempDir src, out;
  WriteFile(src / "messages.txt",
            "{ catalogue d’essai }\n"
            "M1 = ' Référence ' + ^M^J +\n"
            "     'suite';\n"
            "\n"
            "M2 = 'L''arche';\n");
  WriteFile(src / "help.txt", "#G\r\nAide générale\r\n");
  BuildOptions opt;
  opt.books = {"GEN"};
  opt.interface_dir = src.path();
  std::string error;
  BuildReport report;
  ASSERT_TRUE(BuildDataSet({{1, 1, 1, "a"}}, opt, out.path(), &error, &report)) << error;

  const std::vector<std::string> expected_lines = {"{ catalogue d'essai }",
                                                   "M1 = ' R\x82"
                                                   "f\x82rence ' + ^M^J +",
                                                   "     'suite';", "", "M2 = 'L''arche';"};
  std::string mes = ReadFile(out / "QUORIN.MES");
  std::vector<std::string> lines;
  for (size_t s = 0; s < mes.size();) {
    size_t e = mes.find("\r\n", s);
    // The last line must end in CR LF too, or the loop stops here. That also keeps s moving
    // forward, since it is set from e.
    ASSERT_NE(e, std::string::npos);
    std::string raw = mes.substr(s, e - s);
    // The lines are split while still scrambled, so a CR or LF produced by scrambling would break
    // a message in two.
    for (char c : raw) EXPECT_TRUE(c != '\n' && c != '\r' && c != 26);
    lines.push_back(ScrambleText(raw, true));
    s = e + 2;
  }
  EXPECT_EQ(lines, expected_lines);
  // Scrambling changes this line. Had it been stored in clear, the unscrambled lines could not
  // have matched the expected ones above.
  EXPECT_NE(lines[1], ScrambleText(lines[1], true)) << "stored scrambled";
  // The help text is converted to cp437 but not scrambled, and its CR LF line ends are not
  // doubled.
  EXPECT_EQ(ReadFile(out / "QUORIN.HLP"), "#G\r\nAide g\x82n\x82rale\r\n");
  EXPECT_FALSE(Exists(out / "QUORIN.SCR"));
  bool warned = false;
  for (const std::string& w : report.warnings) warned |= w.find("title.txt") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST(BuilderInterface, DoubtfulMessagesAreWarnedAndBadBytesRefused) {
  TempDir src, out;
  WriteFile(src / "messages.txt", "M1 = 'a';\nM1 = 'b';\nM45TX = 'c';\nM3 = 'open'\n");
  WriteFile(src / "title.txt", "╔══╗ QUORIN ☺\n");
  BuildOptions opt;
  opt.books = {"GEN"};
  opt.interface_dir = src.path();
  std::string error;
  BuildReport report;
  ASSERT_TRUE(BuildDataSet({{1, 1, 1, "a"}}, opt, out.path(), &error, &report)) << error;
  std::string all;
  for (const std::string& w : report.warnings) all += w + "\n";
  EXPECT_NE(all.find("ligne 2 : le code « M1 » répète la ligne 1"), std::string::npos) << all;
  EXPECT_NE(all.find("ligne 3 : le code « M45TX » est coupé en « M45T »"), std::string::npos)
      << all;
  EXPECT_NE(all.find("ligne 4 : l'entrée « M3 » n'a pas de « ; »"), std::string::npos) << all;
  EXPECT_EQ(ReadFile(out / "QUORIN.SCR"), "\xC9\xCD\xCD\xBB QUORIN \x01\r\n");

  // The byte 0xFF never occurs in UTF-8. Unlike a doubtful message, it makes the build fail, and
  // the error names the file and the line.
  WriteFile(src / "help.txt", "ok\nbad \xFF byte\n");
  EXPECT_FALSE(BuildDataSet({{1, 1, 1, "a"}}, opt, out / "second", &error));
  EXPECT_NE(error.find("help.txt : ligne 2 : des octets qui ne sont pas de l'UTF-8"),
            std::string::npos)
      << error;
}

}  // namespace
}  // namespace quorin::mktest
