// Placeholders for the steps of the run whose subsystems are still to land; each is
// removed here when its real definition arrives.
#include "core/main_loop.h"
#include "core/reader.h"
#include "notes/notes_files.h"
#include "scripture/display.h"
#include "scripture/position.h"
#include "scripture/reference.h"
#include "scripture/verse_file.h"
#include "search/coded_text.h"
#include "search/dictionary.h"

namespace quorin {

void LoadVerseFile(Reader&) {}
void NormalizePosition(Reader&) {}
std::string FormatReference(Reader& r) { return r.scripture.current_reference; }
void ParseFixedReference(Reader&, const std::string&) {}
int ShowVerse(Reader&, char) { return 0; }
void ReserveDictionaryTables(Reader&) {}
void LoadDictionary(Reader&) {}
const std::string& DictionaryWord(Reader& r, uint16_t) { return r.search.dictionary.result; }
void OpenCodedText(Reader&) {}
void ResetCodedTextBuffer(Reader&) {}
void OpenNotesSlot(Reader&, const std::string&, int) {}
void MainCommandLoop(Reader& r) {
  for (;;) {
    uint8_t k = r.pf.ReadKey();
    if (k == 27 || k == 'q' || k == 'Q') return;
  }
}

}  // namespace quorin
