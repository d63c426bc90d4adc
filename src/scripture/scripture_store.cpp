// Loading the scripture store: the verse file, the dictionary, the coded text and the
// word overflow file.
#include "scripture/scripture_store.h"

#include <cstdio>
#include <string>

#include "context/frame.h"
#include "context/reader.h"
#include "platform/host_files.h"
#include "scripture/coded_text.h"
#include "scripture/dictionary.h"
#include "scripture/scripture_state.h"
#include "scripture/verse_file.h"

namespace quorin {

// Reopens the word overflow file for reading and notes the drive it lies on.
void OpenTempWordFile(Reader& r) {
  Dictionary& d = r.scripture().dictionary;
  d.temp_file.reset();
  std::string path = ResolveDataFile(r.pf, "QUORIN.TMP");
  if (!path.empty()) d.temp_file.reset(std::fopen(path.c_str(), "rb"));
  if (!d.temp_file) {
    Beep(r.pf);
    // A file this run could not create is not "not found": say what stops the start.
    r.page().Write(d.temp_create_failed ? r.Msg("M93")
                                        : r.Msg("M12") + "QUORIN.TMP" + r.Msg("M13"));
    r.page().WriteLn();
    EndProgram();
  }
  d.temp_path = path;
  r.core.temp_file_drive = path[0];
}

void LoadVerseAndDictionary(Reader& r, const std::function<void()>& loaded) {
  LoadVerseFile(r);
  if (loaded) loaded();
  LoadDictionary(r);
  if (loaded) loaded();
}

void OpenCodedTextOnly(Reader& r) {
  OpenCodedText(r);
  CheckCodedTextSize(r);
  ResetCodedTextBuffer(r);
}

void OpenStoredText(Reader& r) {
  OpenCodedTextOnly(r);
  OpenTempWordFile(r);
}

void LoadScriptureStore(Reader& r) {
  if (r.scripture().dictionary.location_low == nullptr) ReserveDictionaryTables(r);
  LoadVerseAndDictionary(r);
  OpenStoredText(r);
}

}  // namespace quorin
