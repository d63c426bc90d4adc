// Session fixture: a whole run of the reader on the scripted platform, over a small data
// set built in a temporary directory, for tests that type keys and read the page and what
// the platform saw while the program ran.
//
//   test::Session s;                       // standard data set, BasicMessages()
//   s.Run("<Right><Right>");               // RunQuorin until the script runs dry
//   EXPECT_EQ(s.Row(3), "GEN  1:  2  ...");
//   EXPECT_EQ(s.r.scripture().pos.v, 3);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "context/reader.h"
#include "lists/list_state.h"
#include "note_files/notes_state.h"
#include "platform/scripted_platform.h"
#include "scripture/scripture_state.h"
#include "search/search_state.h"
#include "support/test_support.h"
#include "tools/quorinmk/builder.h"

namespace quorin::test {

// The standard text, in four books:
//   book 1 GEN: 50 chapters; chapter 1 has 31 verses, chapters 2 to 50 five each.
//   book 2 EXO: 3 chapters; chapter 1 runs from verse 0 to 6 (the verse-zero flag),
//               chapters 2 and 3 five verses each.
//   book 3 1RO: 4 chapters of five verses.
//   book 4 JUD: 1 chapter of 3 verses (the short last book).
// Verse texts read "Verset <v> de <book>." with the verse number v in French words (see
// NumberWord), followed, on every verse number divisible by 4, by two more screen lines
// of filler; every other verse takes one screen line.
std::vector<mk::Verse> StandardVerses();
std::vector<std::string> StandardBooks();
// "zéro" to "trente-et-un" (UTF-8), as the standard text spells verse numbers.
std::string NumberWord(int n);
// The number of screen lines verse (chapter-local) number v takes in the standard text.
int StandardVerseLines(int verse_number);
// Where the verses of the standard text fall in the whole text (1-based VerseIndex).
inline constexpr int kGen1Verses = 31;
inline constexpr int kStandardVerseCount = 31 + 49 * 5 + (7 + 5 + 5) + 4 * 5 + 3;

// The rows 24 (UTF-8) and 25 (cp437) and the whole screen when a key was read, and the key.
struct Seen {
  std::string status;
  std::string bottom;
  std::string screen;
  uint8_t key = 0;
};

// The scripted platform, watched: the status row at every key test and whenever the terminal
// would draw the page (a delay, a redraw asked for), and what the screen showed whenever a
// key was read (and, apart, when the first byte of an extended key was). With
// jump_ms set, the clock jumps that far at the first key test after a search key, as if the next
// key came later.
class WatchedPlatform : public ScriptedPlatform {
 public:
  bool KeyPressed() override;
  uint8_t ReadKey() override;
  void Delay(int ms) override;
  void Present() override;

  int64_t jump_ms = 0;
  std::vector<std::string> status_rows;
  std::vector<Seen> before_key;
  std::vector<Seen> before_extended;

 private:
  void NoteStatus();

  bool jump_armed_ = false;
  uint8_t previous_ = 1;
};

class Session {
 public:
  // Builds the data set into a fresh current directory and writes QUORIN.MES from
  // BasicMessages(), with the entries of `messages` swapped in by code or appended.
  // A test that needs a platform of its own (one that fakes a service) passes it in.
  // No verses: nothing is built or written yet.
  explicit Session(const std::vector<std::pair<std::string, std::string>>& messages = {},
                   std::vector<mk::Verse> verses = StandardVerses(), mk::BuildOptions options = {},
                   std::unique_ptr<WatchedPlatform> platform = nullptr);

  static constexpr int kScriptEnded = -1;
  // Runs the whole program from its start with the keys typed a minute of virtual time
  // after it began (start-up is over by then); gives its exit status, or kScriptEnded
  // when the script ran dry while the program waited for input.
  int Run(std::string_view keys, int start_after_ms = 60000);

  std::string Screen() { return ScreenText(pf.Page()); }
  std::string Row(int row) { return RowText(pf.Page(), row); }
  std::string Attrs(int row, int from_col, int to_col) {
    return RowAttrs(pf.Page(), row, from_col, to_col);
  }

  TempDir dir;

 private:
  std::unique_ptr<WatchedPlatform> platform_;

 public:
  WatchedPlatform& pf;
  Reader r;
};

// The status rows shown during each wait of the given length (the notices of 2 seconds).
struct Notices {
  explicit Notices(Session& s, int ms = 2000) {
    s.pf.on_delay = [this, &s, ms](int d) {
      if (d == ms) rows.push_back(s.Row(24));
    };
  }
  bool Saw(const std::string& row) const {
    for (const std::string& r : rows)
      if (r == row) return true;
    return false;
  }
  std::vector<std::string> rows;
};

// Messages as BasicMessages() gives them, with the entries of `replace` swapped in by
// code and the others of `replace` appended.
std::vector<std::pair<std::string, std::string>> MessagesWith(
    const std::vector<std::pair<std::string, std::string>>& replace);

}  // namespace quorin::test
