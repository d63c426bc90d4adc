// Search settings: the search menu and its expression and unit editors.
#pragma once

namespace quorin {
struct Reader;
void SearchMenu(Reader& r);
void EditSearchExpression(Reader& r);
void EditSearchUnit(Reader& r);
}  // namespace quorin
