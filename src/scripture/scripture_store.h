// Loading the scripture store, in the order start-up loads it.
#pragma once

#include <functional>

namespace quorin {
struct Reader;

// The verse file, then the dictionary into the tables reserved for it at start; `loaded`
// runs after each (start-up shows the loaders' marks there).
void LoadVerseAndDictionary(Reader& r, const std::function<void()>& loaded = {});

// Opens the coded text (asking for the disk while it cannot be opened) and the word
// overflow file QUORIN.TMP, found along the data search (the program ends when it cannot
// be opened), and empties the code reader.
void OpenStoredText(Reader& r);
// The two halves of OpenStoredText, for a start that shows its first verse before the
// dictionary has written QUORIN.TMP: the coded text, then the overflow file.
void OpenCodedTextOnly(Reader& r);
void OpenTempWordFile(Reader& r);

// Both, the dictionary's tables reserved first when they are not yet, for a reader that
// shows nothing in between: the test fixtures and the benchmarks.
void LoadScriptureStore(Reader& r);

}  // namespace quorin
