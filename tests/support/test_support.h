// Test support: temporary directories, readable screen snapshots, and data files
// written by hand for the tests that need them.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/text_page.h"

namespace quorin::test {

// A fresh directory, removed with everything in it at the end. By default it becomes the
// current one, and the old one comes back at the end.
class TempDir {
 public:
  enum class Enter { kYes, kNo };
  explicit TempDir(Enter enter = Enter::kYes);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string old_cwd_;
};

// The 25 rows of the page as UTF-8 text, trailing blanks trimmed, joined by newlines.
std::string ScreenText(const TextPage& page);
// One row as UTF-8, trailing blanks trimmed.
std::string RowText(const TextPage& page, int row);
// A screen as a test about a whole screen compares it, with a raw string: rows `first` to
// `last` as text (UTF-8, trailing blanks trimmed), one a line. With attrs, each row is
// followed by a row of attribute letters, one a cell as far as the row's attributes vary
// (a letter for each attribute, in order of first appearance, the legend on a last line
// "attrs: a=0E b=4E"); with cursor, a last line "cursor: column,row" (screen-relative).
struct SnapshotOptions {
  int first = 1, last = 25;
  bool attrs = false;
  bool cursor = false;
};
std::string Snapshot(const TextPage& page, const SnapshotOptions& options = {});

// The attributes of one row, each cell as two hex digits separated by nothing.
std::string RowAttrs(const TextPage& page, int row, int from_col, int to_col);

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// The names of the entries of a directory.
std::set<std::string> FilesIn(const std::string& dir);

// A notes index (.TAB) holding these records, each four bytes, low byte first: record 0
// the scramble flag, record 1 unused, record v + 1 the offset of verse v's note.
std::string NotesIndexBytes(const std::vector<int32_t>& records);

// A message file: each entry written as code = 'text'; with apostrophes doubled,
// converted from UTF-8 to cp437 and scrambled, lines ended CR LF.
void WriteMessageFile(const std::string& path,
                      const std::vector<std::pair<std::string, std::string>>& entries);
// Raw message-file lines (UTF-8), scrambled as above.
void WriteMessageLines(const std::string& path, const std::vector<std::string>& lines);

// Failure cases that run in a child process (which may lower its own file-size limit or
// drop root): Finish ends the child with status 0 when it found nothing wrong, else 1 with
// the findings on standard error; Expect gives a finding's line when ok is false.
[[noreturn]] void Finish(const std::string& findings);
std::string Expect(bool ok, const std::string& what);
// Root may write anywhere: the child then goes on as nobody, over the files of dir, which it
// is given. False when that could not be done.
bool BecomeUnprivileged(const std::string& dir);

// The shared French corpus: QUORIN_FR_CORPUS when set, else shared/corpus beside the
// source tree, else the gzip copy in the sources' data/ (quorinmk reads either form).
std::string FrenchCorpusPath();

// The messages every whole-program test needs, in a small French-like catalogue.
std::vector<std::pair<std::string, std::string>> BasicMessages();

}  // namespace quorin::test
