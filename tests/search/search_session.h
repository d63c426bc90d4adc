// Search session helpers: a whole run of the reader over a data set built in a temporary
// directory, on a scripted platform that also notes what the status line showed while
// the program ran, with the messages of the word search written by the tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "context/reader.h"
#include "lists/list_state.h"
#include "platform/scripted_platform.h"
#include "search/engine.h"
#include "search/search_state.h"
#include "support/test_support.h"
#include "tools/quorinmk/builder.h"

namespace quorin::test {

// BasicMessages() with the search messages: the operator words ET, OU, XOU, PAS (not),
// MAJ (fold) and CPTE (count); "Trouvé : ", " occ., ", " vers., ", "Fin de recherche" ...
std::vector<std::pair<std::string, std::string>> SearchMessages();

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

// A data set of verses built into a fresh current directory, with SearchMessages(); no
// verses: nothing built yet.
class SearchRun {
 public:
  explicit SearchRun(const std::vector<mk::Verse>& verses,
                     std::vector<std::string> books = {"GEN", "EXO"});
  // Uses the verse, coded text and dictionary files of a data set built elsewhere.
  void UseDataSet(const std::string& data_dir);
  // Builds the data set again, over the previous one.
  void Build(const std::vector<mk::Verse>& verses, std::vector<std::string> books = {"GEN", "EXO"});

  // Runs the whole program with the keys (which start once start-up is over) until the
  // script runs dry.
  void Run(const std::string& keys);

  std::string Row(int row) { return RowText(pf.Page(), row); }
  std::string Screen() { return ScreenText(pf.Page()); }
  std::string BottomReference();
  // The last n tones (silences as 0) and how often a frequency sounded.
  std::vector<int> ToneTail(size_t n) const;
  long ToneCount(int hz) const;
  // Word k of QUORIN.DIC (cp437) at index k - 1.
  std::vector<std::string> DictionaryWords() const;
  std::string CodedText() const { return ReadFile(dir / "QUORIN.COD"); }

  TempDir dir;
  WatchedPlatform pf;
  Reader r;
};

// Keys that compile e (UTF-8) in the search menu and close the menu.
std::string Expression(const std::string& e);
// Sets and compiles the expression directly (UTF-8).
bool CompileExpression(Reader& r, const std::string& e);

// The reference field of a bottom line (cp437), trailing blanks trimmed.
std::string BottomReference(const std::string& row25);
// Row n (1-based) of a ScreenText.
std::string RowOf(const std::string& screen, int n);

// The canonical code of word n in the coded text, masked.
std::string MaskedWordCode(uint32_t n);
// The number of word w (cp437) in the dictionary, 0 when absent.
uint32_t WordNumber(const std::vector<std::string>& words, const std::string& w);

}  // namespace quorin::test
