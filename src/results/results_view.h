// Results view: the open list's verses one a line over the text window, the matches of the
// search highlighted, a header with the counts, a breakdown by book, and the concordance
// written to a file.
#pragma once

#include <cstdint>
#include <string>

namespace quorin {
struct Reader;
struct Results;

// Cell attributes of the view: the matched words shown in reverse, the chosen line in
// white on blue.
inline constexpr uint8_t kAttrMatch = 0x70;
inline constexpr uint8_t kAttrChosen = 0x1F;

// The view over the open list (the list chosen first when none is open). Enter or a click
// makes the verse chosen current; Esc leaves the screen as it was.
void ResultsView(Reader& r);

}  // namespace quorin
