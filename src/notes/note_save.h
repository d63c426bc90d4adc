// Note save: a personal note appended to the notes text of slot 2 and its index entry
// pointed at it, in an order that never loses the note it replaces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorin {
struct Reader;

// Appends the note record of the verse ("#", reference, two spaces, then the non-empty
// lines each ended CR LF) to slot 2's text file and makes it reach the disk; only then
// points the verse's index entry at it. False when either step failed: the index entry
// then still leads to the note the verse had before, and a partly written record is cut
// off again.
bool SaveNote(Reader& r, int32_t verse, const std::string& reference,
              const std::vector<std::string>& lines);

}  // namespace quorin
