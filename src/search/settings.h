// Search settings: the search menu and its expression and unit editors.
#pragma once

namespace quorin {
struct Reader;
void SearchMenu(Reader& r);
void EditSearchExpression(Reader& r);
void EditSearchUnit(Reader& r);
// Asks for the start (or, with end, the end) reference of the search range with the current
// reference as default; an empty answer leaves the range as it was. F7 and F8 use it too.
void AskSearchBound(Reader& r, bool end);
}  // namespace quorin
