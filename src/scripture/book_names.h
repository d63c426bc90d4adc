// Book names: the names and usual abbreviations of the books in the text's language
// (data/book-names-*.txt, built into the program), tied to the verse file's books by
// their abbreviations, for the reference parser to try before its three-letter rule.
#pragma once

#include <string>
#include <string_view>

#include "scripture/scripture_state.h"

namespace quorin {
struct Reader;

// The tables as data/ holds them: one book a line, its abbreviation, a tab, its names
// separated by commas; lines starting with "#" are comments.
extern const std::string_view kFrenchBookNames;
extern const std::string_view kEnglishBookNames;

// A name as the table compares it: folded (cp437 in), letters and digits only.
std::string CompactName(std::string_view cp437_text);

// Of the given tables (UTF-8), the one whose abbreviations name more of the text's books
// (the first on a tie), each name led to the first book of its abbreviation.
BookNames ResolveBookNames(const VerseData& d, std::initializer_list<std::string_view> tables);
// The same over the French and English tables.
BookNames ResolveBookNames(const VerseData& d);

// The reader's names, resolved on first use for the verse file loaded.
const BookNames& BookNamesOf(Reader& r);
}  // namespace quorin
