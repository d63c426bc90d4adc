// quorinmk on whole Bibles: the default King James data set against the SWORD module it
// comes from, and the French Segond corpus against its TSV. Skipped when a source is absent.
#include <gtest/gtest.h>
#include <markupfiltmgr.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

#include "quorinmk/mk_test_util.h"
#include "support/test_support.h"

namespace quorin::mktest {
namespace {

// Runs quorinmk in temporary directories, decodes the data set it writes with DecodeDataSet, and
// checks the totals. Two of the tests then export the set to TSV and compare it with the source,
// row by row. Rows pair up by position alone, so both sides must list the same verses in the same
// order. Texts go through ExpectedTokens on both sides, so spacing and the typographic signs it
// folds don't count as differences.
std::string CorpusPath() {
  return test::FrenchCorpusPath();
}

// The text of a file, unpacked when it is gzip-compressed.
std::string Unpacked(const std::string& path) {
  // zlib hands back an uncompressed file as it stands, so a plain TSV and a gzip-compressed one
  // both work here.
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return "";
  std::string text;
  char buf[1 << 16];
  // Signed, because gzread gives 0 at the end and -1 on an error. Either ends the loop, and the
  // text read so far is returned.
  int n = 0;
  while ((n = gzread(f, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  gzclose(f);
  return text;
}

// The references stay text, as spelled in the file, so comparing them is exact: "01" would differ
// from "1".
struct TsvRow {
  std::string book, chapter, verse, text;
};

// Cuts each line at its first three tabs; any later tab stays in the text. Every line must have
// those three, and no header is skipped. For "1, tab, 1, tab, 2, tab, And", a=1, b=3 and c=5,
// which gives "1", "1", "2" and "And".
std::vector<TsvRow> ParseTsv(const std::string& bytes) {
  std::vector<TsvRow> rows;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    TsvRow r;
    size_t a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
    r.book = line.substr(0, a);
    r.chapter = line.substr(a + 1, b - a - 1);
    r.verse = line.substr(b + 1, c - b - 1);
    r.text = line.substr(c + 1);
    rows.push_back(r);
  }
  return rows;
}

// Counts the table's positive 32-bit entries, leaving out the first two. The file is therefore two
// entries longer than the number of verses. An empty or missing file counts 0.
int NotedVerses(const std::string& tab) {
  int n = 0;
  for (size_t r = 2; 4 * r + 3 < tab.size(); ++r) {
    int32_t v = 0;
    // The lowest byte comes first, so the loop starts from the last one: 44, 1, 0, 0 reads as 300.
    for (int k = 3; k >= 0; --k) v = v * 256 + static_cast<uint8_t>(tab[4 * r + k]);
    n += v > 0;
  }
  return n;
}

std::string WithoutTags(const std::string& osis) {
  std::string out;
  bool in_tag = false;
  for (char c : osis) {
    if (c == '<' || c == '>')
      in_tag = c == '<';
    else if (!in_tag)
      out += c;
  }
  return out;
}

// The module's verses as the test reads them through libsword itself: plain text, with
// the canonical titles (the Psalms' superscriptions) in front of their verse.
std::vector<std::string> ModuleVerses(sword::SWModule* mod) {
  std::vector<std::string> verses;
  // createKey allocates a key that the caller must delete. The cast holds only for a module keyed
  // by verses, as a Bible is.
  std::unique_ptr<sword::VerseKey> key(static_cast<sword::VerseKey*>(mod->createKey()));
  // Leaves out the introductions at chapter and verse 0, which would shift every later verse
  // against the exported rows.
  key->setIntros(false);
  // Stepping past the last verse sets the key's error, which ends the loop.
  for ((*key) = sword::TOP; !key->popError(); (*key)++) {
    mod->setKey(*key);
    // Must come before the attributes are read: processing the entry is what fills them.
    std::string text = mod->stripText();
    std::string title;
    auto& attrs = mod->getEntryAttributes();
    auto h = attrs.find("Heading");
    if (h != attrs.end()) {
      auto meta = h->second.find("0");
      auto pre = h->second.find("Preverse");
      // Only the first heading, "0", is looked at, and only if it stands before the verse and is
      // marked canonical. Other headings are not part of the text compared.
      if (meta != h->second.end() && pre != h->second.end() && meta->second["canonical"] == "true")
        title = WithoutTags(pre->second["0"].c_str());
    }
    // With no title this leaves a leading space, which ExpectedTokens skips.
    verses.push_back(title + " " + text);
  }
  return verses;
}

TEST(Corpus, KingJamesDataSetMatchesTheModule) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "libsword allocates so much per verse that this takes minutes under the "
                  "sanitizers; the ordinary build runs it";
#endif
  // The manager takes over the filter object and deletes it. It also owns the module fetched
  // below, so it must live until ModuleVerses has run.
  sword::SWMgr mgr(new sword::MarkupFilterMgr(sword::FMT_PLAIN));
  mgr.setGlobalOption("Headings", "On");
  sword::SWModule* mod = mgr.getModule("engKJV2006eb");
  if (!mod) GTEST_SKIP() << "the SWORD module engKJV2006eb (sword-text-kjv) is not installed";

  // Only the two book lists are copied, so the data directory offers no bundled text for this
  // build to fall back on.
  TempDir data, work;
  for (const char* t : {"books-fr.txt", "books-en.txt"})
    WriteFile(data / t, ReadFile(std::string(QUORIN_SOURCE_DIR) + "/data/" + t));
  const std::string out = work / "kjv";
  auto started = std::chrono::steady_clock::now();
  RunResult built = RunQuorinmk({"--module", "KJV", "-o", out, "--data", data.path()});
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Stops the test here, with the tool's error output, since there would be nothing useful to
  // decode.
  ASSERT_EQ(built.status, 0) << built.err;
  std::cout << built.out << "build time " << seconds << " s\n";

  DecodedSet d = DecodeDataSet(out);
  ASSERT_EQ(d.problem, "");
  EXPECT_EQ(d.books, 66);
  EXPECT_EQ(d.chapters, 1189);
  EXPECT_EQ(d.verses, 31102);
  EXPECT_EQ(NotedVerses(ReadFile(out + "/QUORIN.TAB")), 5844);
  // One four-byte entry for each verse plus the two leading ones NotedVerses skips: 4 * 31104 =
  // 124416 bytes.
  EXPECT_EQ(ReadFile(out + "/QUORIN.TAB").size(), 4u * (31102 + 2));
  EXPECT_EQ(d.verse_list[0].book, "GEN");
  EXPECT_EQ(d.verse_list.back().book, "REV");

  RunResult exported =
      RunQuorinmk({"--export", work / "kjv.tsv", "-o", out, "--data", data.path()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  std::vector<TsvRow> rows = ParseTsv(ReadFile(work / "kjv.tsv"));
  std::vector<std::string> module = ModuleVerses(mod);
  // Has to hold before the loop, which indexes both lists with the same i.
  ASSERT_EQ(rows.size(), module.size());
  int differing = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    // The counter moves only when the tokens differ, because && stops before it otherwise. The
    // first five differences are printed in full, and the total is still checked below.
    if (ExpectedTokens(rows[i].text) != ExpectedTokens(module[i]) && ++differing <= 5)
      ADD_FAILURE() << "verse #" << i + 1 << "\n  data set: " << rows[i].text
                    << "\n  module:   " << module[i];
  }
  EXPECT_EQ(differing, 0);
  // The export numbers the books from 1, while the decoded set names them by abbreviation.
  EXPECT_EQ(rows[0].book + " " + rows[0].chapter + ":" + rows[0].verse, "1 1:1");
  EXPECT_EQ(rows.back().book + " " + rows.back().chapter + ":" + rows.back().verse, "66 22:21");
  for (const TsvRow& r : rows) {
    if (r.book == "19" && r.chapter == "3" && r.verse == "1") {
      // Position 0 means the superscription opens the verse, with the verse's own words right
      // after it.
      EXPECT_EQ(r.text.find("A Psalm of David, when he fled from Absalom his son. LORD"), 0u);
    }
  }
  // The index counts from 0, so this is verse 28364 of the whole Bible, Romans 16:27.
  EXPECT_NE(rows[28363].text.find("Written to the Romans from Corinthus"), std::string::npos)
      << "an epistle's subscription stays in its last verse";
}

TEST(Corpus, DefaultTextIsTheFrenchSegondWithAnEmptyNotesPair) {
  // The compressed copy kept with the sources, which quorinmk reads when given no text.
  const std::string source = std::string(QUORIN_SOURCE_DIR) + "/data";
  TempDir data, work;
  // The compressed text has to be copied too, because --data points the tool at this directory
  // instead of the source tree.
  for (const char* t : {"books-fr.txt", "books-en.txt", "fr-lsg1910.tsv.gz"})
    WriteFile(data / t, ReadFile(source + "/" + t));
  const std::string out = work / "lsg";
  RunResult built = RunQuorinmk({"-o", out, "--data", data.path()});
  ASSERT_EQ(built.status, 0) << built.err;

  DecodedSet d = DecodeDataSet(out);
  ASSERT_EQ(d.problem, "");
  EXPECT_EQ(d.books, 66);
  EXPECT_EQ(d.chapters, 1189);
  // 68 more than in the King James set, as the two Bibles divide some verses differently.
  EXPECT_EQ(d.verses, 31170);
  EXPECT_EQ(d.verse_list[0].book, "GEN");
  // The King James set ends with REV: the stored abbreviations follow the language of the text.
  EXPECT_EQ(d.verse_list.back().book, "APO");
  // No notes in the source: an empty pair all the same, so that slot 1 opens.
  EXPECT_EQ(ReadFile(out + "/QUORIN.NOT"), "");
  EXPECT_EQ(NotedVerses(ReadFile(out + "/QUORIN.TAB")), 0);
  // The table keeps its full size without notes: 4 * 31172 = 124688 bytes, with no positive entry
  // among the verses.
  EXPECT_EQ(ReadFile(out + "/QUORIN.TAB").size(), 4u * (31170 + 2));

  // The compressed copy holds the corpus as it is, when the corpus is at hand.
  const std::string corpus = CorpusPath();
  // Without the corpus only this last comparison is left out; the checks above have already run.
  if (Exists(corpus)) {
    RunResult plain = RunQuorinmk({"--tsv", corpus, "-o", work / "plain", "--data", data.path()});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // Compares bytes, which is stricter than tokens: both inputs must give the very same encoded
    // text.
    EXPECT_EQ(ReadFile(work / "plain/QUORIN.COD"), ReadFile(out + "/QUORIN.COD"));
  }
}

TEST(Corpus, FrenchSegondBuildsAndExportsBackTheSameWords) {
  const std::string corpus = CorpusPath();
  if (!Exists(corpus)) GTEST_SKIP() << corpus << " is absent (set QUORIN_FR_CORPUS)";
  TempDir data, work;
  for (const char* t : {"books-fr.txt", "books-en.txt"})
    WriteFile(data / t, ReadFile(std::string(QUORIN_SOURCE_DIR) + "/data/" + t));
  const std::string out = work / "lsg";
  RunResult built = RunQuorinmk({"--tsv", corpus, "-o", out, "--data", data.path()});
  ASSERT_EQ(built.status, 0) << built.err;
  std::cout << built.out;

  DecodedSet d = DecodeDataSet(out);
  ASSERT_EQ(d.problem, "");
  EXPECT_EQ(d.books, 66);
  EXPECT_EQ(d.chapters, 1189);
  EXPECT_EQ(d.verses, 31170);
  EXPECT_EQ(d.verse_list[0].book, "GEN");

  // Reads the set just built back into TSV, so a word lost in either direction shows up below.
  RunResult exported = RunQuorinmk(
      {"--export", work / "lsg.tsv", "-o", out, "--books", "fr", "--data", data.path()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  // The corpus may be compressed and goes through Unpacked, while the export is read directly.
  std::vector<TsvRow> want = ParseTsv(Unpacked(corpus)), got = ParseTsv(ReadFile(work / "lsg.tsv"));
  ASSERT_EQ(got.size(), want.size());
  int differing = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    // Here the source has references of its own, so they are compared along with the words.
    bool same = got[i].book == want[i].book && got[i].chapter == want[i].chapter &&
                got[i].verse == want[i].verse &&
                ExpectedTokens(got[i].text) == ExpectedTokens(want[i].text);
    if (!same && ++differing <= 5)
      ADD_FAILURE() << "line " << i + 1 << "\n  data set: " << got[i].text
                    << "\n  source:   " << want[i].text;
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace quorin::mktest
