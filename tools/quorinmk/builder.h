// Data builder library: turns verses (from a TSV file, a SWORD module or a test's memory)
// into the reader's data directory, and reads a built directory back.
//
// It writes QUORIN.VER, QUORIN.DIC and QUORIN.COD; QUORIN.NOT and QUORIN.TAB (the supplied
// notes of slot 1, scrambled) when notes are given; and, from a directory of UTF-8
// sources, QUORIN.MES, QUORIN.HLP and QUORIN.SCR. Files go to a temporary directory inside
// the output directory first and are renamed in only when everything succeeded, so a
// failed build leaves the output directory as it was.
//
// A test builds a small data set like this:
//   quorin::mk::BuildOptions opt;
//   opt.books = {"GEN", "1RO", "MAT"};               // book 1, 2, 3
//   opt.notes[{1, 1, 1}] = "Heb. au commencement";    // optional
//   std::vector<quorin::mk::Verse> v = {{1, 1, 1, "Au commencement, Dieu créa"},
//                                       {1, 1, 2, "La terre était informe"},
//                                       {3, 1, 1, "Généalogie de Jésus-Christ"}};
//   std::string err;
//   if (!quorin::mk::BuildDataSet(v, opt, dir, &err)) FAIL() << err;
// or from TSV lines: ParseTsvText("1\t1\t1\tAu commencement\n", "fixture", &v, &err).
// No SWORD headers are needed for these paths.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/quorinmk/text_convert.h"

#include "platform/file_faults.h"

namespace quorin::mk {

// The reader's limits; a text that breaks one is refused.
inline constexpr int kMaxBooks = 70;
inline constexpr int kMaxChapters = 1205;
inline constexpr int kMaxChapterFirstVerse = 32767;
inline constexpr int kMaxWords = 22999;
inline constexpr int kMaxVerseBytes = 32767;

// One verse of the source. book is the 1-based number in the abbreviation table; a chapter
// may start at verse 0 (it then carries the verse-zero flag). Verses come in text order:
// books increasing, chapters 1, 2, ... within a book, verses consecutive within a chapter.
struct Verse {
  int book = 0;
  int chapter = 0;
  int verse = 0;
  std::string text_utf8;
  int source_line = 0;  // line in the source file for messages; 0: its place in the list
};

struct VerseId {
  int book = 0;
  int chapter = 0;
  int verse = 0;
  auto operator<=>(const VerseId&) const = default;
};

inline constexpr const char* kBuilderVersion = "2.1";

struct BuildOptions {
  // Abbreviation of book 1, 2, ... (UTF-8, 1 to 3 characters each, no two alike).
  std::vector<std::string> books;
  // Supplied notes of slot 1, UTF-8; "\n" separates notes of one verse. Empty: no
  // QUORIN.NOT/.TAB are written (and stale ones in the output directory are removed),
  // unless notes_pair_always asks for an empty pair.
  std::map<VerseId, std::string> notes;
  bool notes_pair_always = false;
  // When non-empty: messages.txt, help.txt and title.txt there are compiled into
  // QUORIN.MES, QUORIN.HLP and QUORIN.SCR; a missing source is skipped with a warning.
  std::string interface_dir;
  // Put before error messages about verses, e.g. the TSV file name.
  std::string source_label;
  // Receives progress lines of the long phases (optional).
  std::function<void(const std::string&)> progress;
  // The tests' fault injection point for the files written and moved in (optional).
  const FileFaults* faults = nullptr;
};

struct FileSize {
  std::string name;
  uint64_t bytes = 0;
};

struct BuildReport {
  int books = 0;
  int chapters = 0;
  int verses = 0;
  int words = 0;           // dictionary words
  long tokens = 0;         // codes written for words and characters, line breaks excluded
  int one_byte_words = 0;  // dictionary words coded in one, two and three bytes
  int two_byte_words = 0;
  int three_byte_words = 0;
  int banks = 0;                // highest text bank + 1
  int noted_verses = 0;         // verses with a supplied note
  int cut_notes = 0;            // notes cut to 8 lines with "..."
  std::vector<FileSize> files;  // what was written, in writing order
  ReplacementTally replaced;    // characters cp437 lacks, and what they became
  std::vector<std::string> warnings;
  // After a failure: the files of out_dir that are new, when the old set could not be put
  // back whole (empty when out_dir is as it was).
  std::vector<std::string> new_files_left;
};

// A count as French sets it, its thousands apart: "31 102".
std::string Thousands(long n);

// Builds the data set of verses into out_dir (created when missing). On failure returns
// false with a message in *error and leaves out_dir as it was (or, when it could not,
// names the new files in report->new_files_left).
bool BuildDataSet(const std::vector<Verse>& verses, const BuildOptions& options,
                  const std::string& out_dir, std::string* error, BuildReport* report = nullptr);

// Reads book<TAB>chapter<TAB>verse<TAB>text lines (UTF-8, LF or CR LF). Blank lines are
// skipped; a missing column, a bad number or bytes that are not UTF-8 are errors naming
// the line. Order and limits are checked by BuildDataSet.
// A read error is an error, never the end of the text.
bool ReadTsvFile(const std::string& path, std::vector<Verse>* verses, std::string* error,
                 const FileFaults* faults = nullptr);
// The same for TSV text in memory; label starts the error messages.
bool ParseTsvText(std::string_view text, const std::string& label, std::vector<Verse>* verses,
                  std::string* error);

// The directory of the source tree's data/ and the installed copy of it.
std::string SourceTreeDataDir();
std::string InstalledDataDir();
// The source tree's directory when it exists, else the installed one.
std::string DefaultDataDir();

// A book abbreviation table: "fr" or "en" (data_dir/books-fr.txt, books-en.txt), or the
// path of a file; one abbreviation per line, book 1 first.
bool LoadBookTable(const std::string& name_or_path, const std::string& data_dir,
                   std::vector<std::string>* books, std::string* error);
// The file LoadBookTable reads for name_or_path.
std::string BookTablePath(const std::string& name_or_path, const std::string& data_dir);

// A built data set read back: abbreviations (UTF-8) and every verse rendered as text,
// spaced the way the reader spaces it, the marker # shown as ¶. Verse.book is the book's
// row in the verse file (1-based).
struct DataSet {
  std::vector<std::string> books;
  std::vector<Verse> verses;
  int words = 0;
};
bool ReadDataSet(const std::string& dir, DataSet* out, std::string* error);

// Writes dir's data set as TSV. Book numbers are the rows of the first of numbering_tables
// that holds every abbreviation of the data set; when none does, books count 1, 2, ...
bool ExportDataSet(const std::string& dir, const std::string& tsv_path,
                   const std::vector<std::vector<std::string>>& numbering_tables,
                   std::string* error, int* verse_count = nullptr);

// The words of a text as the reader stores them (after conversion to cp437): runs of
// letters, and every other non-blank character on its own. Lets callers compare texts
// whose spacing differs.
std::vector<std::string> StoredTokens(std::string_view cp437_text);

}  // namespace quorin::mk
