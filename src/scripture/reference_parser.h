// Reference parser and prompt: free-form references such as "gen 12 7" turned into the
// current position.
#pragma once

#include <string>

namespace quorin {
struct Reader;
// Parses free input, moves the current position there (normalised), and gives the
// reference text; sets reference_valid and position_after_reference.
std::string ParseReference(Reader& r, const std::string& text);
// The reference prompt on the status line; gives the last entered reference (empty when
// cancelled or invalid). The key that ended the editing is kept in
// r.scripture().last_edit_key.
std::string AskReference(Reader& r, const std::string& default_text);
}  // namespace quorin
