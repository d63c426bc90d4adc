// Search session helpers: the whole-program session (session/session_fixture.h) over a
// data set the test builds, with the messages of the word search.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "context/reader.h"
#include "lists/list_state.h"
#include "search/engine.h"
#include "search/search_state.h"
#include "session/session_fixture.h"
#include "support/test_support.h"
#include "tools/quorinmk/builder.h"

namespace quorin::test {

// BasicMessages() with the search messages: the operator words ET, OU, XOU, PAS (not),
// MAJ (fold) and CPTE (count); "Trouvé : ", " occ., ", " vers., ", "Fin de recherche" ...
std::vector<std::pair<std::string, std::string>> SearchMessages();

// A whole-program session over a data set of verses built into a fresh current
// directory, with SearchMessages(); no verses: nothing built yet.
class SearchRun : public Session {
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

  std::string BottomReference();
  // The last n tones (silences as 0) and how often a frequency sounded.
  std::vector<int> ToneTail(size_t n) const;
  long ToneCount(int hz) const;
  // Word k of QUORIN.DIC (cp437) at index k - 1.
  std::vector<std::string> DictionaryWords() const;
  std::string CodedText() const { return ReadFile(dir / "QUORIN.COD"); }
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
