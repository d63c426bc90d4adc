// Reference parser and prompt: free-form references such as "gen 12 7" read against the
// verse file's tables, and the status-line prompt through which they are typed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scripture/scripture_state.h"

namespace quorin {
struct Reader;

// What a typed reference names. The position is normalised and carries the book
// abbreviation and the two numbers of its reference text.
struct ParsedReference {
  Position pos;
  bool valid = false;        // a book or a number was recognised
  std::string text;          // the reference text of pos
  size_t end = 0;            // characters of the input the reference takes
  bool names_verse = false;  // a verse number was given, not a chapter or a book alone
  bool names_book = false;   // a book alone
  std::string unknown_book;  // a leading word that names no book, as typed; else empty
};

// Parses free input as from the current position (a reference without a book stays in
// its book, a lone number is a verse of its chapter). Moves nothing.
ParsedReference ParseReference(Reader& r, std::string_view text);
// The same as from the position here.
ParsedReference ParseReference(Reader& r, std::string_view text, const Position& here);

// The last verse of what a reference names: the verse, its chapter or its book.
int32_t LastVerseNamed(const VerseData& d, const ParsedReference& p);

// A reference of a list, with the last verse of what it names or of the range it starts.
struct ReferenceSpan {
  ParsedReference from;
  int32_t last = 0;    // never before from.pos.v
  bool range = false;  // written with an end: "jean 3 16-18", "jean 3:16-4:2"
};

// References separated by ";" ("Ps 23; Jn 3 16"), each of them perhaps a range. After
// the first, a reference without a book stays in the book before it, a lone number being
// a chapter ("Gn 2 5; 15"); a range's end reads on from its start ("jean 3 16-18").
struct ParsedReferences {
  std::vector<ReferenceSpan> spans;  // in the order written; empty when the first is invalid
  size_t end = 0;                    // characters of the input the valid ones take
  bool complete = false;             // valid ones, and after them only separators
  std::string unknown_book;          // the first book word that named no book, as typed
  // One reference and no range: the reader goes to it as to a single place (a chapter or
  // a book alone at its first verse), where a range or a list shows every verse named.
  bool Single() const { return spans.size() == 1 && !spans.front().range; }
};
ParsedReferences ParseReferences(Reader& r, std::string_view text);

// What the reference prompt took: the last entered reference (empty when cancelled or
// invalid), and every reference typed.
struct AskedReferences {
  std::string reference;
  ParsedReferences parsed;
};
// The reference prompt on the status line. A valid answer becomes the current position
// (its first reference); a book word that names no book is said for two seconds. The key
// that ended the editing is kept in r.scripture().last_edit_key.
AskedReferences AskReferences(Reader& r, const std::string& default_text);
// The same, giving the last entered reference.
std::string AskReference(Reader& r, const std::string& default_text);
}  // namespace quorin
