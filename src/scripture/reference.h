// Reference text: the fixed layout "ABR ccc:vvv" of a position, and reading it back.
#pragma once

#include <string>

namespace quorin {
struct Reader;

// The reference text of the current position: the book abbreviation, the chapter number
// within the book right-aligned in 3 characters, ":", the verse number within the chapter
// right-aligned in 3 (0 for the first verse of a chapter with the verse-zero flag). Stores
// the abbreviation and both numbers with the position.
std::string FormatReference(Reader& r);
// The same into text, whose storage is reused: for the reference of every verse a scan lists.
void FormatReference(Reader& r, std::string& text);

// Reads a reference text back into the current position, without normalising it. The
// book is the first one whose abbreviation equals characters 1 to 3; a book with a
// shorter abbreviation is found by its own length. A text that names no book leaves the
// position as it was. A text cut before its ":" reads as verse 0.
void ParseFixedReference(Reader& r, const std::string& text);
}  // namespace quorin
