// Reference parser and prompt: free-form references such as "gen 12 7" read against the
// verse file's tables, and the status-line prompt through which they are typed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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
};

// Parses free input as from the current position (a reference without a book stays in
// its book, a lone number is a verse of its chapter). Moves nothing.
ParsedReference ParseReference(Reader& r, std::string_view text);
// The same as from the position here.
ParsedReference ParseReference(Reader& r, std::string_view text, const Position& here);

// The reference prompt on the status line; gives the last entered reference (empty when
// cancelled or invalid) and makes a valid one the current position. The key that ended
// the editing is kept in r.scripture().last_edit_key.
std::string AskReference(Reader& r, const std::string& default_text);
}  // namespace quorin
