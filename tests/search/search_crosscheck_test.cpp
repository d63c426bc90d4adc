// Both search methods against references of their own over a real text: the unit scan
// against a substring search of the exported verses, the code scan against a whole-word
// search for the first term's words followed by the substring test of every term.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "screen/folding.h"
#include "search/search_session.h"

namespace quorin::test {
namespace {

const std::string kCorpus = FrenchCorpusPath();
const std::string kPause = "<Wait 5000>";

// Genesis and Exodus of the French text.
std::vector<mk::Verse> FirstBooks() {
  std::vector<mk::Verse> all, out;
  std::string error;
  if (!mk::ReadTsvFile(kCorpus, &all, &error)) return out;
  for (const mk::Verse& v : all)
    if (v.book <= 2) out.push_back(v);
  return out;
}

// A verse of the export and its text as the search sees it.
struct ExportedVerse {
  int book = 0, chapter = 0;
  std::string reference;
  std::string text;         // cp437, the marker # shown as ¶ (cp437 20)
  std::string search_text;  // the reference text, two blanks and the verse without markers
};

// The verse without its paragraph markers, spaced as the search text has it: a marker
// leaves its blank before it and takes the one the export puts after it, unless the next
// character brings a blank of its own.
std::string WithoutMarkers(const std::string& text) {
  static constexpr char kPilcrow = 20;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kPilcrow) {
      out += text[i];
      continue;
    }
    if (i == 0) out += ' ';
    if (i + 2 < text.size() && text[i + 1] == ' ' &&
        std::string_view("!:;?^#(*<[{").find(text[i + 2]) == std::string_view::npos)
      ++i;
  }
  return out;
}

std::vector<ExportedVerse> Exported(const std::string& dir) {
  mk::DataSet set;
  std::string error;
  EXPECT_TRUE(mk::ReadDataSet(dir, &set, &error)) << error;
  std::vector<ExportedVerse> out;
  for (const mk::Verse& v : set.verses) {
    char ref[32];
    std::snprintf(ref, sizeof ref, "%s%3d:%3d", Utf8ToCp437(set.books[v.book - 1]).c_str(),
                  v.chapter, v.verse);
    const std::string text = Utf8ToCp437(v.text_utf8);
    out.push_back({v.book, v.chapter, ref, text, std::string(ref) + "  " + WithoutMarkers(text)});
  }
  return out;
}

struct Term {
  std::string text;  // cp437, folded when fold is set
  bool fold = false;
};

bool Contains(const std::string& haystack, const Term& t) {
  if (!t.fold) return haystack.find(t.text) != std::string::npos;
  std::string folded = haystack;
  for (char& c : folded) c = static_cast<char>(FoldChar(static_cast<uint8_t>(c)));
  return folded.find(t.text) != std::string::npos;
}

std::string Folded(std::string text) {
  for (char& c : text) c = static_cast<char>(FoldChar(static_cast<uint8_t>(c)));
  return text;
}

// How often the words and characters of the term occur one after the other in text; a
// folded term against the text's words folded.
size_t WholeWords(const std::string& text, const Term& term) {
  auto tokens = mk::StoredTokens(text);
  const auto wanted = mk::StoredTokens(term.text);
  if (term.fold)
    for (std::string& t : tokens) t = Folded(t);
  size_t n = 0;
  if (wanted.empty() || wanted.size() > tokens.size()) return 0;
  for (size_t i = 0; i + wanted.size() <= tokens.size(); ++i)
    if (std::equal(wanted.begin(), wanted.end(), tokens.begin() + static_cast<long>(i))) ++n;
  return n;
}

struct Check {
  const char* expression;
  std::vector<Term> terms;
  std::function<bool(const std::vector<bool>&)> formula;
};

// The references of the verses that satisfy the check. With code_scan the first term holds
// only where its words occur as whole words (and its text as typed): hits counts those
// occurrences in a verse found with them, 1 for a verse found without them. The unit scan
// counts the verses.
std::vector<std::string> Expected(const std::vector<ExportedVerse>& verses, const Check& c,
                                  bool code_scan, size_t* hits = nullptr) {
  std::vector<std::string> out;
  size_t n = 0;
  for (const ExportedVerse& v : verses) {
    std::vector<bool> results;
    for (const Term& t : c.terms) results.push_back(Contains(v.search_text, t));
    const size_t words = code_scan ? WholeWords(v.text, c.terms[0]) : 1;
    if (words == 0) results[0] = false;
    if (!c.formula(results)) continue;
    out.push_back(v.reference);
    n += results[0] ? words : 1;
  }
  if (hits) *hits = n;
  return out;
}

// The references of the verses that a chain of searches finds: the first key, then the
// continuing key until the end report.
std::vector<std::string> Found(SearchRun& s, const std::string& expression, bool code_scan,
                               size_t expected) {
  std::string keys = Expression(expression) + (code_scan ? "<F5>" : "<F9>");
  for (size_t i = 0; i < expected; ++i) keys += kPause + (code_scan ? "<F6>" : "<F10>");
  s.Run(keys);
  std::vector<std::string> found;
  std::vector<Seen> after = s.pf.before_extended;
  after.push_back({s.Row(24), s.pf.Page().RowText(25), ""});
  for (size_t i = 1; i < after.size(); ++i) {
    if (after[i].status.rfind("Trouvé", 0) != 0) {
      EXPECT_EQ(i, after.size() - 1) << "a search before the last one found nothing";
      EXPECT_EQ(after[i].status.rfind("Fin de recherche", 0), 0u) << after[i].status;
      break;
    }
    found.push_back(BottomReference(after[i].bottom));
  }
  return found;
}

Term T(const std::string& utf8, bool fold = false) {
  std::string t = Utf8ToCp437(utf8);
  if (fold)
    for (char& c : t) c = static_cast<char>(FoldChar(static_cast<uint8_t>(c)));
  return {t, fold};
}

bool First(const std::vector<bool>& r) {
  return r[0];
}
bool Both(const std::vector<bool>& r) {
  return r[0] && r[1];
}
bool Either(const std::vector<bool>& r) {
  return r[0] || r[1];
}
bool FirstNotSecond(const std::vector<bool>& r) {
  return r[0] && !r[1];
}
bool OneOfTwo(const std::vector<bool>& r) {
  return r[0] != r[1];
}
bool SecondNotFirst(const std::vector<bool>& r) {
  return !r[0] && r[1];
}

class CrossCheck : public ::testing::Test {
 protected:
  void UseCorpus() {
    if (!FileExists(kCorpus)) GTEST_SKIP() << "the French text is not at " << kCorpus;
    verses_ = FirstBooks();
    ASSERT_GT(verses_.size(), 2000u);
  }

  void Compare(const Check& c, bool code_scan) {
    SCOPED_TRACE(std::string(c.expression) + (code_scan ? " by code scan" : " by unit scan"));
    SearchRun s(verses_);
    const std::vector<std::string> expected = Expected(Exported(s.dir.path()), c, code_scan);
    EXPECT_GT(expected.size(), 0u);
    EXPECT_EQ(Found(s, c.expression, code_scan, expected.size()), expected);
  }

  std::vector<mk::Verse> verses_;
};

TEST_F(CrossCheck, CodeScanFindsTheVersesWithTheFirstTermsWords) {
  UseCorpus();
  if (IsSkipped()) return;
  const Check checks[] = {
      {"/Dieu/", {T("Dieu")}, First},
      {"/la terre/", {T("la terre")}, First},
      {"/fils/ ET PAS /fille/", {T("fils"), T("fille")}, FirstNotSecond},
      {"/Éternel/ ET /Moïse/", {T("Éternel"), T("Moïse")}, Both},
      {"/Dieu/ ET MAJ /terre/", {T("Dieu"), T("terre", true)}, Both},
      // Formulas that hold without the first term: every verse of the range is a candidate.
      {"/Abraham/ OU /Sara/", {T("Abraham"), T("Sara")}, Either},
      {"/Abram/ XOU /Saraï/", {T("Abram"), T("Saraï")}, OneOfTwo},
      {"PAS /Dieu/ ET /Moïse/", {T("Dieu"), T("Moïse")}, SecondNotFirst},
      // A folded first term: every word that folds to it.
      {"MAJ /eternel/ ET /Moïse/", {T("eternel", true), T("Moïse")}, Both},
  };
  for (const Check& c : checks) Compare(c, true);
}

TEST_F(CrossCheck, UnitScanFindsTheVersesThatHoldEveryTermAsText) {
  UseCorpus();
  if (IsSkipped()) return;
  const Check checks[] = {
      {"/Dieu/ ET /terre/", {T("Dieu"), T("terre")}, Both},
      {"MAJ /eternel/", {T("eternel", true)}, First},
      {"/Abram/ OU /Saraï/", {T("Abram"), T("Saraï")}, Either},
      {"PAS /Dieu/ ET /roi/",
       {T("Dieu"), T("roi")},
       [](const std::vector<bool>& r) { return !r[0] && r[1]; }},
      {"/ils dirent/", {T("ils dirent")}, First},
      {"/EXO  3:/", {T("EXO  3:")}, First},  // the reference is part of the text
  };
  for (const Check& c : checks) Compare(c, false);
}

// A small text of our own, for a build without the French text.
std::vector<mk::Verse> SmallText() {
  const char* const lines[] = {
      "Au commencement était la parole, et la parole était vivante.",
      "Le berger mena ses brebis vers l'eau vive; il les fit boire.",
      "Les brebis du berger connaissent sa voix: elles le suivent.",
      "Une voix cria dans le désert: Préparez le chemin!",
      "Il dit: Prenez, mangez; ceci est le pain.",
      "Le pain de vie, l'eau de vie, et la vie éternelle.",
      "Dieu vit que cela était bon; et il y eut un soir.",
      "Les cieux racontent la gloire de Dieu, la terre ses oeuvres.",
      "Heureux l'homme qui ne marche pas selon le conseil des méchants.",
      "L'Éternel est mon berger: je ne manquerai de rien.",
      "Il me fait reposer dans de verts pâturages, près des eaux paisibles.",
      "Ta parole est une lampe à mes pieds, une lumière sur mon sentier.",
      "Les montagnes et les collines éclateront d'allégresse.",
      "Vivante est la parole, et la vie était la lumière des hommes.",
      "Élie monta au ciel; Élisée vit et cria: Mon père!",
  };
  std::vector<mk::Verse> out;
  int n = 0;
  for (const char* line : lines) {
    out.push_back({1 + n / 8, 1 + n % 8 / 4, 1 + n % 4, line});
    ++n;
  }
  return out;
}

TEST_F(CrossCheck, BothScansAgreeOnASmallTextOfOurOwn) {
  verses_ = SmallText();
  const Check code[] = {
      {"/parole/", {T("parole")}, First},
      {"/l'eau vive/", {T("l'eau vive")}, First},
      {"/berger/ ET /brebis/", {T("berger"), T("brebis")}, Both},
      {"/vie/ ET PAS /éternelle/", {T("vie"), T("éternelle")}, FirstNotSecond},
      // "eaux" holds "eau" but is no word "eau": the first term holds as whole words only.
      {"/eau/ OU /pain/", {T("eau"), T("pain")}, Either},
      {"PAS /parole/ ET /vie/", {T("parole"), T("vie")}, SecondNotFirst},
      {"MAJ /elie/ OU /pain/", {T("elie", true), T("pain")}, Either},
  };
  for (const Check& c : code) Compare(c, true);
  const Check unit[] = {
      {"/vie/", {T("vie")}, First},
      {"MAJ /ELIE/ OU /pain/", {T("ELIE", true), T("pain")}, Either},
      {"/parole/ ET PAS /lumière/", {T("parole"), T("lumière")}, FirstNotSecond},
  };
  for (const Check& c : unit) Compare(c, false);
}

// A one-off check over a whole data set, such as the KJV one: QUORIN_CROSSCHECK_DATA names
// its directory. Each search collects into a list, so every hit counts; the list and the
// counts are compared with the references, and the figures printed.
// Chapter units: the chapters that satisfy the check, each named by its last verse, and the
// occurrences of the first term in every chapter tested, overlapping ones included. A unit's search
// text is its verses' texts one after the other, each ended by the blank of its last line end.
std::vector<std::string> ExpectedChapters(const std::vector<ExportedVerse>& verses, const Check& c,
                                          size_t* occurrences) {
  std::vector<std::string> out;
  *occurrences = 0;
  for (size_t first = 0; first < verses.size();) {
    size_t end = first;
    std::string text;
    while (end < verses.size() && verses[end].book == verses[first].book &&
           verses[end].chapter == verses[first].chapter)
      text += verses[end++].search_text + " ";
    std::vector<bool> results;
    for (const Term& t : c.terms) results.push_back(Contains(text, t));
    if (c.formula(results)) out.push_back(verses[end - 1].reference);
    for (size_t at = text.find(c.terms[0].text); at != std::string::npos;
         at = text.find(c.terms[0].text, at + 1))
      ++*occurrences;
    first = end;
  }
  return out;
}

// The lines of a list file.
std::vector<std::string> ListLines(const std::string& list) {
  std::vector<std::string> lines;
  for (size_t from = 0; from < list.size();) {
    size_t end = list.find("\r\n", from);
    if (end == std::string::npos) end = list.size();
    lines.push_back(list.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

struct Whole {
  Check check;
  bool code_scan;
};

// Each check collected into a list over the data set in dir, against the references: the
// list, and the hits of the end report.
void CompareWholeText(const std::string& dir, const std::vector<Whole>& checks) {
  const std::vector<ExportedVerse> verses = Exported(dir);
  for (const Whole& w : checks) {
    const Check& c = w.check;
    SCOPED_TRACE(std::string(c.expression) + (w.code_scan ? " by code scan" : " by unit scan"));
    size_t hits = 0;
    const std::vector<std::string> expected = Expected(verses, c, w.code_scan, &hits);
    EXPECT_GT(expected.size(), 0u);
    SearchRun s({});
    s.UseDataSet(dir);
    s.Run("RE" + std::string(c.expression) + "<Enter>F" + (w.code_scan ? "R" : "L") +
          "liste<Enter>");
    std::fflush(s.r.list().file);
    const std::vector<std::string> listed = ListLines(ReadFile(s.dir / "LISTE.IND"));
    EXPECT_EQ(listed, expected);
    // The verses found, and before them the places of term 1 when a code scan found more.
    const std::string counts =
        (hits != expected.size() ? std::to_string(hits) + " fois, " : std::string()) +
        std::to_string(expected.size()) + " vers., ";
    EXPECT_EQ(s.Row(24).rfind("Fin de recherche, " + counts, 0), 0u) << s.Row(24);
    std::printf("%-26s %-9s %6zu verses %6zu hits; found %6zu listed, status \"%s\"\n",
                c.expression, w.code_scan ? "code scan" : "unit scan", expected.size(), hits,
                listed.size(), s.Row(24).c_str());
  }
}

TEST(WholeTextCrossCheck, BothScansAgreeWithTheirReferences) {
  const char* dir = std::getenv("QUORIN_CROSSCHECK_DATA");
  if (!dir || !*dir) GTEST_SKIP() << "QUORIN_CROSSCHECK_DATA names no data set";
  CompareWholeText(
      dir, {
               {{"/God/", {T("God")}, First}, true},
               {{"/Melchizedek/", {T("Melchizedek")}, First}, true},
               {{"/living water/", {T("living water")}, First}, true},
               {{"/faith/ ET /works/", {T("faith"), T("works")}, Both}, true},
               {{"/LORD/ ET PAS /God/", {T("LORD"), T("God")}, FirstNotSecond}, true},
               {{"/Jesus/ OU /Christ/", {T("Jesus"), T("Christ")}, Either}, true},
               {{"/faith/ OU /hope/", {T("faith"), T("hope")}, Either}, true},
               {{"/light/ XOU /darkness/", {T("light"), T("darkness")}, OneOfTwo}, true},
               {{"PAS /God/ ET /LORD/", {T("God"), T("LORD")}, SecondNotFirst}, true},
               {{"MAJ /lord/", {T("lord", true)}, First}, true},
               {{"/faith/ ET /works/", {T("faith"), T("works")}, Both}, false},
               {{"MAJ /melchisedec/", {T("melchisedec", true)}, First}, false},
               {{"/the LORD/ ET PAS /God/", {T("the LORD"), T("God")}, FirstNotSecond}, false},
           });
}

// The same over the whole French text, built here: formulas that hold without their first
// term, and a folded first term, which finds every word that folds to it.
TEST(WholeTextCrossCheck, CodeScanOverTheFrenchText) {
  if (!FileExists(kCorpus)) GTEST_SKIP() << "the French text is not at " << kCorpus;
  std::vector<mk::Verse> verses;
  std::string error;
  ASSERT_TRUE(mk::ReadTsvFile(kCorpus, &verses, &error)) << error;
  mk::BuildOptions options;
  const std::string source = std::string(QUORIN_SOURCE_DIR) + "/data";
  ASSERT_TRUE(mk::LoadBookTable("fr", source, &options.books, &error)) << error;
  TempDir dir;
  ASSERT_TRUE(mk::BuildDataSet(verses, options, dir.path(), &error)) << error;
  CompareWholeText(
      dir.path(),
      {
          {{"/foi/ OU /espérance/", {T("foi"), T("espérance")}, Either}, true},
          {{"/lumière/ XOU /ténèbres/", {T("lumière"), T("ténèbres")}, OneOfTwo}, true},
          {{"PAS /Dieu/ ET /Éternel/", {T("Dieu"), T("Éternel")}, SecondNotFirst}, true},
          {{"MAJ /eternel/", {T("eternel", true)}, First}, true},
          {{"MAJ /coeur/ ET /paix/", {T("coeur", true), T("paix")}, Both}, true},
      });
}

// Chapter units over the whole text, with the long chapters (PSA 119 renders to more than
// 15,000 characters): collected into a list and counted, against the references.
TEST(WholeTextCrossCheck, ChapterUnitsAgreeWithTheirReferences) {
  const char* dir = std::getenv("QUORIN_CROSSCHECK_DATA");
  if (!dir || !*dir) GTEST_SKIP() << "QUORIN_CROSSCHECK_DATA names no data set";
  const std::vector<ExportedVerse> verses = Exported(dir);
  const Check checks[] = {
      {"CPTE /how love I thy law/", {T("how love I thy law")}, First},
      {"CPTE /love/ ET /hate/", {T("love"), T("hate")}, Both},
      {"CPTE /thy law/ ET PAS /statutes/", {T("thy law"), T("statutes")}, FirstNotSecond},
  };
  for (const Check& c : checks) {
    SCOPED_TRACE(c.expression);
    size_t occurrences = 0;
    const std::vector<std::string> expected = ExpectedChapters(verses, c, &occurrences);
    EXPECT_GT(expected.size(), 0u);
    SearchRun s({});
    s.UseDataSet(dir);
    s.Run("RPC<Enter>E" + std::string(c.expression) + "<Enter>FLliste<Enter>");
    std::fflush(s.r.list().file);
    const std::vector<std::string> listed = ListLines(ReadFile(s.dir / "LISTE.IND"));
    EXPECT_EQ(listed, expected);
    const std::string report = "Fin de recherche, " + std::to_string(occurrences) + " occ., " +
                               std::to_string(expected.size()) + " pass., ";
    EXPECT_EQ(s.Row(24).rfind(report, 0), 0u) << s.Row(24) << " instead of " << report;
    std::printf("%-34s chapter unit %4zu chapters %5zu occurrences; status \"%s\"\n", c.expression,
                expected.size(), occurrences, s.Row(24).c_str());
  }
}

}  // namespace
}  // namespace quorin::test
